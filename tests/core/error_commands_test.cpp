/*
 * Exercises the commands that add, scale and remove the error columns of a series, and the saving
 * of such columns in a graph file. The tests look at the edges: results too large for a cell,
 * empty sides of asymmetric errors, a fit that may depend on the errors, and a cell holding text
 * that is not a valid error. Results are read back mostly as cell texts, so an empty cell shows as
 * an empty string.
 */
#include "core/document.h"
#include "core/error_commands.h"
#include "core/graph_file.h"
#include "core/series.h"
#include "test_support.h"

#include <string>
#include <vector>

namespace tessel {
namespace {

using test::MakeSeries;

class ErrorCommandsTest : public test::CoreTest {};

std::vector<std::string> Column(const Series& S, ColumnKind Kind) {
    std::vector<std::string> Texts;
    for (int Row = 1; Row <= S.MaxIndex; ++Row)
        Texts.push_back(S.DataCell(S.ColumnOf(Kind), Row));
    return Texts;
}

// 1e10 percent is a factor of 1e8. Row 1 would need 1e4938, beyond the largest extended number of
// about 1.19e4932, and stays empty; row 2 gives 4e8, positive although Y is -4; row 3 gives
// 1e-4932. The command returns the 2 rows filled.
TEST_F(ErrorCommandsTest, AFillThatNoCellCanHoldLeavesTheRowWithoutAnError) {
    auto S = MakeSeries(3, {{"1", "1e4930"}, {"2", "-4"}, {"3", "1e-4940"}});
    ErrorsToAdd Add;
    Add.Fill = ErrorFill::Percentage;
    Add.Amount = 1e10L;
    EXPECT_EQ(AddErrors(*S, Add), 2);
    EXPECT_EQ(Column(*S, ColumnKind::YError),
              (std::vector<std::string>{"", "400000000", "1.00000E-4932"}));
}

TEST_F(ErrorCommandsTest, NewErrorsClearOnlyAFitTheErrorsWeighed) {
    for (const bool Weighted : {false, true}) {
        SCOPED_TRACE(Weighted);
        auto S = MakeSeries(3, {{"0", "1"}, {"1", "3"}, {"2", "5"}});
        S->FitObj.FitType = FitLinear;
        S->FitObj.RunFit();
        ASSERT_TRUE(S->FitPresent);
        // Set after the fit has run, so both passes start from the same fit and differ in this
        // flag alone.
        S->FitObj.Weighted = Weighted;
        ErrorsToAdd Add;
        Add.Axis = ErrorAxis::X;
        Add.Amount = 1;
        AddErrors(*S, Add);
        EXPECT_EQ(S->FitPresent, !Weighted);
        if (!Weighted) {
            RemoveErrors(*S);
            EXPECT_TRUE(S->FitPresent);
        }
    }
}

TEST_F(ErrorCommandsTest, ScalingTradesTheSidesOfADecreasingFunctionAndKeepsEmptySidesEmpty) {
    auto S = MakeSeries(2, {{"1", "1"}, {"2", "2"}});
    S->SetErrorShapes({ErrorShape::Asymmetric, ErrorShape::None});
    const int Low = S->ColumnOf(ColumnKind::YErrorLow), High = S->ColumnOf(ColumnKind::YErrorHigh);
    S->SetCellValue(Low, 1, 2);
    S->SetCellValue(Low, 2, 2);
    S->SetCellValue(High, 2, 6);
    std::vector<ErrorCellValue> Cells;
    // Factor 3 with the sides traded: the lower error 2 of row 1 becomes the upper error 6.
    ASSERT_TRUE(ScaledRowErrors(*S, ErrorAxis::Y, 1, {3, false, true}, Cells));
    // Row 1 has no upper error: turned round, it has no lower one either.
    ASSERT_EQ(Cells.size(), 2u);
    EXPECT_EQ(Cells[0].Col, Low);
    EXPECT_TRUE(Cells[0].Empty);
    EXPECT_EQ(Cells[1].Col, High);
    EXPECT_EQ(Cells[1].Value, 6);
    Cells.clear();
    // Here the factor divides: 2 / 4 = 0.5 and 6 / 4 = 1.5, with each side kept in place.
    ASSERT_TRUE(ScaledRowErrors(*S, ErrorAxis::Y, 2, {4, true, false}, Cells));
    ASSERT_EQ(Cells.size(), 2u);
    EXPECT_EQ(Cells[0].Value, 0.5L);
    EXPECT_EQ(Cells[1].Value, 1.5L);
    Cells.clear();
    // 2 times 1e4932 is more than an extended number can hold, so the scaling reports failure.
    EXPECT_FALSE(ScaledRowErrors(*S, ErrorAxis::Y, 2, {1e4932L, false, false}, Cells));
    // X errors: the series has none, so there is nothing to scale.
    EXPECT_TRUE(ScaledRowErrors(*S, ErrorAxis::X, 2, {2, false, false}, Cells));
}

TEST_F(ErrorCommandsTest, AGraphFileSavedWhileANegativeErrorIsBeingTypedKeepsTheOtherErrors) {
    auto S = MakeSeries(2, {{"1", "10"}, {"2", "20"}});
    S->SetErrorShapes({ErrorShape::Symmetric, ErrorShape::Symmetric});
    // Column 4 holds the Y error and column 5 the X error, as the reads at the end confirm.
    S->SetCellValue(4, 1, 0.5L);
    S->SetCellValue(5, 2, 0.25L);
    S->SetCell(4, 2, "-5"); // in the editor, not yet refused
    TDocument Back;
    ASSERT_TRUE(ReadGraphText(Back, GraphFileText(Doc())).Ok);
    ASSERT_EQ(Back.SeriesList().size(), 1u);
    const Series& B = *Back.SeriesList()[0];
    ASSERT_EQ(B.Errors(), S->Errors());
    EXPECT_EQ(Column(B, ColumnKind::YError), (std::vector<std::string>{".5", ""}));
    EXPECT_EQ(Column(B, ColumnKind::XError), (std::vector<std::string>{"", ".25"}));
}

} // namespace
} // namespace tessel
