#include "core/clipboard_text.h"
#include "core/csv_writer.h"
#include "core/graph_file.h"
#include "core/number_text.h"
#include "core/session_snapshot.h"
#include "core/undo_history.h"
#include "test_support.h"

#include <string>
#include <vector>

namespace tessel {
namespace {

using test::Bits;
using test::GridRows;
using test::MakeSeries;

class FitColumnStorageTest : public test::CoreTest {};

bool HoldsFitCells(const Series& S) {
    return !S.ColumnKinds(Series::ColYFit).empty() || !S.ColumnValues(Series::ColYFit).empty();
}

// Every data cell's kind and value bits, row by row, as the series' own
// accessors give them.
std::vector<std::string> CellBits(const Series& S) {
    std::vector<std::string> Out;
    for (int Row = 1; Row <= S.MaxIndex; ++Row)
        for (int Col = Series::ColX; Col <= Series::ColYFit; ++Col) {
            const CellContent C = S.Content(Col, Row);
            Out.push_back(std::to_string(int(C.Kind)) + ":" + Bits(C.Value) + ":" + C.Text);
        }
    return Out;
}

// A series of five points, Y = 2 X + 1 and a little more.
SeriesHandle Line() {
    SeriesHandle S = MakeSeries(6, {});
    const Extended Y[] = {3.1L, 4.9L, 7.2L, 9, 11.1L};
    for (int R = 1; R <= 5; ++R) {
        S->SetCellValue(Series::ColX, R, R);
        S->SetCellValue(Series::ColY, R, Y[R - 1]);
    }
    return S;
}

// The same five points, with a Y Fit column that once held a value.
SeriesHandle LineThatHeldAFittedValue() {
    SeriesHandle S = Line();
    S->SetCellValue(Series::ColYFit, 2, 5);
    S->ClearCell(Series::ColYFit, 2);
    return S;
}

TEST_F(FitColumnStorageTest, ASeriesWithoutAFitHoldsNoFitCells) {
    Series& New = Doc().NewSeries(1000);
    EXPECT_FALSE(HoldsFitCells(New));
    EXPECT_EQ(New.ColumnKinds(Series::ColX).size(), 1000u);
    EXPECT_EQ(New.DataCellKind(Series::ColYFit, 1000), CellKind::Empty);
    EXPECT_EQ(New.Cell(Series::ColYFit, 7), "");
    Extended Value = 1;
    EXPECT_FALSE(New.CellNumber(Series::ColYFit, 7, Value));

    // Read from a graph file, from the points' own lines.
    const std::string Text = GraphFileText(Doc());
    TDocument Read;
    ASSERT_TRUE(ReadGraphText(Read, Text).Ok);
    ASSERT_EQ(Read.SeriesList().size(), 1u);
    const Series& Back = *Read.SeriesList()[0];
    EXPECT_EQ(Back.MaxIndex, 1000);
    EXPECT_FALSE(HoldsFitCells(Back));
    EXPECT_EQ(GraphFileText(Read), Text);

    // Rows added or taken away leave it so.
    New.SetRowCount(2000);
    EXPECT_FALSE(HoldsFitCells(New));
    New.SetRowCount(10);
    EXPECT_FALSE(HoldsFitCells(New));
    EXPECT_EQ(New.DataCellKind(Series::ColYFit, 10), CellKind::Empty);
}

// A column without cells and one whose cells are all empty are the same
// to everything that reads the series.
TEST_F(FitColumnStorageTest, AColumnWithoutCellsReadsAsOneOfEmptyCells) {
    const SeriesHandle Lazy = Line();
    ASSERT_FALSE(HoldsFitCells(*Lazy));
    const SeriesHandle Stored = LineThatHeldAFittedValue();
    ASSERT_TRUE(HoldsFitCells(*Stored));
    EXPECT_EQ(CellBits(*Lazy), CellBits(*Stored));
    EXPECT_EQ(GridRows(*Lazy, 6), GridRows(*Stored, 6));
    EXPECT_EQ(SeriesCsvBytes(*Lazy), SeriesCsvBytes(*Stored));
    Lazy->GridToData();
    Stored->GridToData();
    for (std::size_t I = 0; I < 6; ++I) {
        EXPECT_EQ(Lazy->Points[I].YFitValid, Stored->Points[I].YFitValid);
        EXPECT_EQ(Bits(Lazy->Points[I].YFit), Bits(Stored->Points[I].YFit));
    }
    // Points without fitted values give the column no cells.
    Lazy->DataToGrid();
    EXPECT_FALSE(HoldsFitCells(*Lazy));

    // The snapshot's copy of each gives the same graph file and exact cells.
    const auto SnapshotText = [](const Series& S) {
        SeriesCopy Copy;
        Copy.Number = 1;
        Copy.Record = RecordStateOf(S);
        for (int Col = Series::ColX; Col <= Series::ColYFit; ++Col) {
            Copy.Kinds.push_back(S.ColumnKinds(Col));
            Copy.Values.push_back(S.ColumnValues(Col));
        }
        return SnapshotGraphText(ChartCopy{}, &Copy);
    };
    EXPECT_EQ(SnapshotText(*Lazy), SnapshotText(*Stored));
    TDocument Back;
    const std::string Text = SnapshotText(*Lazy);
    ASSERT_TRUE(ReadGraphText(Back, Text).Ok);
    Series& S = *Back.SeriesList()[0];
    ASSERT_TRUE(ApplyExactCells(S, Text));
    EXPECT_FALSE(HoldsFitCells(S));
    EXPECT_EQ(CellBits(S), CellBits(*Lazy));
}

TEST_F(FitColumnStorageTest, AFitFillsTheColumnAndUndoAndRedoGiveItBack) {
    const SeriesHandle Lazy = Line();
    const SeriesHandle Stored = LineThatHeldAFittedValue();
    const std::vector<std::string> Before = CellBits(*Lazy);
    for (Series* S : {Lazy.get(), Stored.get()}) {
        TUndoRecorder Step(Doc(), "Fit", {S});
        S->FitObj.FitType = FitLinear;
        S->FitObj.RunFit();
    }
    ASSERT_TRUE(Lazy->FitPresent);
    EXPECT_TRUE(HoldsFitCells(*Lazy));
    const std::vector<std::string> Fitted = CellBits(*Lazy);
    EXPECT_EQ(Fitted, CellBits(*Stored));
    EXPECT_EQ(Lazy->Cell(Series::ColYFit, 1), Stored->Cell(Series::ColYFit, 1));
    EXPECT_NE(Lazy->Cell(Series::ColYFit, 1), "");
    EXPECT_EQ(Lazy->FitObj.Coef, Stored->FitObj.Coef);

    // Saved and read again: the reader fits again, to the same values.
    TDocument Read;
    ASSERT_TRUE(ReadGraphText(Read, GraphFileText(Doc())).Ok);
    ASSERT_EQ(Read.SeriesList().size(), 2u);
    EXPECT_TRUE(HoldsFitCells(*Read.SeriesList()[0]));
    EXPECT_EQ(GridRows(*Read.SeriesList()[0], 6), GridRows(*Lazy, 6));
    EXPECT_EQ(GraphFileText(Read), GraphFileText(Doc()));

    ASSERT_TRUE(Doc().Undo()); // the stored one's fit
    ASSERT_TRUE(Doc().Undo());
    EXPECT_FALSE(Lazy->FitPresent);
    EXPECT_EQ(CellBits(*Lazy), Before);
    EXPECT_EQ(CellBits(*Stored), Before);
    ASSERT_TRUE(Doc().Redo());
    EXPECT_EQ(CellBits(*Lazy), Fitted);

    // Dropping the fit leaves the column without cells again.
    {
        TUndoRecorder Step(Doc(), "No Fit", {Lazy.get()});
        Lazy->ClearFit();
    }
    EXPECT_FALSE(HoldsFitCells(*Lazy));
    EXPECT_EQ(CellBits(*Lazy), Before);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(CellBits(*Lazy), Fitted);
}

// A cut across every column and a paste past the last row of a series
// without fit cells: the undo step keeps the empty Y Fit cells it covers.
TEST_F(FitColumnStorageTest, ACutOrAPasteOfASeriesWithoutFitCellsIsUndoneExactly) {
    const SeriesHandle S = Line();
    const std::vector<std::string> Before = CellBits(*S);
    const GridRect Selection{Series::ColX, 2, Series::ColYFit, 3};
    {
        TUndoRecorder Step(Doc(), "Cut", *S, ClearCellsArea(*S, Selection));
        CutCells(*S, Selection);
    }
    EXPECT_FALSE(HoldsFitCells(*S));
    EXPECT_EQ(S->DataCellKind(Series::ColX, 2), CellKind::Empty);
    EXPECT_EQ(S->DataCellKind(Series::ColY, 3), CellKind::Empty);
    const std::vector<std::string> Cut = CellBits(*S);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(CellBits(*S), Before);
    ASSERT_TRUE(Doc().Redo());
    EXPECT_EQ(CellBits(*S), Cut);
    ASSERT_TRUE(Doc().Undo());

    const std::string Text = "6 13 12.5\r\n7 15\r\n";
    {
        TUndoRecorder Step(Doc(), "Paste", *S, PasteArea(*S, Series::ColX, 6, Text));
        PasteCells(*S, Series::ColX, 6, Text);
    }
    EXPECT_EQ(S->MaxIndex, 7);
    EXPECT_FALSE(HoldsFitCells(*S)); // a third number has no column
    EXPECT_EQ(S->Cell(Series::ColY, 7), FormatCell(15.0L));
    EXPECT_EQ(S->Cell(Series::ColYFit, 7), "");
    const std::vector<std::string> Pasted = CellBits(*S);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(S->MaxIndex, 6);
    EXPECT_EQ(CellBits(*S), Before);
    ASSERT_TRUE(Doc().Redo());
    EXPECT_EQ(CellBits(*S), Pasted);
}

} // namespace
} // namespace tessel
