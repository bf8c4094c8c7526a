/*
 * Checks the optional error columns that a series can carry after its Y fit, from their layout to
 * their life through sorts, fits, undo and files. SetErrorShapes has to run before error cells are
 * written, because it creates the columns from number 4 on; the cells are then filled by column
 * number. Results are read back as cells, as bars and sigmas of a row, or as the bits of whole
 * columns, so that a value that lost its last digit on the way would show. The file and snapshot
 * tests read the written text into a second document and compare the two.
 */
#include "core/column_math.h"
#include "core/document.h"
#include "core/graph_file.h"
#include "core/series.h"
#include "core/session_snapshot.h"
#include "core/undo_history.h"
#include "test_support.h"

#include <string>
#include <vector>

namespace tessel {
namespace {

using test::CellBitsOfColumns;
using test::MakeSeries;

class SeriesErrorsTest : public test::CoreTest {};

TEST_F(SeriesErrorsTest, TheErrorsASeriesCarriesDecideItsColumnsAndHeaders) {
    const ErrorShape N = ErrorShape::None, Sym = ErrorShape::Symmetric,
                     Asym = ErrorShape::Asymmetric;
    struct Case {
        ErrorShapes Shapes;
        std::vector<std::string> Headers; // after Y Fit
    };
    // The first shape is for Y, the second for X. Symmetric adds one column and asymmetric two,
    // the low side before the high one, so {Sym, Asym} makes 4 + 3 = 7 columns.
    const std::vector<Case> Cases = {
        {{N, N}, {}},
        {{Sym, N}, {"            dY3"}},
        {{N, Sym}, {"            dX3"}},
        {{Asym, N}, {"           dY3-", "           dY3+"}},
        {{Sym, Asym}, {"            dY3", "           dX3-", "           dX3+"}},
        {{Asym, Asym},
         {"           dY3-", "           dY3+", "           dX3-", "           dX3+"}},
    };
    for (const Case& C : Cases) {
        TDocument Doc;
        Series& S = Doc.NewSeriesNumbered(2, 3);
        S.SetErrorShapes(C.Shapes);
        ASSERT_EQ(S.ColumnCount(), 4 + int(C.Headers.size()));
        EXPECT_EQ(S.Cell(Series::ColX, 0), "             X3");
        EXPECT_EQ(S.Cell(Series::ColYFit, 0), "          Y3 Fit");
        for (std::size_t I = 0; I < C.Headers.size(); ++I)
            EXPECT_EQ(S.Cell(Series::ColYFit + 1 + int(I), 0), C.Headers[I]);
        EXPECT_EQ(S.ColumnKinds(S.ColumnCount()).size(), 0u); // past the end: no cells
    }
}

TEST_F(SeriesErrorsTest, BarsAndUncertaintiesOfARow) {
    auto S = MakeSeries(3, {{"1", "10"}, {"2", "20"}, {"3", "30"}});
    S->SetErrorShapes({ErrorShape::Asymmetric, ErrorShape::Symmetric});
    // Asymmetric Y takes columns 4 and 5, which pushes the single X column to 6; the asserts stop
    // the test before values go into a wrong column.
    const int Low = S->ColumnOf(ColumnKind::YErrorLow), High = S->ColumnOf(ColumnKind::YErrorHigh);
    const int DX = S->ColumnOf(ColumnKind::XError);
    ASSERT_EQ(Low, 4);
    ASSERT_EQ(High, 5);
    ASSERT_EQ(DX, 6);
    S->SetCellValue(Low, 1, 1);
    S->SetCellValue(High, 1, 3);
    S->SetCellValue(High, 2, 0.5L);
    S->SetCellValue(DX, 3, 0.25L);
    // No expected result is -1, so a first call that returned true without writing its output
    // would show.
    Extended A = -1, B = -1, Sigma = -1;
    EXPECT_TRUE(S->YErrorBar(1, A, B));
    EXPECT_EQ(A, 1);
    EXPECT_EQ(B, 3);
    EXPECT_TRUE(S->YSigma(1, Sigma));
    EXPECT_EQ(Sigma, 2); // the mean of the two sides
    EXPECT_TRUE(S->YErrorBar(2, A, B));
    EXPECT_EQ(A, 0); // a missing side reaches nowhere
    EXPECT_TRUE(S->YSigma(2, Sigma));
    EXPECT_EQ(Sigma, 0.5L); // the side it has
    // Row 3 has an X error but no Y error: the two axes are looked up apart, and a row with
    // neither side filled has no bar and no sigma.
    EXPECT_FALSE(S->YErrorBar(3, A, B));
    EXPECT_FALSE(S->YSigma(3, Sigma));
    EXPECT_FALSE(S->XSigma(1, Sigma));
    EXPECT_TRUE(S->XSigma(3, Sigma));
    EXPECT_EQ(Sigma, 0.25L);
    EXPECT_TRUE(S->XErrorBar(3, A, B));
    EXPECT_EQ(A, 0.25L);
    EXPECT_EQ(B, 0.25L);
}

TEST_F(SeriesErrorsTest, OtherShapesKeepTheColumnsBothHaveAndDropTheRest) {
    auto S = MakeSeries(2, {{"1", "10"}, {"2", "20"}});
    S->SetErrorShapes({ErrorShape::None, ErrorShape::Symmetric});
    S->SetCellValue(4, 1, 0.125L);
    S->SetCell(4, 0, "my dx");
    // Y errors come before the X errors: the X column moves right, whole.
    S->SetErrorShapes({ErrorShape::Symmetric, ErrorShape::Symmetric});
    EXPECT_EQ(S->ColumnOf(ColumnKind::XError), 5);
    Extended V = 0;
    EXPECT_TRUE(S->CellNumber(5, 1, V));
    EXPECT_EQ(V, 0.125L);
    EXPECT_EQ(S->Cell(5, 0), "my dx");
    // Column 4 held 0.125 before the shapes changed; as the new Y error column it must start
    // empty.
    EXPECT_TRUE(S->CellEmpty(4, 1));
    S->SetErrorShapes({ErrorShape::Symmetric, ErrorShape::None});
    EXPECT_EQ(S->ColumnCount(), 5);
    S->SetErrorShapes({});
    EXPECT_EQ(S->ColumnCount(), 4);
    EXPECT_EQ(S->Cell(Series::ColX, 1), "1");
}

// A sort, and a fit (which sorts the rows), move each error with its point.
TEST_F(SeriesErrorsTest, EachErrorStaysWithItsPointThroughSortsAndFits) {
    for (const bool ByFit : {false, true}) {
        SCOPED_TRACE(ByFit ? "fit" : "sort");
        auto S = MakeSeries(4, {{"3", "30"}, {"1", "10"}, {"", "7"}, {"2", "20"}});
        S->SetErrorShapes({ErrorShape::Symmetric, ErrorShape::Asymmetric});
        for (int Row = 1; Row <= 4; ++Row) {
            S->SetCellValue(4, Row, Row * 0.5L); // dY: half the row number
            S->SetCellValue(6, Row, Row * 2);    // dX+
        }
        if (ByFit) {
            S->FitObj.FitType = FitLinear;
            S->FitObj.RunFit();
        } else {
            RunSortX(*S, SortDirection::Ascending);
        }
        // X 1, 2, 3 came from rows 2, 4, 1; the row with only a Y follows.
        const std::vector<std::pair<std::string, Extended>> Expected = {
            {"1", 1}, {"2", 2}, {"3", 0.5L}, {"", 1.5L}};
        for (int Row = 1; Row <= 4; ++Row) {
            Extended DY = 0, DXHigh = 0;
            EXPECT_EQ(S->Cell(Series::ColX, Row), Expected[std::size_t(Row - 1)].first);
            ASSERT_TRUE(S->CellNumber(4, Row, DY));
            EXPECT_EQ(DY, Expected[std::size_t(Row - 1)].second);
            ASSERT_TRUE(S->CellNumber(6, Row, DXHigh));
            // Both came from one old row number, as row / 2 and row * 2: old row 4 gives 2 and 8.
            // A factor other than 4 would mean that the two columns were moved differently.
            EXPECT_EQ(DXHigh, 4 * DY);
            // The low side was not filled, so the move must carry its empty cells as empty, not as
            // 0.
            EXPECT_TRUE(S->CellEmpty(5, Row));
        }
    }
}

TEST_F(SeriesErrorsTest, AddingAndTakingAwayErrorsIsUndoneAndRedoneExactly) {
    auto S = MakeSeries(3, {{"1", "10"}, {"2", "20"}, {"3", "30"}});
    const std::vector<std::string> Plain = CellBitsOfColumns(*S);
    {
        // The recorder's scope is one undo step: the new column and the cells written into it go
        // back with a single Undo. The block closes the step before the bits are taken.
        TUndoRecorder Step(Doc(), "Add Y Errors", {S.get()});
        S->SetErrorShapes({ErrorShape::Symmetric, ErrorShape::None});
        S->SetCellValue(4, 1, 0.1L);
        S->SetCellValue(4, 3, 0.3L);
    }
    const std::vector<std::string> WithErrors = CellBitsOfColumns(*S);
    {
        TUndoRecorder Step(Doc(), "Add X Errors", {S.get()});
        S->SetErrorShapes({ErrorShape::Symmetric, ErrorShape::Asymmetric});
        S->SetCellValue(6, 2, 7);
    }
    const std::vector<std::string> WithBoth = CellBitsOfColumns(*S);
    {
        TUndoRecorder Step(Doc(), "Remove Errors", {S.get()});
        S->SetErrorShapes({});
    }
    EXPECT_EQ(CellBitsOfColumns(*S), Plain);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(CellBitsOfColumns(*S), WithBoth);
    EXPECT_EQ(S->Cell(6, 0), "           dX1+");
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(CellBitsOfColumns(*S), WithErrors);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(CellBitsOfColumns(*S), Plain);
    EXPECT_EQ(S->ColumnCount(), 4);
    ASSERT_TRUE(Doc().Redo());
    ASSERT_TRUE(Doc().Redo());
    EXPECT_EQ(CellBitsOfColumns(*S), WithBoth);
    ASSERT_TRUE(Doc().Redo());
    EXPECT_EQ(CellBitsOfColumns(*S), Plain);
}

TEST_F(SeriesErrorsTest, AGraphFileKeepsTheErrorsToTheLastBit) {
    auto S = MakeSeries(3, {{"1", "10"}, {"2", "20"}, {"3", "30"}});
    S->SetErrorShapes({ErrorShape::Asymmetric, ErrorShape::Symmetric});
    // None of the four values has an exact binary form, so text with too few digits would come
    // back with other last bits.
    S->SetCellValue(4, 1, 0.1L);                   // dY-
    S->SetCellValue(5, 1, 1.0L / 3);               // dY+
    S->SetCellValue(5, 3, 12345.678901234567891L); // dY+
    S->SetCellValue(6, 2, 1e-300L);                // dX
    S->Look.ShowErrorBars = false;
    S->FitObj.Weighted = true;
    const std::string Text = GraphFileText(Doc());
    TDocument Back;
    const GraphReadResult R = ReadGraphText(Back, Text);
    ASSERT_TRUE(R.Ok);
    ASSERT_EQ(Back.SeriesList().size(), 1u);
    const Series& B = *Back.SeriesList()[0];
    EXPECT_EQ(B.Errors(), S->Errors());
    EXPECT_EQ(CellBitsOfColumns(B), CellBitsOfColumns(*S));
    EXPECT_FALSE(B.Look.ShowErrorBars);
    EXPECT_TRUE(B.FitObj.Weighted);
    EXPECT_EQ(GraphFileText(Back), Text);

    // A block the file ends inside, or one with a negative error, is passed
    // over whole: the chart reads without errors.
    const std::size_t At = Text.find("#TESSEL-ERRORS-END");
    ASSERT_NE(At, std::string::npos);
    std::string Negative = Text;
    // The 1e-300 of dX stands in the text with these digits; putting "-9" for its first 9 makes
    // that one error negative and leaves the rest of the text as it was.
    Negative.replace(Negative.find("9.99999999999999999965e-301"), 1, "-9");
    for (const std::string& Damaged : {Text.substr(0, At), Negative}) {
        TDocument Other;
        ASSERT_TRUE(ReadGraphText(Other, Damaged).Ok);
        const Series& O = *Other.SeriesList()[0];
        EXPECT_FALSE(O.Errors().Any());
        EXPECT_EQ(O.ColumnCount(), 4);
        // S was saved with the bars switched off; here they are on again, so that setting is
        // dropped with the block too.
        EXPECT_TRUE(O.Look.ShowErrorBars);
    }
}

// Recovery writes a series through its snapshot copy: the errors come back.
TEST_F(SeriesErrorsTest, ASnapshotCopyKeepsTheErrors) {
    auto S = MakeSeries(2, {{"1", "10"}, {"2", "20"}});
    S->SetErrorShapes({ErrorShape::Symmetric, ErrorShape::None});
    S->SetCellValue(4, 2, 0.7L);
    SeriesCopy Copy;
    Copy.Number = S->SeriesNumber;
    Copy.Record = RecordStateOf(*S);
    // Column 0, the row index, is left out of the copy. Kinds and values are pushed in step, so
    // entry 0 of both is X.
    for (int Col = Series::ColX; Col < S->ColumnCount(); ++Col) {
        Copy.Kinds.push_back(S->ColumnKinds(Col));
        Copy.Values.push_back(S->ColumnValues(Col));
    }
    TDocument Back;
    ASSERT_TRUE(ReadGraphText(Back, SnapshotGraphText(ChartCopy{}, &Copy)).Ok);
    EXPECT_EQ(CellBitsOfColumns(*Back.SeriesList()[0]), CellBitsOfColumns(*S));
}

} // namespace
} // namespace tessel
