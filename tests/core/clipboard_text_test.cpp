/*
 * Checks how grid cells become clipboard text and how clipboard text becomes grid cells again.
 * Copying gives one tab-separated line per row, cutting also empties the cells, and pasting picks
 * numbers out of arbitrary text from a given cell on. The tests build a small series, call one of
 * these functions and compare cell texts, or Points after GridToData where full precision matters.
 * Several put a fit in place first, because storing a Y, or an X beside a Y, drops the fit, while
 * an X without a Y gets its Y from it.
 */
#include "core/clipboard_text.h"
#include "core/data_file.h"
#include "core/number_parser.h"
#include "core/number_text.h"
#include "test_support.h"

#include <random>
#include <string>
#include <vector>

namespace tessel {
namespace {

using test::GridRows;
using test::MakeSeries;
using Grid = std::vector<std::vector<std::string>>;

// Selections below are {left column, top row, right column, bottom row}, so {X, 1, Y, 2} is both
// data columns of rows 1 and 2. Row 0 is the header.
constexpr int X = Series::ColX, Y = Series::ColY, YFit = Series::ColYFit;

// Runs a linear fit through (1, 3), (2, 5): Y = 1 + 2X, present in the grid.
void FitLine(Series& S) {
    S.FitObj.FitType = FitLinear;
    S.FitObj.RunFit();
    // Set by hand so that tests can see the style fall back to StyleLine when the fit is cleared.
    S.Look.Style = StyleLineFit;
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(S.FitObj.FitOk);
    ASSERT_TRUE(S.FitPresent);
}

std::string Repeat(const std::string& Piece, std::size_t Times) {
    std::string Text;
    Text.reserve(Piece.size() * Times);
    for (std::size_t I = 0; I < Times; ++I)
        Text += Piece;
    return Text;
}

// ---------------------------------------------------------------- copy

using ClipboardCopyTest = test::CoreTest;

TEST_F(ClipboardCopyTest, RowsAreTabSeparatedAndEachEndsInCrLf) {
    auto S = MakeSeries(5, {{"1", "10"}, {"2", "20"}});
    EXPECT_EQ(CopyCellsText(*S, {X, 1, Y, 2}), "1\t10\r\n2\t20\r\n");
}

TEST_F(ClipboardCopyTest, EmptyCellsGiveEmptyFields) {
    auto S = MakeSeries(5, {{"", "10"}, {"2", ""}, {"3", "30"}});
    struct Case {
        GridRect Selection;
        std::string Text;
    };
    // Tabs stand between columns, not after them: an empty cell in a one-column selection gives a
    // bare line end, and two empty cells give one tab.
    const Case Cases[] = {
        {{X, 1, Y, 1}, "\t10\r\n"},   {{X, 2, Y, 2}, "2\t\r\n"}, {{X, 1, YFit, 1}, "\t10\t\r\n"},
        {{Y, 2, Y, 3}, "\r\n30\r\n"}, {{X, 3, X, 3}, "3\r\n"},   {{X, 5, Y, 5}, "\t\r\n"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(CopyCellsText(*S, C.Selection), C.Text)
            << C.Selection.Left << "," << C.Selection.Top << " " << C.Selection.Right << ","
            << C.Selection.Bottom;
}

TEST_F(ClipboardCopyTest, CopySeriesTakesEveryRowAndTheYFitOnlyWhileThereIsAFit) {
    auto S = MakeSeries(3, {{"1", "3"}, {"2", "5"}, {"", ".5"}});
    // Row 3 has a Y but no X and is still copied, with its X field empty. No Y Fit column appears
    // before the fit is run.
    EXPECT_EQ(CopySeriesText(*S), "1\t3\r\n2\t5\r\n\t.5\r\n");
    FitLine(*S);
    EXPECT_EQ(CopySeriesText(*S), CopyCellsText(*S, {X, 1, YFit, 3}));
    EXPECT_EQ(CopySeriesText(*S), "1\t3\t3\r\n2\t5\t5\r\n\t.5\t\r\n");
    EXPECT_EQ(CopySeriesText(*MakeSeries(0, {})), "");
    // Row 3 counts because it has a Y without an X. A wholly empty row does not count, as the next
    // test shows with its result of 0.
    EXPECT_EQ(FirstRowWithoutX(*S), 3);
    // The errors a series carries go along, after Y Fit.
    S->SetErrorShapes({ErrorShape::Symmetric, ErrorShape::None});
    // With a symmetric Y error and no X error, the error column comes directly after Y Fit.
    S->SetCell(Series::ColYFit + 1, 1, ".25");
    EXPECT_EQ(CopySeriesText(*S), CopyCellsText(*S, {X, 1, YFit + 1, 3}));
    EXPECT_EQ(CopySeriesText(*S).substr(0, 11), "1\t3\t3\t.25\r\n");
}

TEST_F(ClipboardCopyTest, ACopiedSeriesOfWholeRowsPastesBackTheSame) {
    auto S = MakeSeries(4, {{"1", "3"}, {"-2e3", "5.25"}, {"", ""}, {"1e-7", "0"}});
    EXPECT_EQ(FirstRowWithoutX(*S), 0);
    auto Copy = MakeSeries(1, {});
    // The target starts with one row, so the paste has to grow it to four. The empty row 3 must
    // still take up its place, or row 4 would move up.
    PasteCells(*Copy, X, 1, CopySeriesText(*S));
    ASSERT_EQ(Copy->MaxIndex, 4);
    for (int Row = 1; Row <= 4; ++Row)
        for (const int Col : {X, Y}) {
            ASSERT_EQ(Copy->CellEmpty(Col, Row), S->CellEmpty(Col, Row)) << Col << "," << Row;
            if (!S->CellEmpty(Col, Row)) {
                // Compares the stored numbers and not only their display. Grid rows count from 1,
                // the values from 0.
                EXPECT_EQ(Copy->ColumnValues(Col)[std::size_t(Row - 1)],
                          S->ColumnValues(Col)[std::size_t(Row - 1)])
                    << Col << "," << Row;
            }
        }
}

TEST_F(ClipboardCopyTest, TakesTheYFitColumnAsDisplayed) {
    auto S = MakeSeries(3, {{"1", "3"}, {"2", "5"}});
    FitLine(*S);
    // SetCell writes past the edit rule, so the fit stays and rows 1 and 2 keep their Y Fit. Row 3
    // has no X and therefore shows none.
    S->SetCell(Y, 3, ".5");
    EXPECT_EQ(CopyCellsText(*S, {X, 1, YFit, 3}), "1\t3\t3\r\n2\t5\t5\r\n\t.5\t\r\n");
}

TEST_F(ClipboardCopyTest, SelectionIsLimitedToDataCells) {
    auto S = MakeSeries(2, {{"1", "10"}, {"2", "20"}});
    // Headers, index column and rows past MaxIndex are never copied.
    EXPECT_EQ(CopyCellsText(*S, {0, 0, 7, 9}), "1\t10\t\r\n2\t20\t\r\n");
    // Opposite corners given in reverse select the same cells.
    EXPECT_EQ(CopyCellsText(*S, {Y, 2, X, 1}), "1\t10\r\n2\t20\r\n");
    // Both rows lie past MaxIndex, so nothing is left of the selection, not even an empty line.
    EXPECT_EQ(CopyCellsText(*S, {X, 3, Y, 4}), "");
    auto Empty = MakeSeries(0, {});
    EXPECT_EQ(CopyCellsText(*Empty, {X, 1, X, 1}), "");
}

// ---------------------------------------------------------------- cut

using ClipboardCutTest = test::CoreTest;

TEST_F(ClipboardCutTest, EmptiesTheCellsAndRefreshesThePoints) {
    auto S = MakeSeries(4, {{"1", "10"}, {"2", "20"}, {"3", "30"}});
    // Makes the points valid before the cut. The checks below then show that CutCells refreshes
    // them itself, as GridToData is not called again.
    S->GridToData();
    const CutResult R = CutCells(*S, {X, 2, Y, 3});
    EXPECT_EQ(R.Text, "2\t20\r\n3\t30\r\n");
    // The selection shrinks to the top left cell of what was cut.
    EXPECT_EQ(R.Selection, (GridRect{X, 2, X, 2}));
    EXPECT_TRUE(R.Redraw);
    EXPECT_EQ(GridRows(*S, 3), (Grid{{"1", "10", ""}, {"", "", ""}, {"", "", ""}}));
    EXPECT_TRUE(S->Points[0].Complete());
    EXPECT_FALSE(S->Points[1].XValid || S->Points[1].YValid);
    EXPECT_FALSE(S->Points[2].XValid || S->Points[2].YValid);
    EXPECT_EQ(Beeps, 0);
}

TEST_F(ClipboardCutTest, ClearsAPresentFit) {
    auto S = MakeSeries(4, {{"1", "3"}, {"2", "5"}, {"3", "7"}});
    FitLine(*S);
    // Removing a single fitted Y drops the whole fit: type, style, header and the Y Fit cells of
    // the untouched rows too.
    const CutResult R = CutCells(*S, {Y, 3, Y, 3});
    EXPECT_EQ(R.Text, "7\r\n");
    EXPECT_FALSE(S->FitPresent);
    EXPECT_EQ(S->FitObj.FitType, FitNone);
    EXPECT_EQ(S->Look.Style, StyleLine);
    EXPECT_EQ(S->Cell(YFit, 0), Series::YFitHeader(S->SeriesNumber));
    EXPECT_EQ(GridRows(*S, 3), (Grid{{"1", "3", ""}, {"2", "5", ""}, {"3", "", ""}}));
}

TEST_F(ClipboardCutTest, WithoutAFitKeepsTheStyle) {
    auto S = MakeSeries(2, {{"1", "3"}});
    S->Look.Style = StyleBar;
    S->FitObj.FitType = FitQuad; // chosen but never run: nothing to clear
    CutCells(*S, {X, 1, X, 1});
    EXPECT_EQ(S->Look.Style, StyleBar);
    EXPECT_EQ(S->FitObj.FitType, FitQuad);
}

TEST_F(ClipboardCutTest, PasteInAnotherSeriesRestoresTheNumbers) {
    // The texts are already in the form a cell displays, so a cut and a paste can be compared text
    // for text.
    auto From = MakeSeries(3, {{"-.25", "1.00000E-0009"}, {"1999999999", "-3.00000E+0010"}});
    const Grid Before = GridRows(*From, 2);
    const CutResult R = CutCells(*From, {X, 1, Y, 2});
    EXPECT_EQ(GridRows(*From, 2), (Grid{{"", "", ""}, {"", "", ""}}));
    auto To = MakeSeries(3, {});
    const PasteResult P = PasteCells(*To, X, 1, R.Text);
    EXPECT_EQ(P.CellsStored, 4);
    EXPECT_EQ(GridRows(*To, 2), Before);
}

// ---------------------------------------------------------------- paste

using ClipboardPasteTest = test::CoreTest;

TEST_F(ClipboardPasteTest, TokensAndSeparators) {
    struct Case {
        std::string Text;
        std::string X, Y; // expected cells of row 1, which held "9" and "8"
    };
    // A 9 or 8 in the result means the cell kept its old content. A run of number characters that
    // does not parse still uses up its column: "1-2 3" leaves X at 9 and puts 3 in Y. Letters are
    // skipped without using one up.
    const Case Cases[] = {
        {"3,5", "3", "5"},
        {"1.5e2 abc 7", "150", "7"},
        {"x=4 y=-2", "4", "-2"},
        {"- 5", "9", "5"},     // a sign alone is no number but takes X's place
        {"1 2 3 4", "1", "2"}, // further numbers of a line are ignored
        {"1;2\t", "1", "2"},
        {"E5 7", "5", "7"},          // a letter cannot start a number
        {"+.5 -0.25", ".5", "-.25"}, // read, then formatted as a cell shows it
        {"5. 6", "9", "6"},          // a number may not end in its point
        {"1e5e3 2", "9", "2"},
        {"1-2 3", "9", "3"},
        {"1e99999 4", "9", "4"}, // beyond the extended range
        {"2e9 1e-9", "2.00000E+0009", "1.00000E-0009"},
        {"abc", "9", "8"},
        {"", "9", "8"},
        {"\r\n", "9", "8"},
        {"\xC2\xB5"
         "7\xE2\x82\xAC"
         "6",
         "7", "6"}, // "µ7€6": any other character separates
    };
    for (const Case& C : Cases) {
        auto S = MakeSeries(3, {{"9", "8"}});
        PasteCells(*S, X, 1, C.Text);
        EXPECT_EQ(S->Cell(X, 1), C.X) << C.Text;
        EXPECT_EQ(S->Cell(Y, 1), C.Y) << C.Text;
    }
    EXPECT_EQ(Beeps, 0);
}

TEST_F(ClipboardPasteTest, StartColumnDecidesWhatIsStored) {
    struct Case {
        int Col;
        Grid Rows;
    };
    // Numbers are counted from the start of the line, not by column: pasted at Y, the line "4 5 6"
    // stores its 4. At Y Fit nothing is stored, yet EditingOff and Redraw are still set.
    const Case Cases[] = {
        {X, {{"1", "2", ""}, {"4", "5", ""}}},
        {Y, {{"", "1", ""}, {"", "4", ""}}},
        {YFit, {{"", "", ""}, {"", "", ""}}},
    };
    for (const Case& C : Cases) {
        auto S = MakeSeries(3, {});
        const PasteResult R = PasteCells(*S, C.Col, 1, "1 2 3\r\n4 5 6\r\n");
        EXPECT_EQ(GridRows(*S, 2), C.Rows) << C.Col;
        EXPECT_EQ(R.CellsStored, C.Col == X ? 4 : C.Col == Y ? 2 : 0);
        EXPECT_TRUE(R.EditingOff && R.Redraw);
    }
}

TEST_F(ClipboardPasteTest, LinesFillRowsAndLineEndsOfEveryKind) {
    struct Case {
        std::string Text;
        Grid Rows;
    };
    const Case Cases[] = {
        {"1\t10\r\n2\t20\r\n", {{"1", "10", ""}, {"2", "20", ""}, {"a", "b", ""}}},
        {"1 10\n2 20\n", {{"1", "10", ""}, {"2", "20", ""}, {"a", "b", ""}}},
        {"1 10\r2 20", {{"1", "10", ""}, {"2", "20", ""}, {"a", "b", ""}}},
        // an empty line passes over a row, which keeps its content
        {"1\r\n\r\n3", {{"1", "b", ""}, {"a", "b", ""}, {"3", "b", ""}}},
        // a line without a second number leaves Y alone
        {"1\r\nz 2 3\r\n", {{"1", "b", ""}, {"2", "3", ""}, {"a", "b", ""}}},
        // CR CR LF: two line ends
        {"1\r\r\n3", {{"1", "b", ""}, {"a", "b", ""}, {"3", "b", ""}}},
    };
    for (const Case& C : Cases) {
        // The cells hold letters, which no paste can store, so an untouched cell is easy to tell
        // from a written one.
        auto S = MakeSeries(3, {{"a", "b"}, {"a", "b"}, {"a", "b"}});
        PasteCells(*S, X, 1, C.Text);
        EXPECT_EQ(GridRows(*S, 3), C.Rows) << C.Text;
    }
}

TEST_F(ClipboardPasteTest, LinesPastTheLastRowGrowTheSeries) {
    std::string Ten;
    for (int I = 1; I <= 10; ++I)
        Ten += std::to_string(I) + "\t" + std::to_string(10 * I) + "\r\n";
    auto S = MakeSeries(5, {});
    const PasteResult R = PasteCells(*S, X, 3, Ten + "\r\n \r\n");
    EXPECT_EQ(R.CellsStored, 20);
    EXPECT_FALSE(R.RowLimitReached);
    // Rows 3..12 take the ten lines; the blank lines after them add nothing.
    ASSERT_EQ(S->MaxIndex, 12);
    EXPECT_EQ(GridRows(*S, 12)[2], (std::vector<std::string>{"1", "10", ""}));
    EXPECT_EQ(GridRows(*S, 12)[11], (std::vector<std::string>{"10", "100", ""}));
    S->GridToData();
    // Points has an entry for each grid row, including the empty rows 1 and 2; after Compact,
    // ValidCount covers just the ten pasted ones.
    EXPECT_EQ(S->Points.size(), 12u);
    S->Compact();
    EXPECT_EQ(S->ValidCount, 10);

    // A line with no number in reach of the column adds no row either.
    auto Last = MakeSeries(5, {});
    PasteCells(*Last, Y, 5, "1 2\r\nnothing here\r\n");
    EXPECT_EQ(Last->MaxIndex, 5);
    EXPECT_EQ(Last->Cell(Y, 5), "1");
}

TEST_F(ClipboardPasteTest, TheSeriesGrowsNoFurtherThanTheRowLimit) {
    auto S = MakeSeries(MaxDataRows - 1, {});
    const PasteResult R = PasteCells(*S, X, MaxDataRows - 1, "1 1\r\n2 2\r\n3 3\r\n4 4\r\n");
    EXPECT_TRUE(R.RowLimitReached);
    EXPECT_EQ(R.CellsStored, 4);
    EXPECT_EQ(S->MaxIndex, MaxDataRows);
    EXPECT_EQ(S->Cell(X, MaxDataRows), "2");
    EXPECT_EQ(RowLimitMessage(), "Sorry the number of rows is LIMITED to 1000000.");
}

TEST_F(ClipboardPasteTest, PastedNumbersKeepEveryDigit) {
    auto S = MakeSeries(2, {});
    PasteCells(*S, X, 1, "0.1 0.333333333333333333\r\n");
    // The cell text is rounded to 12 digits, but the full number is kept beside it, and GridToData
    // takes that one.
    EXPECT_EQ(S->Cell(Y, 1), ".333333333333");
    S->GridToData();
    EXPECT_EQ(S->Points[0].X, 0.1L);
    EXPECT_EQ(S->Points[0].Y, 0.333333333333333333L);
}

TEST_F(ClipboardPasteTest, CommasReadAsDecimalCommasOrThousandsSeparators) {
    struct Case {
        std::string Text;
        CommaReading Commas;
        long double X1, Y1, X2, Y2;
    };
    // In the third case "-1,234,567" would need two decimal points, so it is no number and X of
    // row 2 keeps its 9, while "1,000" reads as 1.
    const Case Cases[] = {
        {"0,5\t11,5\r\n6,7953\t-2,25e-3\r\n", CommaReading::Decimal, 0.5L, 11.5L, 6.7953L,
         -2.25e-3L},
        {"1,000\t2,500\r\n-1,234,567.25\t999\r\n", CommaReading::Thousands, 1000, 2500,
         -1234567.25L, 999},
        {"1,000\t2,500\r\n-1,234,567\t999\r\n", CommaReading::Decimal, 1, 2.5L, 9, 999},
        // The described rule: a comma separates, so the first two numbers
        // of each line are taken.
        {"0,5\t11,5\r\n6,7953\t-2,25\r\n", CommaReading::Separator, 0, 5, 6, 7953},
    };
    for (const Case& C : Cases) {
        auto S = MakeSeries(3, {{"9", "8"}, {"9", "8"}});
        PasteCells(*S, X, 1, C.Text, C.Commas);
        S->GridToData();
        // Every digit is kept: the values, not only their cell texts.
        EXPECT_EQ(S->Points[0].X, C.X1) << C.Text;
        EXPECT_EQ(S->Points[0].Y, C.Y1) << C.Text;
        EXPECT_EQ(S->Points[1].X, C.X2) << C.Text;
        EXPECT_EQ(S->Points[1].Y, C.Y2) << C.Text;
    }
    // "1.000.5" is no number: X keeps what it had.
    auto S = MakeSeries(3, {{"9", "8"}});
    // The unreadable first number spoils X alone; the 2 after it still goes to Y.
    PasteCells(*S, X, 1, "1,000,5\t2", CommaReading::Decimal);
    EXPECT_EQ(GridRows(*S, 1), (Grid{{"9", "2", ""}}));
}

TEST_F(ClipboardPasteTest, CountsTheColumnsThePasteLeavesOut) {
    struct Case {
        std::string Text;
        int Col;
        int LeftOut;
    };
    // The count is the numbers on the widest line less the columns filled from the start: two from
    // X, one from Y, none from Y Fit. Five numbers at X leave out 3.
    const Case Cases[] = {
        {"1\t2\r\n3\t4\r\n", X, 0},
        {"1\t2\t3\t4\r\n5\t6\t7\r\n", X, 2}, // the widest line counts
        {"1\t2\r\n5\t6\t7\r\n", X, 1},       // also when it is not the first
        {"1\t2\t3", Y, 2},                   // from Y one column is filled
        {"1\t2\t3", YFit, 3},                // from Y Fit none
        {"1\t2\tnote\t-\r\n", X, 0},         // no number, no column
        {"1,5\t2,5\t3,5", X, 1},             // read as Decimal below
        {"1 2 3 4 5", X, 3},
    };
    for (const Case& C : Cases) {
        auto S = MakeSeries(3, {});
        // The reading is chosen from the text first and changes the count: "1,5", "2,5" and "3,5"
        // are three decimals, but would be six numbers if commas separated.
        const CommaReading Commas = ReadPastedCommas(C.Text, DecimalSeparator::Point);
        EXPECT_EQ(PasteCells(*S, C.Col, 1, C.Text, Commas).ColumnsLeftOut, C.LeftOut) << C.Text;
    }
    EXPECT_EQ(ColumnsLeftOutMessage(1),
              "1 column was left out; Paste as Table takes every column.");
    EXPECT_EQ(ColumnsLeftOutMessage(3),
              "3 columns were left out; Paste as Table takes every column.");
}

TEST_F(ClipboardPasteTest, CurrentCellOutsideTheDataStoresNothing) {
    auto S = MakeSeries(2, {{"9", "8"}});
    // Column 0 is the index and column 4 lies past Y Fit. Row 3 is past MaxIndex: a paste grows
    // the series only when it starts on an existing row.
    const std::pair<int, int> Cells[] = {{0, 1}, {4, 1}, {X, 0}, {X, 3}, {X, -1}};
    for (const auto& [Col, Row] : Cells)
        EXPECT_EQ(PasteCells(*S, Col, Row, "1 2\r\n3 4").CellsStored, 0) << Col << "," << Row;
    EXPECT_EQ(GridRows(*S, 2), (Grid{{"9", "8", ""}, {"", "", ""}}));
}

TEST_F(ClipboardPasteTest, XIntoRowWithoutYFillsYFromTheFitAndKeepsIt) {
    auto S = MakeSeries(4, {{"1", "3"}, {"2", "5"}});
    FitLine(*S);
    // Y comes from the fit as 1 + 2 * 5 = 11. The new point lies on the line, so the fit may stay;
    // its own Y Fit cell remains empty.
    PasteCells(*S, X, 3, "5\r\n");
    EXPECT_EQ(GridRows(*S, 3), (Grid{{"1", "3", "3"}, {"2", "5", "5"}, {"5", "11", ""}}));
    EXPECT_TRUE(S->FitPresent);
    EXPECT_EQ(S->FitObj.FitType, FitLinear);
    EXPECT_EQ(S->Look.Style, StyleLineFit);
    EXPECT_EQ(S->EditValue, 5);
}

TEST_F(ClipboardPasteTest, XIntoRowWithYClearsTheFit) {
    auto S = MakeSeries(4, {{"1", "3"}, {"2", "5"}});
    FitLine(*S);
    // This X changes a point that already has a Y, so the fit no longer matches the data and is
    // dropped. Y keeps its 5 and is not computed anew.
    PasteCells(*S, X, 2, "4");
    EXPECT_EQ(GridRows(*S, 2), (Grid{{"1", "3", ""}, {"4", "5", ""}}));
    EXPECT_FALSE(S->FitPresent);
    EXPECT_EQ(S->FitObj.FitType, FitNone);
    EXPECT_EQ(S->Look.Style, StyleLine);
    EXPECT_EQ(S->Cell(YFit, 0), Series::YFitHeader(S->SeriesNumber));
}

TEST_F(ClipboardPasteTest, YClearsTheFitEvenAfterFillingFromIt) {
    auto S = MakeSeries(4, {{"1", "3"}, {"2", "5"}});
    FitLine(*S);
    // The 5 first fills Y with 11 and keeps the fit; the 6 then replaces that Y and clears it.
    PasteCells(*S, X, 3, "5 6");
    EXPECT_EQ(S->Cell(Y, 3), "6");
    EXPECT_FALSE(S->FitPresent);
}

TEST_F(ClipboardPasteTest, YIsFilledOnlyInsideTheDomain) {
    auto S = MakeSeries(5, {});
    // Type and coefficients alone are enough to fill Y; RunFit is not called here. X = 2 gives 2 *
    // 2^3 = 16, while -1 and 0 are outside the domain and leave Y empty.
    S->FitObj.FitType = FitPower; // Y = 2 X^3
    S->FitObj.Coef[0] = 2;
    S->FitObj.Coef[1] = 3;
    PasteCells(*S, X, 1, "2\r\n-1\r\n0\r\n1");
    EXPECT_EQ(GridRows(*S, 4),
              (Grid{{"2", "16", ""}, {"-1", "", ""}, {"0", "", ""}, {"1", "2", ""}}));
    EXPECT_TRUE(S->FitObj.InDomain); // from the last call
}

TEST_F(ClipboardPasteTest, FittedValueBeyondTheExtendedRangeIsNotWritten) {
    auto S = MakeSeries(2, {});
    S->FitObj.FitType = FitExponential; // Y = e^X
    S->FitObj.Coef[0] = 1;
    S->FitObj.Coef[1] = 1;
    // e^1000000 overflows, so Y stays empty although X is stored, and the next line is still
    // filled with e^1.
    PasteCells(*S, X, 1, "1e6\r\n1");
    EXPECT_EQ(S->Cell(X, 1), "1000000");
    EXPECT_EQ(S->Cell(Y, 1), "");
    EXPECT_EQ(S->Cell(Y, 2), "2.71828182846");
    // e^11355 is some 2.6E4931: an extended number, but none a cell can hold.
    PasteCells(*S, X, 1, "11355");
    EXPECT_EQ(S->Cell(X, 1), "11355");
    EXPECT_EQ(S->Cell(Y, 1), "");
}

TEST_F(ClipboardPasteTest, NumbersNoFileCouldGiveBackAreNotPasted) {
    // The largest cell text below the empty marker's threshold is 9.99999E+4930.
    auto S = MakeSeries(4, {});
    // 9.999995e4930 is refused because six digits would round it up to 1.00000E+4931, which cannot
    // be read back. The limit holds for positive numbers alone: -1e4931 is stored.
    PasteCells(*S, X, 1, "1e4931\t2\r\n9.99999e4930 3\r\n9.999995e4930 4\r\n-1e4931 5");
    EXPECT_EQ(GridRows(*S, 4), (Grid{{"", "2", ""},
                                     {"9.99999E+4930", "3", ""},
                                     {"", "4", ""},
                                     {"-1.00000E+4931", "5", ""}}));
    Extended Value = 0;
    EXPECT_TRUE(ParseCellNumber("9.99999E+4930", Value));
    EXPECT_FALSE(ParseCellNumber("1.00000E+4931", Value));
    EXPECT_FALSE(ParseCellNumber("1E5000", Value));
    EXPECT_FALSE(ParseCellNumber("x", Value));
}

TEST_F(ClipboardPasteTest, StoreCellNumberIsTheEditRule) {
    auto S = MakeSeries(3, {{"1", "3"}, {"2", "5"}});
    FitLine(*S);
    // X = 1.5 in a row without Y takes 1 + 2 * 1.5 = 4 from the fit and keeps it. The Y stored
    // next clears it, just as a paste would.
    StoreCellNumber(*S, X, 3, 1.5L);
    EXPECT_EQ(GridRows(*S, 3).back(), (std::vector<std::string>{"1.5", "4", ""}));
    EXPECT_TRUE(S->FitPresent);
    StoreCellNumber(*S, Y, 3, 2.0L / 3);
    EXPECT_EQ(S->Cell(Y, 3), ".666666666667");
    EXPECT_FALSE(S->FitPresent);
}

// ------------------------------------------------- long and hostile text

TEST_F(ClipboardPasteTest, TextIsCutAfter99998Characters) {
    // 7 characters a line: the cut falls after "123" of line 14286.
    const std::string Text = Repeat("12345\r\n", 20000);
    auto S = MakeSeries(20000, {});
    const PasteResult R = PasteCells(*S, X, 1, Text);
    // 14285 whole lines take 99,995 characters, and the next three are "123". That number is cut
    // in the middle, so it is dropped instead of being stored wrong.
    EXPECT_EQ(R.CellsStored, 14285);
    EXPECT_EQ(S->Cell(X, 14285), "12345");
    EXPECT_EQ(S->Cell(X, 14286), ""); // never 123
    EXPECT_EQ(S->Cell(X, 14287), "");

    // Characters, not bytes: 99 997 two-byte characters leave room for one more.
    const std::string Wide = Repeat("\xC2\xB5", 99997) + "7 8";
    auto W = MakeSeries(2, {});
    PasteCells(*W, X, 1, Wide);
    EXPECT_EQ(W->Cell(X, 1), "7");
    EXPECT_EQ(W->Cell(Y, 1), "");
    // So line ends far beyond the first 99 998 bytes still add rows.
    auto Tall = MakeSeries(1, {});
    // This text has 99,994 characters but 199,984 bytes, so a limit counted in bytes would lose
    // both line ends.
    PasteCells(*Tall, X, 1, Repeat("\xC2\xB5", 99990) + "\n1\n2");
    EXPECT_EQ(Tall->MaxIndex, 3);
    EXPECT_EQ(Tall->Cell(X, 3), "2");

    // A number that ends exactly at the cut is whole.
    auto E = MakeSeries(2, {});
    PasteCells(*E, X, 1, std::string(99997, ' ') + "6 5");
    EXPECT_EQ(E->Cell(X, 1), "6");
    EXPECT_EQ(E->Cell(Y, 1), "");
}

TEST_F(ClipboardPasteTest, VeryLongTokens) {
    auto S = MakeSeries(2, {{"9", "8"}});
    // All 99,998 digits are within the length limit; it is the size of the number that makes it
    // fail, so X keeps its 9.
    PasteCells(*S, X, 1, std::string(99998, '1')); // beyond the extended range
    EXPECT_EQ(S->Cell(X, 1), "9");
    // Leading zeros do not matter to the value. The run of signs is no number, so Y keeps its 8.
    PasteCells(*S, X, 1, std::string(99990, '0') + "5 " + std::string(5000, '-'));
    EXPECT_EQ(S->Cell(X, 1), "5");
    EXPECT_EQ(S->Cell(Y, 1), "8");
    // Too small a number becomes zero and is stored, unlike one that is too large, which is
    // refused.
    PasteCells(*S, X, 1, "." + std::string(99990, '0') + "1");
    EXPECT_EQ(S->Cell(X, 1), "0"); // below the smallest extended magnitude
}

TEST_F(ClipboardPasteTest, ManyLinesIntoALargeSeriesWithAFit) {
    // Every X lands beside a Y, so each asks to clear the fit: only the first
    // may cost a walk over the rows.
    const int Rows = 200000;
    auto S = MakeSeries(Rows, {{"1", "3"}, {"2", "5"}});
    FitLine(*S);
    for (int R = 3; R <= Rows; ++R)
        S->SetCell(Y, R, "1");
    const PasteResult P = PasteCells(*S, X, 1, Repeat("7\n", 60000));
    // At two characters a line, the limit of 99,998 characters leaves 49,999 of the 60,000 lines.
    EXPECT_EQ(P.CellsStored, 49999);
    EXPECT_EQ(S->Cell(X, 49999), "7");
    EXPECT_EQ(S->Cell(X, 50000), "");
    EXPECT_FALSE(S->FitPresent);
}

TEST_F(ClipboardPasteTest, JunkLeavesOnlyNumbersInTheGrid) {
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 Random(20240611);
    const std::string Alphabet = "0123456789+-.eE \t,;\r\nxZ\x01\x7F\xC3\xA9";
    for (int Round = 0; Round < 50; ++Round) {
        std::string Text(std::size_t(Random() % 3000), '\0');
        // Odd rounds use arbitrary bytes, including NUL and broken UTF-8. Even rounds draw on
        // number characters and separators, which produce far more near-numbers.
        for (char& C : Text)
            C = Round % 2 ? char(Random() % 256) : Alphabet[Random() % Alphabet.size()];
        auto S = MakeSeries(40, {});
        // With a fit set, a pasted X also fills an empty Y, so computed values go through the same
        // check as pasted ones.
        S->FitObj.FitType = FitLinear;
        S->FitObj.Coef = {1, 2, 0, 0, 0, 0, 0};
        PasteCells(*S, int(1 + Round % 3), int(1 + Round % 7), Text);
        for (int R = 1; R <= S->MaxIndex; ++R) {
            for (int Col : {X, Y, YFit}) {
                const std::string& Cell = S->Cell(Col, R);
                if (Cell.empty()) continue;
                Extended V = 0;
                ASSERT_TRUE(ParseNumber(Cell, V)) << Cell;
                // A filled cell must parse and format back to exactly its own text, which rules
                // out both junk and numbers in a form no cell would show.
                EXPECT_EQ(FormatCell(V), Cell);
            }
        }
    }
    EXPECT_EQ(Beeps, 0);
}

} // namespace
} // namespace tessel
