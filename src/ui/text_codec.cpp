/*
 * Turns file bytes into text, text into lines, and both back again. Decoding tries UTF-8 first and
 * falls back to Windows-1252, and the encoding it reports is what encoding needs later to write
 * the same characters. The line functions meet in a plain list of lines without line ends: the
 * editor's form joins it with line feeds, the file's form with carriage return and line feed.
 */
#include "ui/text_codec.h"

#include <array>

namespace tessel::ui {

namespace {

// Windows-1252 for the bytes 0x80..0x9F; the undefined ones map to
// themselves.
constexpr std::array<char16_t, 32> HighControlBlock{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeWindows1252(const QByteArray& Bytes) {
    QString Text;
    Text.resize(Bytes.size());
    for (qsizetype I = 0; I < Bytes.size(); ++I) {
        const auto Byte = static_cast<unsigned char>(Bytes[I]);
        // Only 0x80..0x9F differ from Unicode: byte 0x80 takes entry 0, U+20AC, while 0xE9 is
        // outside the block and becomes U+00E9 directly.
        Text[I] = (Byte >= 0x80 && Byte <= 0x9F) ? QChar(HighControlBlock[Byte - 0x80])
                                                 : QChar(char16_t(Byte));
    }
    return Text;
}

bool EncodeWindows1252(const QString& Text, QByteArray& Bytes) {
    Bytes.resize(Text.size());
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const char16_t C = Text[I].unicode();
        // Stays -1 when the character has no byte. U+2019 is entry 18 of the table and gives 0x92;
        // U+0416 is nowhere and makes the whole call fail, leaving Bytes partly filled.
        int Byte = -1;
        if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) {
            Byte = C;
        } else {
            for (std::size_t K = 0; K < HighControlBlock.size(); ++K)
                if (HighControlBlock[K] == C) Byte = int(0x80 + K);
        }
        if (Byte < 0) return false;
        Bytes[I] = char(Byte);
    }
    return true;
}

} // namespace

DecodedText DecodeTextBytes(const QByteArray& Bytes) {
    DecodedText Result;
    Result.Text = QString::fromUtf8(Bytes);
    // Invalid sequences decode to replacement characters, so only a file that
    // is UTF-8 through and through encodes back to itself.
    if (Result.Text.toUtf8() == Bytes) return Result;
    Result.Text = DecodeWindows1252(Bytes);
    Result.Encoding = TextEncoding::Windows1252;
    return Result;
}

QByteArray EncodeText(const QString& Text, TextEncoding& Encoding) {
    if (Encoding == TextEncoding::Windows1252) {
        QByteArray Bytes;
        if (EncodeWindows1252(Text, Bytes)) return Bytes;
        Encoding = TextEncoding::Utf8;
    }
    return Text.toUtf8();
}

QStringList SplitTextLines(const QString& Text) {
    QStringList Lines;
    qsizetype Start = 0;
    const qsizetype N = Text.size();
    for (qsizetype I = 0; I < N; ++I) {
        const QChar C = Text[I];
        if (C != QLatin1Char('\r') && C != QLatin1Char('\n')) continue;
        Lines << Text.mid(Start, I - Start);
        // Skips the line feed of a pair, so "a\r\nb" gives "a" and "b" with no empty line between
        // them.
        if (C == QLatin1Char('\r') && I + 1 < N && Text[I + 1] == QLatin1Char('\n')) ++I;
        Start = I + 1;
    }
    // Text after the last line end is a line of its own; "a\n" gives one line and an empty text
    // none.
    if (Start < N) Lines << Text.mid(Start);
    return Lines;
}

QString EditorTextOfLines(const QStringList& Lines) {
    QString Text;
    for (const QString& Line : Lines) {
        Text += Line;
        Text += QLatin1Char('\n');
    }
    return Text;
}

QStringList LinesOfEditorBlocks(QStringList Blocks) {
    // Undoes the line feed EditorTextOfLines puts after the last line. Just one block goes: "a",
    // "", "" keeps its real empty line as "a", "".
    if (!Blocks.isEmpty() && Blocks.constLast().isEmpty()) Blocks.removeLast();
    return Blocks;
}

QString TextFileOfLines(const QStringList& Lines) {
    QString Text;
    for (const QString& Line : Lines) {
        Text += Line;
        Text += QStringLiteral("\r\n");
    }
    return Text;
}

QString LeadingCharacters(const QString& Text, qsizetype Limit) {
    if (Text.size() <= Limit) return Text;
    qsizetype Length = Limit;
    // Text is longer than Limit here, so Text[Length] exists. With Limit 3 and a pair at positions
    // 2 and 3, the cut moves back to 2.
    if (Length > 0 && Text[Length - 1].isHighSurrogate() && Text[Length].isLowSurrogate()) --Length;
    return Text.left(Length);
}

} // namespace tessel::ui
