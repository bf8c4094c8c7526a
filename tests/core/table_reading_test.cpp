// Tables as spreadsheets export them: "Unicode Text" (UTF-16 with a mark),
// UTF-32, thousands separators and text formulas, read to exact values.
#include "core/file_checks.h"
#include "core/table_commas.h"
#include "core/table_file.h"
#include "core/text_encoding.h"
#include "test_support.h"

#include <optional>
#include <string>
#include <vector>

namespace tessel {
namespace {

using TableReadingTest = test::CoreTest;
using Values = std::vector<Extended>;

// Encodes test text by hand, two bytes a unit: the mark 0xFEFF comes out as FF FE in little-endian
// and FE FF in big-endian. A surrogate pair in Text is already two units and passes through as it
// is.
std::string Utf16(std::u16string_view Text, bool Little, bool Mark) {
    std::string Bytes;
    const auto Put = [&](char16_t U) {
        const char Low = char(U & 0xFF), High = char(U >> 8);
        Bytes += Little ? Low : High;
        Bytes += Little ? High : Low;
    };
    if (Mark) Put(0xFEFF);
    for (const char16_t U : Text)
        Put(U);
    return Bytes;
}

std::string Utf32(std::u32string_view Text, bool Little) {
    std::string Bytes;
    const auto Put = [&](char32_t U) {
        for (int I = 0; I < 4; ++I)
            Bytes += char((U >> (8 * (Little ? I : 3 - I))) & 0xFF);
    };
    Put(0xFEFF);
    for (const char32_t U : Text)
        Put(U);
    return Bytes;
}

// Raw bytes of an export with the names and numbers they must give after decoding, detection and
// reading.
struct ReadCase {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Names;
    std::vector<Values> Columns; // every cell a number
};

// The comma cases differ in what settles the meaning. Where "1,500" shares a column with "2.5",
// the point makes the comma a grouping one and gives 1500; in the semicolon table "0,125" and
// "1,5" cannot be grouped thousands, so "1,500" becomes 1.5. A text formula counts as its
// contents, also when CSV quoting doubles its quotes, so "=""3""" is 3.
const ReadCase Cases[] = {
    {"UTF-16 LE with a mark: a spreadsheet's Unicode Text",
     Utf16(u"Zeit (\u00B5s)\tSignal \U0001D6FC\r\n0.5\t1e-3\r\n1.25\t-7\r\n", true, true),
     {"Zeit (\u00B5s)", "Signal \U0001D6FC"},
     {{0.5L, 1.25L}, {1e-3L, -7}}},
    {"UTF-16 BE with a mark",
     Utf16(u"t,v\n1,2\n3,4.5\n", false, true),
     {"t", "v"},
     {{1, 3}, {2, 4.5L}}},
    {"UTF-16 LE without a mark",
     Utf16(u"t;v\r\n2;0.1\r\n", true, false),
     {"t", "v"},
     {{2}, {0.1L}}},
    {"UTF-16 BE without a mark", Utf16(u"1 2\n3 4\n", false, false), {"", ""}, {{1, 3}, {2, 4}}},
    {"UTF-32 LE with a mark", Utf32(U"x\ty\n1.5\t2.5\n", true), {"x", "y"}, {{1.5L}, {2.5L}}},
    {"UTF-32 BE with a mark", Utf32(U"x\ty\n-1\t1e4900\n", false), {"x", "y"}, {{-1}, {1e4900L}}},
    {"thousands separators beside a decimal point",
     "\"1,000\",\"2,000.5\"\n\"12,345,678\",\"-3,000.25\"\n",
     {"", ""},
     {{1000, 12345678}, {2000.5L, -3000.25L}}},
    {"thousands separators throughout a column, a point in it",
     "x\ty\n1,500\t1\n2.5\t2\n",
     {"x", "y"},
     {{1500, 2.5L}, {1, 2}}},
    {"commas that cannot group thousands stay decimal commas",
     "x;y\n1,500;0,125\n2;1,5\n",
     {"x", "y"},
     {{1.5L, 2}, {0.125L, 1.5L}}},
    {"text formulas of a spreadsheet",
     "=\"t\",=\"v\"\n=\"1\",=\"2.5\"\n\"=\"\"3\"\"\",=\"1,000\"\n",
     {"t", "v"},
     {{1, 3}, {2.5L, 1000}}},
};

class TableReadCaseTest : public TableReadingTest,
                          public ::testing::WithParamInterface<ReadCase> {};

TEST_P(TableReadCaseTest, ReadsEveryCellToItsExactValue) {
    const ReadCase& C = GetParam();
    // DecodeToUtf8 rewrites the string it is given, so it gets a copy of the parameter's bytes;
    // detection and reading then work on the UTF-8 result.
    std::string Text = C.Bytes;
    DecodeToUtf8(Text);
    const TableContent Table = ReadTableText(Text, DetectTableFormat(Text));
    EXPECT_EQ(Table.UnreadableCells, 0);
    ASSERT_EQ(Table.Columns.size(), C.Columns.size());
    for (std::size_t Col = 0; Col < C.Columns.size(); ++Col) {
        const TableColumn& Column = Table.Columns[Col];
        EXPECT_EQ(Column.Name, C.Names[Col]) << "column " << Col;
        ASSERT_EQ(Column.Values.size(), C.Columns[Col].size()) << "column " << Col;
        for (std::size_t Row = 0; Row < Column.Values.size(); ++Row) {
            EXPECT_TRUE(Column.Present[Row]) << "column " << Col << " row " << Row;
            // Exact equality is meant: the expected values are long double literals, so a 0.1
            // rounded through a narrower double would differ from 0.1L.
            EXPECT_EQ(Column.Values[Row], C.Columns[Col][Row])
                << "column " << Col << " row " << Row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Exports, TableReadCaseTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<ReadCase>& Info) {
                             // Names must stay distinct once stripped to letters and digits, so a
                             // new case needs a Name that differs in more than punctuation.
                             std::string Name;
                             for (const char C : std::string_view(Info.param.Name))
                                 if (std::isalnum(static_cast<unsigned char>(C))) Name += C;
                             return Name;
                         });

TEST_F(TableReadingTest, DecodingFindsTheEncodingAndReplacesWhatIsNoCharacter) {
    // The UTF-8 mark stays in the text, while the UTF-16 and UTF-32 marks are dropped. After FF FE
    // 61 00 the bytes 00 D8 form the lone surrogate D800 and b is half a unit, so each becomes one
    // U+FFFD; 00 11 00 00 is 0x110000, one past the last code point. Strings holding zeros are
    // built with their length, since a zero would otherwise end them.
    const struct {
        std::string Bytes;
        TextEncoding Encoding;
        std::string Utf8;
    } Decodings[] = {
        {"plain 1,2\n", TextEncoding::Utf8, "plain 1,2\n"},
        {"\xEF\xBB\xBF"
         "a",
         TextEncoding::Utf8,
         "\xEF\xBB\xBF"
         "a"},
        // A lone surrogate and a byte left over at the end.
        {Utf16(u"a", true, true) + std::string("\x00\xD8", 2) + "b", TextEncoding::Utf16LE,
         "a\uFFFD\uFFFD"},
        {Utf32(U"\u00E9", false) + std::string("\x00\x11\x00\x00", 4), TextEncoding::Utf32BE,
         "\u00E9\uFFFD"},
        // Zeros in every other byte of an odd length are no UTF-16.
        {std::string("1\0"
                     "2\0"
                     "3",
                     5),
         TextEncoding::Utf8,
         std::string("1\0"
                     "2\0"
                     "3",
                     5)},
        // Nor is a text of zeros alone.
        {std::string(4, '\0'), TextEncoding::Utf8, std::string(4, '\0')},
    };
    for (const auto& D : Decodings) {
        std::string Text = D.Bytes;
        EXPECT_EQ(DecodeToUtf8(Text), D.Encoding) << D.Utf8;
        EXPECT_EQ(Text, D.Utf8);
    }
}

TEST_F(TableReadingTest, CommasThatReadBothWaysAreADoubtAndOthersAreNot) {
    // A table is in doubt when its commas fit both readings, "1,500" being 1500 or 1.5, and
    // nothing else decides. One telling field settles it: the point in "2,000.5", "1,5" with too
    // few digits behind its comma, or "1,000,000" with two commas. In both doubtful texts the
    // field expected back is the first doubtful one.
    const struct {
        const char* Text;
        std::optional<std::string> Field;
        Extended AsThousands, AsDecimal;
    } Doubts[] = {
        {"x\ty\n1\t1,500\n2\t2,250\n", "1,500", 1500, 1.5L},
        {"\"1,000\",\"-2,125\"\n", "1,000", 1000, 1},
        {"\"1,000\",\"2,000.5\"\n", std::nullopt, 0, 0},  // a point after a comma
        {"x\ty\n1,500\t1\n2.5\t2\n", std::nullopt, 0, 0}, // a point in its column
        {"x\ty\n1,500\t1,5\n", std::nullopt, 0, 0},       // a comma only decimal
        {"x\n1,000,000\n1,500\n", std::nullopt, 0, 0},    // two commas in a number
        {"x\ty\n1.5\t2\n", std::nullopt, 0, 0},
    };
    for (const auto& D : Doubts) {
        SCOPED_TRACE(D.Text);
        const std::optional<CommaDoubt> Doubt = FindCommaDoubt(D.Text, DetectTableFormat(D.Text));
        // Stops on a mismatch, so that past the next line both optionals hold a value and may be
        // dereferenced.
        ASSERT_EQ(Doubt.has_value(), D.Field.has_value());
        if (!Doubt) continue;
        EXPECT_EQ(Doubt->Field, *D.Field);
        EXPECT_EQ(Doubt->AsThousands, D.AsThousands);
        EXPECT_EQ(Doubt->AsDecimal, D.AsDecimal);
        // Read as thousands separators unless told otherwise.
        EXPECT_EQ(DetectTableFormat(D.Text).Decimal, DecimalSeparator::Point);
    }
}

TEST_F(TableReadingTest, GroupingCommasAreOnlyThoseBeforeThreeDigits) {
    // A grouped number starts with one to three digits, not with a zero, and has exactly three
    // digits after each comma; "1234,567", "0,500" and "1,00" fail on these counts. A comma behind
    // the decimal point or a stray letter fails it too. Sign, point and exponent are kept, outer
    // blanks dropped.
    const struct {
        const char* Field;
        const char* Number; // nullptr: not a grouped number
    } Fields[] = {
        {"1,000", "1000"},
        {" -12,345.5e2 ", "-12345.5e2"},
        {"999,999,999", "999999999"},
        {"1,00", nullptr},
        {"1,0000", nullptr},
        {"0,500", nullptr},
        {"1234,567", nullptr},
        {"1,000,00", nullptr},
        {",100", nullptr},
        {"1,000.5,5", nullptr},
        {"1.5,000", nullptr},
        {"1,000x", nullptr},
    };
    for (const auto& F : Fields) {
        // The preset shows that a refused field leaves the caller's string untouched.
        std::string Number = "kept";
        EXPECT_EQ(WithoutGroupingCommas(F.Field, Number), F.Number != nullptr) << F.Field;
        EXPECT_EQ(Number, F.Number ? F.Number : "kept") << F.Field;
    }
}

// The import reads only the columns it imports, and the rows of those
// columns stay the rows of the table however wide it is.
TEST_F(TableReadingTest, ImportOfAWideTableReadsItsColumnsAsTheWholeReadingHasThem) {
    std::string Text = "t";
    for (int Col = 1; Col < 3000; ++Col)
        Text += ",c" + std::to_string(Col);
    Text += "\n1,2\n";
    Text += std::string(2500, ',') + "9\n"; // only a cell far to the right
    Text += "\n";                           // a blank line is no row
    Text += "3,4,x\n";
    TableImportChoice Choice;
    Choice.Format = DetectTableFormat(Text);
    ASSERT_EQ(Choice.Format.SkipLines, 1);
    // The 2500 commas put the 9 in column 2500, counted from 0, so that row has 2501 columns;
    // without X that leaves 2500.
    Choice.YColumns = DefaultYColumns(TableColumnCount(Text, Choice.Format), 0);
    // The widest data row: the names are no data.
    EXPECT_EQ(Choice.YColumns.size(), 2500u);
    std::string Message;
    const TableOpenResult R =
        ImportTableText(Text, "wide.csv", Choice, Doc(), nullptr,
                        [&Message](const DataOpenPlan& Plan) { Message = Plan.Message; });
    EXPECT_EQ(Message, "Sorry the number of series is LIMITED to 21.");
    ASSERT_EQ(R.Created.size(), 21u);
    EXPECT_EQ(R.UnreadableCells, 1); // the x of column 3
    // Serves as the reference: the import, which needs X and 21 Y columns, must agree with the
    // whole reading cell by cell.
    const TableContent Whole = ReadTableText(Text, Choice.Format);
    for (int I = 0; I < 21; ++I) {
        const Series& S = *R.Created[std::size_t(I)];
        EXPECT_EQ(S.Look.Title, "c" + std::to_string(I + 1));
        ASSERT_EQ(S.MaxIndex, Whole.Rows);
        for (int Row = 0; Row < Whole.Rows; ++Row) {
            const Tdata& P = S.Points[std::size_t(Row)];
            const TableColumn& Y = Whole.Columns[std::size_t(I) + 1];
            EXPECT_EQ(P.XValid, Whole.Columns[0].Present[std::size_t(Row)] != 0);
            EXPECT_EQ(P.YValid, Y.Present[std::size_t(Row)] != 0) << I << " " << Row;
            if (P.YValid) {
                EXPECT_EQ(P.Y, Y.Values[std::size_t(Row)]);
            }
        }
    }
    EXPECT_EQ(Whole.Rows, 3);
}

// Records the reports it gets and asks for a stop at the third by returning false.
class StoppingProgress final : public TProgress {
public:
    bool Advance(std::uint64_t Done, std::uint64_t Total) override {
        Reports.push_back({Done, Total});
        return Reports.size() < 3;
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> Reports;
};

TEST_F(TableReadingTest, AnImportStoppedOrBeyondMemoryMakesNoSeries) {
    std::string Text;
    for (int Row = 0; Row < 200000; ++Row)
        Text += std::to_string(Row) + "," + std::to_string(Row * 2) + ",7.25\n";
    TableImportChoice Choice;
    Choice.Format = DetectTableFormat(Text);
    Choice.YColumns = {1, 2};
    StoppingProgress Progress;
    EXPECT_THROW(ImportTableText(Text, "t.csv", Choice, Doc(), nullptr, nullptr, &Progress),
                 TCancelled);
    EXPECT_TRUE(Doc().SeriesList().empty());
    // Exactly three: once Advance has returned false, no further report may come.
    ASSERT_EQ(Progress.Reports.size(), 3u);
    EXPECT_EQ(Progress.Reports[2].second, 2 * Text.size()); // counted, then read

    // The need covers the series plus the table columns held while they are made: three columns, X
    // and two Y, of 200000 cells, with an Extended and one byte for a cell.
    const std::uint64_t Need = TableImportNeed(200000, 2);
    EXPECT_EQ(Need, DataOpenNeed(200000, 2) + 200000 * 3 * (sizeof(Extended) + 1));
    // One byte short of the need must refuse, before the plan callback runs and before a series is
    // made; the limit of exactly Need further down must pass.
    Doc().SetMemoryLimits = MemoryLimits{Need - 1, UINT64_MAX};
    bool Planned = false;
    const TableOpenResult R = ImportTableText(Text, "/d/t.csv", Choice, Doc(), nullptr,
                                              [&Planned](const DataOpenPlan&) { Planned = true; });
    EXPECT_EQ(R.MemoryRefusal, NotEnoughMemoryMessage("/d/t.csv", Need));
    EXPECT_TRUE(R.Created.empty());
    EXPECT_FALSE(Planned);
    EXPECT_TRUE(Doc().SeriesList().empty());
    Doc().SetMemoryLimits = MemoryLimits{Need, UINT64_MAX};
    EXPECT_EQ(ImportTableText(Text, "", Choice, Doc(), nullptr).Created.size(), 2u);
    // An empty path makes the refusal speak of the clipboard instead of a file.
    Doc().SetMemoryLimits = MemoryLimits{1, UINT64_MAX};
    EXPECT_EQ(ImportTableText(Text, "", Choice, Doc(), nullptr).MemoryRefusal,
              "Not enough memory to open the table on the clipboard: it needs about 95 MB.");
}

} // namespace
} // namespace tessel
