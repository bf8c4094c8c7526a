/*
 * Pins down how file bytes become text and lines and how they go back again, by calling the codec
 * functions directly without a window. Decoding reports the encoding it found, and EncodeText
 * takes that encoding as a variable it may change, so the tests check the variable as well as the
 * bytes.
 */
#include "ui/text_codec.h"

#include <gtest/gtest.h>
#include <vector>

namespace tessel::ui::test {
namespace {

TEST(TextCodecTest, LinesEndAtCrLfOrEitherAlone) {
    struct Case {
        const char* Text;
        QStringList Lines;
    };
    // CR LF is one line end but LF CR is two, so "\r\r\n\n" reads as CR, CR LF, LF and gives three
    // empty lines. A line end at the very end opens no further line.
    const std::vector<Case> Cases{
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
        {"\r\n", {""}},
        {"\n\r", {"", ""}},
        {"a\r\n\r\n", {"a", ""}},
        {"\r\r\n\n", {"", "", ""}},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(SplitTextLines(QString::fromLatin1(C.Text)), C.Lines) << C.Text;
}

TEST(TextCodecTest, EditorBlocksAndFileLinesCorrespond) {
    const QStringList Lines{"one", "", "three"};
    const QString Editor = EditorTextOfLines(Lines);
    EXPECT_EQ(Editor, "one\n\nthree\n");
    EXPECT_EQ(LinesOfEditorBlocks(Editor.split(QLatin1Char('\n'))), Lines);
    // An empty editor still has one empty block, which has to mean no lines.
    EXPECT_EQ(LinesOfEditorBlocks({""}), QStringList());
    EXPECT_EQ(LinesOfEditorBlocks({"typed"}), QStringList({"typed"}));
    EXPECT_EQ(TextFileOfLines(Lines), "one\r\n\r\nthree\r\n");
    EXPECT_EQ(TextFileOfLines({}), "");
}

TEST(TextCodecTest, EveryByteDecodesToItsOwnCharacterWhenTheFileIsNotUtf8) {
    QByteArray All;
    for (int B = 0; B < 256; ++B)
        All.append(char(B));
    // Byte 0x80 follows 0x7F with no lead byte before it, so the whole array is not UTF-8.
    const DecodedText Decoded = DecodeTextBytes(All);
    EXPECT_EQ(Decoded.Encoding, TextEncoding::Windows1252);
    EXPECT_EQ(Decoded.Text.size(), 256);
    EXPECT_EQ(Decoded.Text[0x80], QChar(0x20AC));
    EXPECT_EQ(Decoded.Text[0x81], QChar(0x0081));
    EXPECT_EQ(Decoded.Text[0x92], QChar(0x2019));
    EXPECT_EQ(Decoded.Text[0xE9], QChar(0x00E9));
    TextEncoding Encoding = Decoded.Encoding;
    EXPECT_EQ(EncodeText(Decoded.Text, Encoding), All);
    EXPECT_EQ(Encoding, TextEncoding::Windows1252);
}

TEST(TextCodecTest, Utf8StaysUtf8AndTextThatDoesNotFitBecomesUtf8) {
    const QByteArray Utf8("\xe2\x82\xac 5");
    const DecodedText Decoded = DecodeTextBytes(Utf8);
    EXPECT_EQ(Decoded.Encoding, TextEncoding::Utf8);
    EXPECT_EQ(Decoded.Text, QString::fromUtf8("\xe2\x82\xac 5"));

    TextEncoding Encoding = TextEncoding::Windows1252;
    EXPECT_EQ(EncodeText(QString::fromUtf8("\xe2\x82\xac"), Encoding), "\x80");
    EXPECT_EQ(Encoding, TextEncoding::Windows1252);
    // Omega has no Windows-1252 byte, so the whole text changes encoding and the e acute takes two
    // bytes.
    EXPECT_EQ(EncodeText(QString::fromUtf8("\xce\xa9\xc3\xa9"), Encoding), "\xce\xa9\xc3\xa9");
    EXPECT_EQ(Encoding, TextEncoding::Utf8);
}

TEST(TextCodecTest, LeadingCharactersNeverSplitASurrogatePair) {
    const QString Pair = QString::fromUtf8("\xf0\x9f\x93\x88");
    EXPECT_EQ(LeadingCharacters("abc", 5), "abc");
    EXPECT_EQ(LeadingCharacters("abcdef", 3), "abc");
    // The pair is two QChars, so a limit of 2 would keep only its first half.
    EXPECT_EQ(LeadingCharacters("a" + Pair, 2), "a");
    EXPECT_EQ(LeadingCharacters("a" + Pair, 3), "a" + Pair);
}

} // namespace
} // namespace tessel::ui::test
