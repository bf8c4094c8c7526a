/*
 * Checks the worksheet math on a Series: the column, selection, X-and-Y, index, sort and switch
 * commands. Each grid test fills a small grid with cell texts, runs a command on it, then compares
 * the resulting texts and the flags and message of the returned outcome. Many tests first run a
 * linear fit, because changing data must normally clear the fit columns and restore the plain
 * style, while a floating point failure or a sort must leave the fit alone. The later tests go
 * through BeginMathCommand, which prepares the shared document constant, and then RunMathCommand,
 * in the order the window uses.
 */
#include "core/column_math.h"
#include "core/graph_settings.h"
#include "core/number_text.h"
#include "test_support.h"

#include <cfenv>
#include <string>
#include <vector>

namespace tessel {
namespace {

using test::GridRows;
using test::MakeSeries;
using test::Row;

class ColumnMathTest : public test::CoreTest {};

// Starts at row 1 because row 0 holds the column captions. The result has one entry per row up to
// MaxIndex, so an expected list must spell out its blank rows too.
std::vector<std::string> Column(const Series& S, int Col) {
    std::vector<std::string> Texts;
    for (int R = 1; R <= S.MaxIndex; ++R)
        Texts.push_back(S.Cell(Col, R));
    return Texts;
}

// A linear fit over the series' complete rows (which must come first, as
// the fit rewrites the grid in compacted order).
void AddFit(Series& S, std::int32_t Style = StyleLineFit) {
    // The fit type has to be set before RunFit, which reads the points from the grid and fills the
    // fit column.
    S.FitObj.FitType = FitLinear;
    S.FitObj.RunFit();
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller would go
    // on without a fit.
    ASSERT_TRUE(S.FitPresent);
    // The style is set to a fit variant so that clearing the fit has something to undo:
    // StyleLineFit must fall back to StyleLine, and StyleBarFit to StyleBar.
    S.Look.Style = Style;
}

void ExpectFitCleared(const Series& S) {
    EXPECT_FALSE(S.FitPresent);
    EXPECT_EQ(S.FitObj.FitType, FitNone);
    for (const std::string& Text : Column(S, Series::ColYFit))
        EXPECT_EQ(Text, "");
}

// The same nine operations in every engine, counted from the engine's first code.
struct OperationCase {
    // Added to the engine's first code, 1 for Y, 7 for X and 13 for Selection. Offset 4, the
    // power, is thus code 5, 11 or 17. The ranges overlap, so a code means nothing without its
    // engine: 7 is Y=10^Y but X=X+K.
    int Offset;
    const char* Before;
    Extended K;
    const char* After;
};

// Offsets 0 to 5 use K; the last three ignore it and carry 0 as filler. Rounding comes at offset
// 5, although the menu shows it as the ninth entry.
const OperationCase Operations[] = {
    {0, "2.5", 1.5L, "4"},
    {0, "-1", 1, "0"},
    {1, "2.5", 4, "-1.5"},
    {2, "2.5", 4, "10"},
    {2, "-3", 0, "0"},
    {3, "7", 2, "3.5"},
    {3, "1", 3, ".333333333333"},
    {4, "2", 10, "1024"},
    {4, "9", 0.5L, "3"},
    {4, "5", 0, "1"},
    {5, "2.27", 1, "2.3"},
    {5, "-2.27", 1, "-2.2"},
    {5, "123", -1, "120"},
    {6, "2", 0, "100"},
    {6, "-2", 0, ".01"},
    {6, "-5000", 0, "0"}, // underflows quietly to 0
    {7, "1000", 0, "3"},
    {7, ".001", 0, "-3"},
    {8, "4", 0, ".25"},
    {8, "-8", 0, "-.125"},
};

TEST_F(ColumnMathTest, EveryCodeOfEveryEngine) {
    for (const OperationCase& C : Operations) {
        for (MathEngine Engine : {MathEngine::Y, MathEngine::X, MathEngine::Selection}) {
            const std::int32_t Code = (Engine == MathEngine::Y   ? 1
                                       : Engine == MathEngine::X ? 7
                                                                 : 13) +
                                      C.Offset;
            SCOPED_TRACE(std::to_string(int(Engine)) + " code " + std::to_string(Code) + " on " +
                         C.Before);
            // Row 1 has the same text in both columns, so a write to the wrong column shows up.
            // Row 2 must stay empty, and row 3 holds positive numbers for which none of the
            // operations is undefined.
            auto S = MakeSeries(3, {{C.Before, C.Before}, {"", ""}, {"7", "8"}});
            MathOutcome Out;
            int Col = Series::ColX;
            if (Engine == MathEngine::Selection) {
                Col = Series::ColY;
                // The range is given as column, row, column, row, so this selects the single cell
                // in column 2, row 1.
                Out = RunSelectionEngine(*S, Code, C.K, {2, 1, 2, 1}, 2);
            } else {
                Col = Engine == MathEngine::X ? Series::ColX : Series::ColY;
                Out = RunColumnEngine(*S, Engine, Code, C.K);
            }
            const int Other = Col == Series::ColX ? Series::ColY : Series::ColX;
            EXPECT_EQ(S->Cell(Col, 1), C.After);
            EXPECT_EQ(S->Cell(Other, 1), C.Before);
            EXPECT_EQ(S->Cell(Col, 2), "");
            EXPECT_EQ(Out.MessageKind, MathMessageKind::None);
            EXPECT_FALSE(Out.Beep);
            EXPECT_TRUE(Out.Redraw);
            EXPECT_EQ(UsesConstant(Engine, Code), C.Offset < 6);
        }
    }
    // An engine reports a beep through its outcome and must not sound one itself.
    EXPECT_EQ(Beeps, 0);
}

TEST_F(ColumnMathTest, ColumnEngineSkipsEmptyAndNonNumericCells) {
    auto S = MakeSeries(4, {{"1", "5"}, {"2", ""}, {"3", "abc"}, {"", "-1"}});
    const MathOutcome Out = RunColumnEngine(*S, MathEngine::Y, 1, 1);
    EXPECT_EQ(Column(*S, Series::ColY), (std::vector<std::string>{"6", "", "abc", "0"}));
    EXPECT_EQ(Column(*S, Series::ColX), (std::vector<std::string>{"1", "2", "3", ""}));
    // A CellRef is column first, then row. Skipped cells are not listed, so rows 2 and 3 are
    // absent although the engine passed over them.
    EXPECT_EQ(Out.CellsWritten, (std::vector<CellRef>{{2, 1}, {2, 4}}));
}

TEST_F(ColumnMathTest, UndefinedCellsKeepTheirValueAndGiveOneMessage) {
    struct Case {
        std::int32_t Code;
        Extended K;
        std::vector<Row> Rows;
        std::vector<std::string> After;
    };
    // An undefined cell keeps its value but is still written back formatted, so 1.50 divided by 0
    // becomes 1.5 and 0.0 under 1/Y becomes 0. The run then goes on: in the last case row 2 still
    // turns 4 into .25 between two undefined cells.
    const Case Cases[] = {
        {4, 0, {{"1", "1.50"}, {"2", "-4"}, {"3", "0"}}, {"1.5", "-4", "0"}},
        {8, 0, {{"1", "100"}, {"2", "0"}, {"3", "-5"}, {"4", ""}}, {"2", "0", "-5", ""}},
        {9, 0, {{"1", "0.0"}, {"2", "4"}, {"3", "0"}}, {"0", ".25", "0"}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Code);
        auto S = MakeSeries(int(C.Rows.size()), C.Rows);
        AddFit(*S);
        S->SetCell(Series::ColY, 1, C.Rows[0].Y); // the fit wrote it back formatted
        const MathOutcome Out = RunColumnEngine(*S, MathEngine::Y, C.Code, C.K);
        EXPECT_EQ(Column(*S, Series::ColY), C.After);
        EXPECT_EQ(Out.MessageKind, MathMessageKind::Undefined);
        EXPECT_EQ(Out.Message, "Undefined math operation.  Some cells may be incorrect.");
        EXPECT_TRUE(Out.Beep);
        EXPECT_TRUE(Out.FitCleared);
        EXPECT_TRUE(Out.Redraw);
        ExpectFitCleared(*S);
        EXPECT_EQ(S->Look.Style, StyleLine);
    }
    EXPECT_EQ(Beeps, 0); // the window beeps, before its message box
}

TEST_F(ColumnMathTest, RoundToPlaces) {
    struct Case {
        Extended V, K;
        const char* Text;
    };
    // The results follow from scaling by 10^K, adding a half and cutting toward zero, for negative
    // values as well: -2.27 with K = 1 gives -22.7, then -22.2, then -22, hence -2.2. K itself is
    // cut toward zero first, so 1.9 acts as 1 and -0.9 as 0; with K = -1, 2.25 would have ended as
    // 0 instead of 2.
    const Case Cases[] = {
        {2.27L, 1, "2.3"},     {-2.27L, 1, "-2.2"},
        {2.5L, 0, "3"},        {2.4L, 0, "2"},
        {-2.5L, 0, "-2"},      {-2.7L, 0, "-2"},
        {123, -1, "120"},      {125, -1, "130"},
        {1234.5L, -2, "1200"}, {2.5L, 0.9L, "3"},
        {2.25L, -0.9L, "2"},   {3.14159L, 1.9L, "3.1"},
        {0.125L, 2, ".13"},    {2.0625L, 3, "2.063"},
        {-125, -1, "-120"},    {1E20L, 3, "1.00000E+0020"},
        {0, 3, "0"},           {1.5L, 3, "1.5"},
        {-0.5L, 0, "0"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(FormatCell(RoundToPlaces(C.V, C.K)), C.Text);
    }
    // Y=Round(Y) rounds to the document's constant, which the window passes.
    Doc().ConstantK = 1;
    auto S = MakeSeries(1, {{"1", "2.27"}});
    // Code 6 is the Y engine's first code 1 plus offset 5, the rounding.
    RunMathCommand(*S, {MathCommandKind::Y, 6}, Doc().ConstantK, {}, 1);
    EXPECT_EQ(S->Cell(Series::ColY, 1), "2.3");
}

TEST_F(ColumnMathTest, FloatingPointFailureStopsAtTheFailingCell) {
    struct Case {
        std::int32_t Code;
        Extended K;
        std::vector<std::string> Before;
        std::vector<std::string> After;
        const char* Message;
    };
    // A power fails for a negative base even when K is 2, and for a base of 0 even when K is 0. In
    // the rounding case the scale 10^5000 overflows before any cell is changed. The cell limit
    // cases come to 50 * 1E4930 = 5E4931 and 10^4931. Literals such as 1E4000L need a long double
    // with a far wider range than double.
    const Case Cases[] = {
        {5, 2, {"2", "3", "-1", "4"}, {"4", "9", "-1", "4"}, "Invalid floating point operation"},
        {5, 2, {"2", "", "0", "3"}, {"4", "", "0", "3"}, "Floating point division by zero"},
        {5, 0, {"0", "2", "3", "4"}, {"0", "2", "3", "4"}, "Floating point division by zero"},
        {7, 0, {"1", "5000", "2", "3"}, {"10", "5000", "2", "3"}, "Floating point overflow"},
        {3,
         1E4000L,
         {"1", "1E1000", "2", "abc"},
         {"1.00000E+4000", "1E1000", "2", "abc"},
         "Floating point overflow"},
        {6, 5000, {"1", "2", "3", "4"}, {"1", "2", "3", "4"}, "Floating point overflow"},
        // Beyond what a cell can hold, though not beyond the extended range:
        // a file would give it back as an empty value.
        {3, 50, {"2", "1E4930", "3", "4"}, {"100", "1E4930", "3", "4"}, "Floating point overflow"},
        {7, 0, {"1", "4931", "2", "3"}, {"10", "4931", "2", "3"}, "Floating point overflow"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Message);
        // Only column Y is filled, so the engine must work on rows that have no X value.
        auto S = MakeSeries(4, {});
        for (int R = 1; R <= 4; ++R)
            S->SetCell(Series::ColY, R, C.Before[std::size_t(R - 1)]);
        const MathOutcome Out = RunColumnEngine(*S, MathEngine::Y, C.Code, C.K);
        // There is no rollback: cells above the failing one keep their new values, while the
        // failing cell and those below keep their old text.
        EXPECT_EQ(Column(*S, Series::ColY), C.After);
        EXPECT_EQ(Out.MessageKind, MathMessageKind::FloatingPoint);
        EXPECT_EQ(Out.Message, C.Message);
        // Unlike an undefined operation, a floating point failure asks for neither a beep nor a
        // redraw.
        EXPECT_FALSE(Out.Beep);
        EXPECT_FALSE(Out.Redraw);
    }
    // Floating point exception flags are sticky. The engine has to clear those it raised, or a
    // later test of the flags would see an old failure.
    EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID));
}

TEST_F(ColumnMathTest, FailureStopsWithoutClearingTheFit) {
    auto S = MakeSeries(3, {{"1", "1"}, {"2", "-1"}, {"3", "5"}});
    AddFit(*S);
    MathOutcome Out = RunColumnEngine(*S, MathEngine::Y, 5, 2);
    EXPECT_EQ(Column(*S, Series::ColY), (std::vector<std::string>{"1", "-1", "5"}));
    EXPECT_EQ(Out.Message, "Invalid floating point operation");
    // Row 1 was computed as 1^2 = 1 and counts as written although its text is the same. Even with
    // a cell written, the failure skips the step that clears the fit.
    EXPECT_EQ(Out.CellsWritten.size(), 1u);
    EXPECT_FALSE(Out.FitCleared);
    EXPECT_FALSE(Out.Redraw);
    EXPECT_TRUE(S->FitPresent);

    // Failing at the very first cell changes nothing, so the fit stays.
    auto T = MakeSeries(2, {{"1", "1"}, {"2", "3"}});
    AddFit(*T);
    T->SetCell(Series::ColX, 1, "-1");
    // Code 11 is 7 + 4, the power on X. The -1 was put in after the fit, so the fit itself ran on
    // ordinary points.
    Out = RunColumnEngine(*T, MathEngine::X, 11, 2);
    EXPECT_EQ(Out.Message, "Invalid floating point operation");
    EXPECT_TRUE(Out.CellsWritten.empty());
    EXPECT_FALSE(Out.FitCleared);
    EXPECT_FALSE(Out.Redraw);
    EXPECT_TRUE(T->FitPresent);
}

TEST_F(ColumnMathTest, ColumnEngineClearsTheFit) {
    auto S = MakeSeries(3, {{"1", "3"}, {"2", "5"}, {"3", "7"}});
    AddFit(*S, StyleBarFit);
    const MathOutcome Out = RunColumnEngine(*S, MathEngine::X, 7, 1);
    EXPECT_EQ(Column(*S, Series::ColX), (std::vector<std::string>{"2", "3", "4"}));
    EXPECT_TRUE(Out.FitCleared);
    ExpectFitCleared(*S);
    EXPECT_EQ(S->Look.Style, StyleBar);
    // Clearing the fit empties the column's values but must leave its caption in row 0.
    EXPECT_EQ(S->Cell(3, 0), "          Y1 Fit");
}

TEST_F(ColumnMathTest, SelectionRunsRowByRowOverDataCellsOnly) {
    auto S = MakeSeries(4, {{"1", "2"}, {"3", "4"}, {"5", "6"}, {"7", "8"}});
    // Fit cells are set by hand in rows 2 and 3, which shows that a selection can change column 3
    // as well. Row 1 of that column stays empty and must be skipped.
    S->SetCell(Series::ColYFit, 2, "10");
    S->SetCell(Series::ColYFit, 3, "20");
    // Reversed corners reaching into the fixed row and column.
    const MathOutcome Out = RunSelectionEngine(*S, 15, 10, {3, 3, 0, 0}, 1);
    EXPECT_EQ(GridRows(*S, 4),
              (std::vector<std::vector<std::string>>{
                  {"10", "20", ""}, {"30", "40", "100"}, {"50", "60", "200"}, {"7", "8", ""}}));
    // The order is part of the check: all columns of a row come before the next row. Cell 3,1 is
    // missing because it is empty, and row 4 lies outside the range.
    EXPECT_EQ(
        Out.CellsWritten,
        (std::vector<CellRef>{{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}));
    // The row label reads as a number, so it would become 10 if the range were not cut back to the
    // data cells.
    EXPECT_EQ(S->Cell(0, 1), "      1");
    EXPECT_EQ(S->Cell(1, 0), "             X1");
}

TEST_F(ColumnMathTest, SelectionStopsAtFailingCellInGridOrder) {
    auto S = MakeSeries(2, {{"2", "-1"}, {"3", "4"}});
    // Going row by row, 2 becomes 4 and then -1 fails, so row 2 is never reached. Going down the
    // columns instead would have turned 3 into 9 before the failure.
    const MathOutcome Out = RunSelectionEngine(*S, 17, 2, {1, 1, 2, 2}, 1);
    EXPECT_EQ(GridRows(*S, 2),
              (std::vector<std::vector<std::string>>{{"4", "-1", ""}, {"3", "4", ""}}));
    EXPECT_EQ(Out.Message, "Invalid floating point operation");
}

TEST_F(ColumnMathTest, SelectionFromTheYFitColumnChangesNoCell) {
    auto S = MakeSeries(2, {{"1", "3"}, {"2", "5"}});
    AddFit(*S);
    // Taken after AddFit, because the fit rewrites the grid and may format the texts anew.
    const auto Before = Column(*S, Series::ColY);
    const MathCommand Add{MathCommandKind::Selection, 13};
    EXPECT_TRUE(AsksConstant(Add)); // the dialog is still shown first
    // The range covers columns 2 and 3 in both rows, and their cells hold numbers, yet with 3 as
    // the last argument none may change. The fit is still cleared and a redraw requested.
    const MathOutcome Out = RunMathCommand(*S, Add, 1, {2, 1, 3, 2}, 3);
    EXPECT_TRUE(Out.CellsWritten.empty());
    EXPECT_EQ(Column(*S, Series::ColY), Before);
    EXPECT_EQ(Column(*S, Series::ColX), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(Out.FitCleared);
    EXPECT_TRUE(Out.Redraw);
    ExpectFitCleared(*S);
}

TEST_F(ColumnMathTest, XAndYWithEmptyValuesAsZero) {
    const std::vector<Row> Rows = {{"3", ""},  {"", "5"},  {"6", "2"},
                                   {"6", "0"}, {"0", "4"}, {"", ""}};
    // One list per entry: X+Y, X-Y, X*Y, X/Y and Y/X. An empty Y counts as 0, but a row without X
    // is left alone, which is why X-Y keeps 5 in row 2 and does not give -5. A division by zero
    // keeps the old Y, so X/Y leaves row 1 empty and Y/X leaves 4 in row 5.
    const std::vector<std::string> Expected[] = {
        {"3", "5", "8", "6", "4", ""},
        {"3", "5", "4", "6", "-4", ""},
        {"0", "5", "12", "0", "0", ""},
        {"", "5", "3", "0", "0", ""},
        {"0", "5", ".333333333333", "0", "4", ""},
    };
    for (std::int32_t Entry = 1; Entry <= 5; ++Entry) {
        SCOPED_TRACE(Entry);
        auto S = MakeSeries(6, Rows);
        const MathOutcome Out = RunXAndY(*S, Entry);
        EXPECT_EQ(Column(*S, Series::ColY), Expected[Entry - 1]);
        EXPECT_EQ(Column(*S, Series::ColX), (std::vector<std::string>{"3", "", "6", "6", "0", ""}));
        // Divisions by zero in entries 4 and 5 pass without a message, unlike the undefined
        // operations of the column engine.
        EXPECT_EQ(Out.MessageKind, MathMessageKind::None);
        EXPECT_TRUE(Out.GridRewritten);
    }
    EXPECT_EQ(Beeps, 0);
}

TEST_F(ColumnMathTest, XAndYClearsTheFitAndRedraws) {
    auto S = MakeSeries(3, {{"1", "3"}, {"2", "5"}, {"3", "8"}});
    AddFit(*S);
    MathOutcome Out = RunXAndY(*S, 1);
    EXPECT_EQ(Column(*S, Series::ColY), (std::vector<std::string>{"4", "7", "11"}));
    EXPECT_EQ(Column(*S, Series::ColYFit), (std::vector<std::string>{"", "", ""}));
    EXPECT_TRUE(Out.FitCleared);
    EXPECT_TRUE(Out.Redraw);
    EXPECT_FALSE(S->FitPresent);
    EXPECT_EQ(S->FitObj.FitType, FitNone);

    // Y = Y / X with no usable X changes no value, and still ends as every
    // other Math command does.
    auto T = MakeSeries(3, {{"1", "3"}, {"2", "5"}, {"3", "8"}});
    AddFit(*T);
    // Row 1 would divide by 0 and the other rows have no X at all. The cells are changed after the
    // fit, which needs complete rows.
    for (int R = 1; R <= 3; ++R)
        T->SetCell(Series::ColX, R, R == 1 ? "0" : "");
    Out = RunXAndY(*T, 5);
    EXPECT_EQ(Column(*T, Series::ColY), (std::vector<std::string>{"3", "5", "8"}));
    EXPECT_TRUE(Out.FitCleared);
    EXPECT_TRUE(Out.Redraw);
}

TEST_F(ColumnMathTest, XAndYOverflowLeavesTheGridAlone) {
    // Beyond the extended range, and beyond what a cell can hold (5E4931).
    for (const char* Big : {"1E4000", "5E2465"}) {
        SCOPED_TRACE(Big);
        auto S = MakeSeries(3, {{"2", "3"}, {"1E2466", Big}, {"4", "5"}});
        const auto Before = GridRows(*S, 3);
        // Row 2 overflows: 1E2466 times 1E4000 is 1E6466, and times 5E2465 it is 5E4931.
        const MathOutcome Out = RunXAndY(*S, 3);
        EXPECT_EQ(Out.MessageKind, MathMessageKind::FloatingPoint);
        EXPECT_EQ(Out.Message, "Floating point overflow");
        EXPECT_FALSE(Out.GridRewritten);
        // In contrast to the column engine this is all or nothing: row 1 must not show 2 * 3 = 6.
        EXPECT_EQ(GridRows(*S, 3), Before);
        // Reading the grid back into the points must give the old Y of 3 as well, so no computed
        // value may survive behind the cells.
        S->GridToData();
        EXPECT_EQ(S->Points[0].Y, 3);
    }
}

TEST_F(ColumnMathTest, IndexFillsEmptyCellsUpToK) {
    struct Case {
        int Col;
        Extended K;
        std::vector<std::string> After;
    };
    // An empty cell in a row up to K receives its row number; 7 and 9 are kept. K is cut to a
    // whole number, so 5.9 acts as 5, and is limited to the 10 rows. Zero or a negative K fills
    // nothing, and 1E4000 must be limited before it can serve as a row number.
    const Case Cases[] = {
        {1, 5, {"1", "7", "3", "9", "5", "", "", "", "", ""}},
        {1, 5.9L, {"1", "7", "3", "9", "5", "", "", "", "", ""}},
        {1, 25, {"1", "7", "3", "9", "5", "6", "7", "8", "9", "10"}},
        {1, 0, {"", "7", "", "9", "", "", "", "", "", ""}},
        {1, -3, {"", "7", "", "9", "", "", "", "", "", ""}},
        {1, 1E4000L, {"1", "7", "3", "9", "5", "6", "7", "8", "9", "10"}},
        {2, 2, {"1", "2", "", "", "", "", "", "", "", ""}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Col) + " " + std::to_string(double(C.K)));
        auto S = MakeSeries(10, {{"", ""}, {"7", ""}, {"", ""}, {"9", ""}});
        const MathOutcome Out = RunIndex(*S, C.Col, C.K);
        EXPECT_EQ(Column(*S, C.Col), C.After);
        EXPECT_TRUE(Out.Redraw);
        EXPECT_TRUE(Out.GridRewritten);
    }
}

TEST_F(ColumnMathTest, IndexThatFillsNothingStillClearsTheFit) {
    auto S = MakeSeries(3, {{"1", "3"}, {"2", "5"}});
    AddFit(*S);
    const MathOutcome Out = RunIndex(*S, Series::ColY, 0);
    EXPECT_TRUE(Out.FitCleared);
    ExpectFitCleared(*S);
    EXPECT_EQ(Column(*S, Series::ColY), (std::vector<std::string>{"3", "5", ""}));
}

TEST_F(ColumnMathTest, IndexProposesMaxIndexBeforeTheDialog) {
    auto S = MakeSeries(12, {});
    Doc().ConstantK = 2.5L;
    BeginMathCommand(*S, {MathCommandKind::IndexX, 19});
    // The proposal is MaxIndex, here 12, and it replaces the 2.5 set above. Other commands leave
    // the constant as it is, as the power on X below shows with 3.
    EXPECT_EQ(Doc().ConstantK, 12); // and stays so when the dialog is cancelled
    EXPECT_EQ(Doc().MathOp, 19);
    EXPECT_EQ(MathOpText(Doc().MathOp), "Index X: 1=>K");
    BeginMathCommand(*S, {MathCommandKind::IndexY, 20});
    EXPECT_EQ(Doc().MathOp, 20);

    Doc().ConstantK = 3;
    BeginMathCommand(*S, {MathCommandKind::X, 11});
    EXPECT_EQ(Doc().MathOp, 11);
    EXPECT_EQ(Doc().ConstantK, 3);
    EXPECT_EQ(MathOpText(Doc().MathOp), "X = X^K");
    EXPECT_EQ(MathOpText(17), "Select = Select ^ K");
    EXPECT_EQ(MathOpText(21), "");
}

TEST_F(ColumnMathTest, SortKeepsCompletePointsWithTheirFit) {
    auto S = MakeSeries(4, {{"3", "30"}, {"1", ""}, {"2", "20"}, {"", "5"}});
    MathOutcome Out = RunSortX(*S, SortDirection::Ascending);
    // The incomplete rows follow the sorted points, in their row order.
    EXPECT_EQ(GridRows(*S, 4),
              (std::vector<std::vector<std::string>>{
                  {"2", "20", ""}, {"3", "30", ""}, {"1", "", ""}, {"", "5", ""}}));
    EXPECT_FALSE(Out.Redraw);

    // Two points share X = 2, with Y = 6 entered before Y = 4, and the sorted result expects them
    // in that same order.
    auto T = MakeSeries(4, {{"1", "3"}, {"3", "7"}, {"2", "6"}, {"2", "4"}});
    AddFit(*T);
    // Finds a point's fit value by its Y text, since sorting changes row numbers. The Y values are
    // distinct, so the first match is the right one.
    const auto FitOf = [&](const std::string& Y) {
        for (int R = 1; R <= 4; ++R)
            if (T->Cell(Series::ColY, R) == Y) return T->Cell(Series::ColYFit, R);
        return std::string("missing");
    };
    const std::string Fit7 = FitOf("7"), Fit3 = FitOf("3");
    Out = RunSortX(*T, SortDirection::Descending);
    EXPECT_EQ(Column(*T, Series::ColX), (std::vector<std::string>{"3", "2", "2", "1"}));
    EXPECT_EQ(Column(*T, Series::ColY), (std::vector<std::string>{"7", "6", "4", "3"}));
    EXPECT_EQ(T->Cell(Series::ColYFit, 1), Fit7);
    EXPECT_EQ(T->Cell(Series::ColYFit, 4), Fit3);
    EXPECT_TRUE(T->FitPresent);
    EXPECT_FALSE(Out.FitCleared);
    EXPECT_FALSE(Out.Redraw);
}

TEST_F(ColumnMathTest, SwitchExchangesValuesAndPresence) {
    auto S = MakeSeries(6, {{"1", "2.5"}, {"2", "3"}, {"3", "5"}});
    AddFit(*S);
    // These half-filled rows are added after the fit. The switch must move the gap along with the
    // value: row 4 ends with only a Y, row 6 with only an X.
    S->SetCell(Series::ColX, 4, "4");
    S->SetCell(Series::ColY, 6, "-7");
    const MathOutcome Out = RunSwitchXY(*S);
    EXPECT_EQ(GridRows(*S, 6), (std::vector<std::vector<std::string>>{{"2.5", "1", ""},
                                                                      {"3", "2", ""},
                                                                      {"5", "3", ""},
                                                                      {"", "4", ""},
                                                                      {"", "", ""},
                                                                      {"-7", "", ""}}));
    ExpectFitCleared(*S);
    EXPECT_TRUE(Out.FitCleared);
    EXPECT_TRUE(Out.Redraw);
}

// Every menu entry, run as the window runs it, on the value 100 with K = 2.
TEST_F(ColumnMathTest, MenuEntriesRunTheirOperations) {
    struct Expect {
        const char* Caption;
        const char* After;
    };
    // Rows are matched to the submenu entries by position, so a new entry needs a row at the same
    // place. In the last five, X is 4 and Y is 100 and K plays no part: X/Y gives .04 and Y/X
    // gives 25.
    const Expect Results[] = {
        {"&1  S=S+K", "102"},     {"&2  S=S-K", "98"},     {"&3  S=S*K", "200"},
        {"&4  S=S/K", "50"},      {"&5  S=S^K", "10000"},  {"&6  S=10^S", "1.00000E+0100"},
        {"&7  S=Log10(S)", "2"},  {"&8  S=1/S", ".01"},    {"&9  S=Round(S)", "100"},
        {"&1   X=X+K", "102"},    {"&2   X=X-K", "98"},    {"&3   X=X*K", "200"},
        {"&4   X=X/K", "50"},     {"&5   X=X^K", "10000"}, {"&6   X=10^X", "1.00000E+0100"},
        {"&7   X=Log10(X)", "2"}, {"&8   X=1/X", ".01"},   {"&9   X=Round(X)", "100"},
        {"&1   Y=Y+K", "102"},    {"&2   Y=Y-K", "98"},    {"&3   Y=Y*K", "200"},
        {"&4   Y=Y/K", "50"},     {"&5   Y=Y^K", "10000"}, {"&6   Y=10^Y", "1.00000E+0100"},
        {"&7   Y=Log10(Y)", "2"}, {"&8   Y=1/Y", ".01"},   {"&9   Y=Round(Y)", "100"},
        {"&1   Y=X+Y", "104"},    {"&2   Y=X-Y", "-96"},   {"&3   Y=X*Y", "400"},
        {"&4   Y=X/Y", ".04"},    {"&5   Y=Y/X", "25"},
    };
    const std::vector<std::string_view> Submenus = {"Operate on &Selection", "Operate on &X",
                                                    "Operate on &Y", "&Operate on X && Y"};
    const std::vector<std::string_view> Commands = {
        "&Index X...", "I&ndex Y...", "Sort X &Ascending", "Sort X &Descending", "S&witch X && Y"};
    std::vector<std::string_view> TopCaptions, Leaves;
    for (const MathMenuItem& Top : MathMenu()) {
        TopCaptions.push_back(Top.Caption);
        for (const MathMenuItem& Item : Top.Submenu) {
            SCOPED_TRACE(std::string(Item.Caption));
            Leaves.push_back(Item.Caption);
            const std::string_view C = Item.Caption;
            // Round is tested separately because it uses the constant without showing a K in its
            // caption.
            const bool NeedsK = C.find('K') != C.npos || C.find("Round") != C.npos;
            EXPECT_EQ(AsksConstant(Item.Command), NeedsK);
            // X = 4 beside Y = 100 for the X-and-Y entries, X = 100 otherwise.
            const bool OnX = Item.Command.Kind == MathCommandKind::X;
            auto S = MakeSeries(2, {{OnX ? "100" : "4", OnX ? "4" : "100"}});
            BeginMathCommand(*S, Item.Command);
            // The range points at Y in row 1, which holds 100 for the selection entries.
            RunMathCommand(*S, Item.Command, 2, {2, 1, 2, 1}, 2);
            EXPECT_EQ(S->Cell(OnX ? Series::ColX : Series::ColY, 1),
                      Results[Leaves.size() - 1].After);
            EXPECT_EQ(C, Results[Leaves.size() - 1].Caption);
        }
    }
    EXPECT_EQ(Leaves.size(), std::size(Results));
    std::vector<std::string_view> Expected = Submenus;
    Expected.insert(Expected.end(), Commands.begin(), Commands.end());
    EXPECT_EQ(TopCaptions, Expected);
}

TEST_F(ColumnMathTest, TopLevelMenuCommandsDispatch) {
    const auto Top = MathMenu();
    // An unknown caption records a failure but does not stop the test, which goes on with a
    // default command.
    const auto Find = [&](std::string_view Caption) {
        for (const MathMenuItem& Item : Top)
            if (Item.Caption == Caption) return Item.Command;
        ADD_FAILURE() << Caption;
        return MathCommand{};
    };
    auto S = MakeSeries(3, {{"", "5"}, {"3", ""}, {"1", "2"}});
    EXPECT_TRUE(AsksConstant(Find("&Index X...")));
    BeginMathCommand(*S, Find("&Index X..."));
    // The constant is read after BeginMathCommand has set it to MaxIndex, here 3, so the one empty
    // X cell, in row 1, is filled with 1.
    RunMathCommand(*S, Find("&Index X..."), Doc().ConstantK, {}, 1);
    EXPECT_EQ(Column(*S, Series::ColX), (std::vector<std::string>{"1", "3", "1"}));
    BeginMathCommand(*S, Find("I&ndex Y..."));
    RunMathCommand(*S, Find("I&ndex Y..."), Doc().ConstantK, {}, 1);
    EXPECT_EQ(Column(*S, Series::ColY), (std::vector<std::string>{"5", "2", "2"}));
    EXPECT_FALSE(AsksConstant(Find("Sort X &Descending")));
    RunMathCommand(*S, Find("Sort X &Descending"), 0, {}, 1);
    // The points are now (3,2), (1,5) and (1,2); the two with X = 1 keep their order in both
    // sorts.
    EXPECT_EQ(Column(*S, Series::ColX), (std::vector<std::string>{"3", "1", "1"}));
    EXPECT_EQ(Column(*S, Series::ColY), (std::vector<std::string>{"2", "5", "2"}));
    RunMathCommand(*S, Find("Sort X &Ascending"), 0, {}, 1);
    EXPECT_EQ(Column(*S, Series::ColY), (std::vector<std::string>{"5", "2", "2"}));
    RunMathCommand(*S, Find("S&witch X && Y"), 0, {}, 1);
    EXPECT_EQ(Column(*S, Series::ColX), (std::vector<std::string>{"5", "2", "2"}));
    EXPECT_EQ(Column(*S, Series::ColY), (std::vector<std::string>{"1", "1", "3"}));
}

} // namespace
} // namespace tessel
