/*
 * Feeds delimited texts through detection, reading, preview and import, and checks what comes out.
 * A text first goes to DetectTableFormat, and the TableFormat it returns steers ReadTableText,
 * PreviewTable or, inside a TableImportChoice, ImportTableText, which makes series in the
 * fixture's document. Detection has to come first, since the readers take the format as given. The
 * later tests go the other way: numbers and series are written as CSV and, in two of the tests,
 * read back and compared bit by bit.
 */
#include "core/clipboard_text.h"
#include "core/csv_writer.h"
#include "core/data_file.h"
#include "core/number_parser.h"
#include "core/number_text.h"
#include "core/table_file.h"
#include "core/token_reader.h"
#include "test_support.h"

#include <cmath>
#include <limits>

namespace tessel {
namespace {

using TableFileTest = test::CoreTest;
using Strings = std::vector<std::string>;

// A column's cells as FormatCell shows them; "" for an empty cell.
Strings Shown(const TableColumn& C) {
    Strings Cells;
    for (std::size_t R = 0; R < C.Values.size(); ++R)
        Cells.push_back(C.Present[R] ? std::string(FormatCell(C.Values[R])) : "");
    // FormatCell may pad on the left; with the blanks off, the expected cells can be written
    // plainly, as ".5" for 0.5. For an empty string find_first_not_of gives npos, and erase then
    // removes nothing.
    for (std::string& Cell : Cells)
        Cell.erase(0, Cell.find_first_not_of(' '));
    return Cells;
}

struct Shape {
    const char* Name;
    std::string_view Text;
    TableFormat Expected;
    Strings Names;
    std::vector<Strings> Columns; // as shown, column by column
    // Counts fields whose text is no number, not fields left empty. In the quoted CSV "ok" and
    // "x,y" make 2; the ragged file lacks three cells and still counts 0.
    long long Unreadable;
};

constexpr auto Comma = TableDelimiter::Comma, Semicolon = TableDelimiter::Semicolon,
               Tab = TableDelimiter::Tab, Blanks = TableDelimiter::Blanks;
// Both enums have a Comma; the plain name went to the delimiter, so the decimal one needs a name
// of its own.
constexpr auto Point = DecimalSeparator::Point, DecimalComma = DecimalSeparator::Comma;

// Texts where a simple guess goes wrong. The row "0;2,5" must split at the semicolon into 0 and
// 2.5, not at the comma into "0;2" and 5. The line "run 7" is skipped but cannot name three
// columns, hence SkipLines 1 with NamesLine 0. Among the columns of blanks, 1E4932 is expected as
// an empty cell and is not counted as unreadable, so the count of 1 is for n/a alone.
const Shape Shapes[] = {
    {"instrument export with metadata lines",
     "Instrument: TX-200\r\nDate: 2024-03-01 10:15\r\nSamples: 3\r\n"
     "time_s,signal2,temp_C\r\n0.0,1.5,20.1\r\n0.5,1.75,20.3\r\n1.0,2.0,20.2\r\n",
     {Comma, Point, 4, 4},
     {"time_s", "signal2", "temp_C"},
     {{"0", ".5", "1"}, {"1.5", "1.75", "2"}, {"20.1", "20.3", "20.2"}},
     0},
    {"metadata line holding a lone number before the names",
     "# logger\n1000\nt;v\n1;2\n2;4\n",
     {Semicolon, Point, 3, 3},
     {"t", "v"},
     {{"1", "2"}, {"2", "4"}},
     0},
    {"spreadsheet CSV with quoted headers and a quoted comma",
     "\xEF\xBB\xBF\"Time, s\",\"Signal \"\"A\"\"\",Note\r\n1,2.5,\"ok\"\r\n2,3.5,\"x,y\"\r\n",
     {Comma, Point, 1, 1},
     {"Time, s", "Signal \"A\"", "Note"},
     {{"1", "2"}, {"2.5", "3.5"}, {"", ""}},
     2},
    {"European CSV: semicolons and decimal commas",
     "Zeit;Spannung\r\n0;2,5\r\n1;-3,25\r\n2,5;1E3\r\n",
     {Semicolon, DecimalComma, 1, 1},
     {"Zeit", "Spannung"},
     {{"0", "1", "2.5"}, {"2.5", "-3.25", "1000"}},
     0},
    {"European CSV with quoted decimal commas and a comma delimiter",
     "x,y\n\"1,5\",\"2,25\"\n\"2,5\",\"3,75\"\n",
     {Comma, DecimalComma, 1, 1},
     {"x", "y"},
     {{"1.5", "2.5"}, {"2.25", "3.75"}},
     0},
    {"TSV with trailing tabs and a blank line",
     "x\ty\t\n1\t10\t\n\n2\t20\t\t\n",
     {Tab, Point, 1, 1},
     {"x", "y"},
     {{"1", "2"}, {"10", "20"}},
     0},
    {"CR-only line ends",
     "a,b\r1,2\r3,4\r",
     {Comma, Point, 1, 1},
     {"a", "b"},
     {{"1", "3"}, {"2", "4"}},
     0},
    {"columns of blanks without a header, an unreadable cell and an empty value",
     "  1   2  3\n  2   n/a 1E4932\n  3   6   9\n",
     {Blanks, Point, 0, 0},
     {"", "", ""},
     {{"1", "2", "3"}, {"2", "", "6"}, {"3", "", "9"}},
     1},
    {"a header line that does not name every column",
     "run 7\n1,2,3\n4,5,6\n",
     {Comma, Point, 1, 0},
     {"", "", ""},
     {{"1", "4"}, {"2", "5"}, {"3", "6"}},
     0},
    {"a ragged file: short rows leave cells empty",
     "1,2,3\n4,5\n7\n",
     {Comma, Point, 0, 0},
     {"", "", ""},
     {{"1", "4", "7"}, {"2", "5", ""}, {"3", "", ""}},
     0},
    {"Fortran output: whole numbers ending in their point",
     " 760. -2042.\n 761. -2040.5\n",
     {Blanks, Point, 0, 0},
     {"", ""},
     {{"760", "761"}, {"-2042", "-2040.5"}},
     0},
    {"a first data row of numbers ending in their point is no header",
     "x,y\n760.,-2042.\n1.5,2\n",
     {Comma, Point, 1, 1},
     {"x", "y"},
     {{"760", "1.5"}, {"-2042", "2"}},
     0},
    {"numbers ending in a decimal comma",
     "a;b\n760,;-2042,\n1,5;+2,\n",
     {Semicolon, DecimalComma, 1, 1},
     {"a", "b"},
     {{"760", "1.5"}, {"-2042", "2"}},
     0},
    {"a quoted line end inside a field",
     "\"first\nname\",b\n1,2\n",
     {Comma, Point, 1, 1},
     {"first name", "b"},
     {{"1"}, {"2"}},
     0},
};

class TableShapeTest : public TableFileTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(TableShapeTest, DetectsAndReadsTheShape) {
    const Shape& S = GetParam();
    const TableFormat Format = DetectTableFormat(S.Text);
    EXPECT_EQ(Format.Delimiter, S.Expected.Delimiter);
    EXPECT_EQ(Format.Decimal, S.Expected.Decimal);
    EXPECT_EQ(Format.SkipLines, S.Expected.SkipLines);
    EXPECT_EQ(Format.NamesLine, S.Expected.NamesLine);

    const TableContent Table = ReadTableText(S.Text, Format);
    // Stops here when the number of columns is wrong, because the loop indexes Table.Columns by
    // the expected count.
    ASSERT_EQ(Table.Columns.size(), S.Columns.size());
    for (std::size_t C = 0; C < S.Columns.size(); ++C) {
        EXPECT_EQ(Table.Columns[C].Name, S.Names[C]) << "column " << C;
        EXPECT_EQ(Shown(Table.Columns[C]), S.Columns[C]) << "column " << C;
    }
    EXPECT_EQ(Table.Rows, int(S.Columns[0].size()));
    EXPECT_EQ(Table.UnreadableCells, S.Unreadable);
    EXPECT_FALSE(Table.Truncated);
}

INSTANTIATE_TEST_SUITE_P(RealWorld, TableShapeTest, ::testing::ValuesIn(Shapes),
                         [](const ::testing::TestParamInfo<Shape>& Info) {
                             // gtest takes letters, digits and underscores in a parameter's name,
                             // so other characters are dropped: "CR-only line ends" becomes
                             // CRonlylineends.
                             std::string Name;
                             // The cast is needed because isalnum is undefined for a negative
                             // char.
                             for (const char C : std::string_view(Info.param.Name))
                                 if (std::isalnum(static_cast<unsigned char>(C))) Name += C;
                             return Name;
                         });

// Only a whole number may end in its point, and only in a table: cells, data
// files and pasted text keep their rule, under which "760." is no number.
TEST_F(TableFileTest, ANumberEndingInItsPointIsANumberOnlyInATable) {
    struct Case {
        const char* Field;
        FieldKind Kind;
        Extended Value;
    };
    // A point at the end needs digits right before it, no earlier point and no exponent: "760."
    // passes, while ".", "1.5." and "1e5." do not. An exponent may follow the point, so "5.e3" is
    // 5000. Blanks around the field do not matter, but one inside does, as in "7 .".
    const Case Cases[] = {
        {"760.", FieldKind::Number, 760},   {"-2042.", FieldKind::Number, -2042},
        {"+3.", FieldKind::Number, 3},      {" 0. ", FieldKind::Number, 0},
        {"5.e3", FieldKind::Number, 5000},  {".", FieldKind::Unreadable, 0},
        {"-.", FieldKind::Unreadable, 0},   {"1.5.", FieldKind::Unreadable, 0},
        {"1e5.", FieldKind::Unreadable, 0}, {"5..", FieldKind::Unreadable, 0},
        {"x7.", FieldKind::Unreadable, 0},  {"7 .", FieldKind::Unreadable, 0},
    };
    for (const Case& C : Cases) {
        Extended Value = 0;
        EXPECT_EQ(ReadTableField(C.Field, Point, Value), C.Kind) << C.Field;
        if (C.Kind == FieldKind::Number) {
            EXPECT_EQ(Value, C.Value) << C.Field;
        }
    }
    Extended Value = 0;
    // What may stand at the end is the decimal separator in force: "760," is 760 with a decimal
    // comma and unreadable with a decimal point.
    EXPECT_EQ(ReadTableField("760,", DecimalComma, Value), FieldKind::Number);
    EXPECT_EQ(Value, 760);
    EXPECT_EQ(ReadTableField("760,", Point, Value), FieldKind::Unreadable);

    EXPECT_FALSE(ParseNumber("760.", Value));
    EXPECT_FALSE(DataTokenValue("760.", Value));
    EXPECT_FALSE(ParseCellNumber("760.", Value));
}

TEST_F(TableFileTest, TheTokenRulesOfDataFilesWouldMisreadWhatDetectionReads) {
    // The data-file rules take "1;2,5" as one token that is no number and a
    // header as an empty row; the table reader takes them as they are meant.
    const std::string_view Text = "time_s;signal2\r\n1;2,5\r\n";
    const TableContent Table = ReadTableText(Text, DetectTableFormat(Text));
    ASSERT_EQ(Table.Columns.size(), 2u);
    EXPECT_EQ(Table.Rows, 1);
    EXPECT_EQ(Shown(Table.Columns[0]), Strings{"1"});
    EXPECT_EQ(Shown(Table.Columns[1]), Strings{"2.5"});
}

TEST_F(TableFileTest, FixedChoicesAreKeptAndTheRestDetectedAroundThem) {
    const std::string_view Text = "name;value\n1;2,5\n3;4,5\n";
    TableFormatChoice Given;
    Given.SkipLines = 0;
    TableFormat F = DetectTableFormat(Text, Given);
    EXPECT_EQ(F.Delimiter, Semicolon);
    EXPECT_EQ(F.SkipLines, 0);
    EXPECT_EQ(F.NamesLine, 0); // nothing skipped names nothing

    // A decimal point fixed by hand: "4,5" is no number, the rest still reads.
    const std::string_view Mixed = "name;value\n1;2\n3;4,5\n5;6\n";
    // Clears SkipLines from the step before, so that the decimal point is the one fixed choice.
    Given = {};
    Given.Decimal = Point;
    F = DetectTableFormat(Mixed, Given);
    EXPECT_EQ(F.Decimal, Point);
    EXPECT_EQ(F.Delimiter, Semicolon);
    EXPECT_EQ(F.SkipLines, 1);
    EXPECT_EQ(ReadTableText(Mixed, F).UnreadableCells, 1);

    // Nothing reads as numbers: the split that cuts the lines alike wins.
    F = DetectTableFormat(Text, Given);
    // Given still fixes the decimal point. At semicolons the three lines give 2, 2 and 2 fields;
    // at commas they would give 1, 2 and 2.
    EXPECT_EQ(F.Delimiter, Semicolon);

    Given = {};
    Given.Delimiter = Comma;
    Given.NamesLine = 5; // beyond the skipped lines: clamped
    F = DetectTableFormat(Text, Given);
    EXPECT_EQ(F.Delimiter, Comma);
    EXPECT_LE(F.NamesLine, F.SkipLines);
}

TEST_F(TableFileTest, PreviewShowsTheFirstRowsAsTheyWillBeRead) {
    const std::string_view Text = "t,v\n1,2.50\n2,abc\n3,\n4,8\n";
    const TablePreview P = PreviewTable(Text, DetectTableFormat(Text), 3);
    EXPECT_EQ(P.Names, (Strings{"t", "v"}));
    ASSERT_EQ(P.Rows.size(), 3u);
    // A number is shown as it was understood, 2.5 for "2.50", while an unreadable field such as
    // "abc" keeps its own text.
    EXPECT_EQ(P.Rows[0][1].Text, "2.5");
    EXPECT_EQ(P.Rows[0][1].Kind, FieldKind::Number);
    EXPECT_EQ(P.Rows[1][1].Text, "abc");
    EXPECT_EQ(P.Rows[1][1].Kind, FieldKind::Unreadable);
    // The line "3," ends in its delimiter, so its second field is there but Empty, which is not
    // the same as Unreadable.
    EXPECT_EQ(P.Rows[2][1].Kind, FieldKind::Empty);
    EXPECT_EQ(P.Rows[2].size(), 2u); // padded to the widest row
}

TEST_F(TableFileTest, ImportMakesOneTitledSeriesPerChosenColumn) {
    const std::string_view Text = "time_s,a,b,c\n1,10,x,100\n2,20,200,y\n3,30,300,300\n";
    TableImportChoice Choice;
    Choice.Format = DetectTableFormat(Text);
    Choice.XColumn = 0;
    Choice.YColumns = {1, 3}; // b, with its unreadable cell, is left out
    int Plans = 0;
    const TableOpenResult R = ImportTableText(Text, "/data/run.csv", Choice, Doc(), nullptr,
                                              [&Plans](const DataOpenPlan& Plan) {
                                                  ++Plans;
                                                  EXPECT_TRUE(Plan.Message.empty());
                                                  EXPECT_EQ(Plan.Rows, 3);
                                              });
    EXPECT_EQ(Plans, 1);
    ASSERT_EQ(R.Created.size(), 2u);
    // This is the y in column c; the x in column b is not counted, since b is not imported.
    EXPECT_EQ(R.UnreadableCells, 1);
    EXPECT_EQ(R.Created[0]->Look.Title, "a");
    EXPECT_EQ(R.Created[1]->Look.Title, "c");
    EXPECT_EQ(R.Created[1]->Caption,
              "Series Number: " + std::to_string(R.Created[1]->SeriesNumber) + "   -   RUN.CSV");
    EXPECT_EQ(R.Created[0]->FileName, NoNameData); // Save Data does not write over the table
    Extended V = 0;
    // Rows of cells count from 1 here. The unreadable y of row 2 leaves an empty cell and keeps
    // its row, so 300 is found at row 3.
    ASSERT_TRUE(R.Created[1]->CellNumber(Series::ColY, 3, V));
    EXPECT_EQ(V, 300);
    ASSERT_TRUE(R.Created[0]->CellNumber(Series::ColX, 2, V));
    EXPECT_EQ(V, 2);
    EXPECT_TRUE(R.Created[1]->CellEmpty(Series::ColY, 2));
    EXPECT_EQ(UnreadableCellsMessage(12), "12 cells could not be read as numbers.");
    EXPECT_EQ(UnreadableCellsMessage(1), "1 cell could not be read as numbers.");
}

TEST_F(TableFileTest, ImportKeepsTheSeriesLimitOfOpen) {
    std::string Text = "x";
    for (int C = 1; C <= 5; ++C)
        Text += ",y" + std::to_string(C);
    Text += "\n0,1,2,3,4,5\n";
    TableImportChoice Choice;
    Choice.Format = DetectTableFormat(Text);
    Choice.YColumns = DefaultYColumns(6, 0);
    // Nineteen series are open already.
    std::vector<SeriesHandle> Open;
    // With MaxSeries at 21 this leaves room for two of the five Y columns. Places go in column
    // order, so y1 and y2 get in, and the plan's message tells of the limit.
    for (int I = 0; I < MaxSeries - 2; ++I)
        Open.push_back(Doc().MakeSeries(1));
    std::string Message;
    const TableOpenResult R =
        ImportTableText(Text, "t.csv", Choice, Doc(), nullptr,
                        [&Message](const DataOpenPlan& Plan) { Message = Plan.Message; });
    EXPECT_EQ(R.Created.size(), 2u);
    EXPECT_EQ(Message, "Sorry the number of series is LIMITED to 21.");
    EXPECT_EQ(R.Created[1]->Look.Title, "y2");
}

TEST_F(TableFileTest, ReadingStopsOneRowBeyondTheLimit) {
    const std::string_view Text = "1,2\n3,4\n5,6\n";
    // The limit of 2 is below the three rows of the text. Rows stays at 2, and Truncated is what
    // tells that more was there.
    const TableContent Table = ReadTableText(Text, DetectTableFormat(Text), 2);
    EXPECT_EQ(Table.Rows, 2);
    EXPECT_TRUE(Table.Truncated);
}

TEST_F(TableFileTest, NumbersAreWrittenShortestAndReadBackExactly) {
    // Values that expose a lossy writer: fractions without a finite binary form, more digits than
    // a double holds, the smallest subnormal, a magnitude outside a double's range and a negative
    // zero. The literal 1e4000L needs a long double with a wider exponent than a double has.
    const Extended Values[] = {0.1L,
                               1.0L / 3,
                               -2.5L,
                               1e100L,
                               123456789012345678901.0L,
                               std::numeric_limits<Extended>::denorm_min(),
                               std::numeric_limits<Extended>::max() / 1e4000L,
                               -0.0L,
                               7};
    for (const Extended V : Values) {
        const std::string Text = CsvNumber(V);
        // Starts at 1, which is not among the values, so a parser that left it untouched could not
        // pass.
        Extended Back = 1;
        ASSERT_TRUE(ParseNumber(Text, Back)) << Text;
        // Compares bits because -0.0 == 0.0 holds and would hide a lost sign.
        EXPECT_EQ(test::Bits(Back), test::Bits(V)) << Text;
    }
    EXPECT_EQ(CsvNumber(0.1L), "0.1");
    EXPECT_EQ(CsvNumber(7), "7");
}

TEST_F(TableFileTest, SeriesCsvHasAHeaderFullValuesAndEmptyFields) {
    auto S = test::MakeSeries(6, {{"1", "2"}, {"", "5"}, {"3", ""}});
    // Stores 1/3 as a binary value instead of typed text; the CSV must then spell out the 20
    // digits expected below.
    S->SetCellValue(Series::ColY, 1, 1.0L / 3);
    S->SetCellValue(Series::ColYFit, 1, 0.25L);
    // An empty cell becomes an empty field and its comma stays, so the third row is "3,," and the
    // rows keep three fields. Lines end in CR LF, the last one too.
    EXPECT_EQ(SeriesCsvBytes(*S), "X,Y,Y Fit\r\n"
                                  "1,0.33333333333333333334,0.25\r\n"
                                  ",5,\r\n"
                                  "3,,\r\n");
}

TEST_F(TableFileTest, SideBySideCsvPadsTheShorterSeries) {
    auto A = test::MakeSeries(3, {{"1", "2"}, {"2", "4"}, {"3", "6"}});
    auto B = test::MakeSeries(4, {{"0.5", "-1"}});
    const std::vector<Series*> List = {A.get(), B.get()};
    const std::string NA = std::to_string(A->SeriesNumber), NB = std::to_string(B->SeriesNumber);
    // B has one row against A's three, so rows 2 and 3 end in two empty fields and the rows stay
    // four fields wide. Neither series was given fitted values, and no Y Fit column appears.
    EXPECT_EQ(SeriesTableCsvBytes(List), "X" + NA + ",Y" + NA + ",X" + NB + ",Y" + NB + "\r\n" +
                                             "1,2,0.5,-1\r\n"
                                             "2,4,,\r\n"
                                             "3,6,,\r\n");
}

TEST_F(TableFileTest, AnExportedSeriesImportsBackExactly) {
    auto S = test::MakeSeries(3, {{"1", "2"}, {"2", "3"}, {"4", "5"}});
    S->SetCellValue(Series::ColY, 2, 2.0L / 3);
    const std::string Bytes = SeriesCsvBytes(*S);
    const TableFormat F = DetectTableFormat(Bytes);
    EXPECT_EQ(F, (TableFormat{Comma, Point, 1, 1}));
    const TableContent Table = ReadTableText(Bytes, F);
    ASSERT_EQ(Table.Columns.size(), 2u); // the empty Y Fit column makes none
    EXPECT_EQ(Table.Columns[1].Name, "Y");
    // Cells count rows from 1 and Values from 0, so the row 2 set above is Values[1].
    EXPECT_EQ(test::Bits(Table.Columns[1].Values[1]), test::Bits(2.0L / 3));
}

} // namespace
} // namespace tessel
