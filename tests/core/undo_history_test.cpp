/*
 * Runs commands on series and checks that the document's history takes them back and brings them
 * again without losing a bit. A typical test opens a TUndoRecorder in a block of its own, makes
 * its changes there and looks at the history after the block, because the step is entered when the
 * recorder goes out of scope. Undo and redo then run on the document itself. Tests with a table of
 * cases use a new document for each case, so no step carries over. Small observers write down the
 * notices that steps, undo and redo send, and are removed before they go out of scope.
 */
#include "core/clipboard_text.h"
#include "core/column_math.h"
#include "core/document.h"
#include "core/undo_history.h"
#include "test_support.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace tessel {
namespace {

using test::GridRows;
using test::MakeSeries;
using Grid = std::vector<std::vector<std::string>>;

class UndoHistoryTest : public test::CoreTest {};

// A number's bits, so that "the same value" means every digit.
std::string Bits(Extended V) {
    return test::Bits(V);
}

TEST_F(UndoHistoryTest, EachKindOfChangeIsUndoneAndRedoneExactly) {
    struct Case {
        const char* Name;
        // A plain function pointer takes only lambdas without captures, so a command reaches all
        // it needs through the series it is given.
        void (*Command)(Series&);
        Grid After;
    };
    // The rows start as 3/30, 1/empty and 2/20. Sorting puts the complete rows in X order and the
    // row without a Y last, which gives 2, 3, 1. The fit leaves the rows in that same order and
    // fills the third column from the line through (2, 20) and (3, 30), y = 10x, so the incomplete
    // row gets no fit value.
    const std::vector<Case> Cases = {
        {"cell",
         [](Series& S) { S.SetCellValue(Series::ColX, 2, 7); },
         {{"3", "30", ""}, {"7", "", ""}, {"2", "20", ""}}},
        {"cut",
         [](Series& S) {
             CutCells(S, {1, 1, 2, 1});
         },
         {{"", "", ""}, {"1", "", ""}, {"2", "20", ""}}},
        {"paste past the end",
         [](Series& S) { PasteCells(S, Series::ColX, 3, "5 50\r\n6 60\r\n"); },
         {{"3", "30", ""}, {"1", "", ""}, {"5", "50", ""}, {"6", "60", ""}}},
        {"sort",
         [](Series& S) { RunSortX(S, SortDirection::Ascending); },
         {{"2", "20", ""}, {"3", "30", ""}, {"1", "", ""}}},
        {"fit",
         [](Series& S) {
             S.FitObj.FitType = FitLinear;
             S.FitObj.RunFit();
         },
         {{"2", "20", "20"}, {"3", "30", "30"}, {"1", "", ""}}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        NewTestDocument();
        auto S = MakeSeries(3, {{"3", "30"}, {"1", ""}, {"2", "20"}});
        // Next to 30 an 80-bit value moves in steps of 2^-59, about 1.7e-18, so this literal
        // rounds to the first value above 30. The grid still shows "30"; only the bits tell
        // whether undo kept the number or read it again from its text.
        S->SetCellValue(Series::ColY, 1, 30.000000000000000001L);
        const Grid Before = GridRows(*S, 3);
        const std::string YBits = Bits(30.000000000000000001L);
        {
            // The block ends the recorder's life before the checks. Inside it the history would
            // not hold the step yet.
            TUndoRecorder Step(Doc(), C.Name, {S.get()});
            C.Command(*S);
        }
        ASSERT_EQ(Doc().History.UndoCount(), 1u);
        EXPECT_EQ(Doc().History.UndoName(), C.Name);
        // Taken from the series because the paste grows it: two lines from row 3 on make 4 rows,
        // and redo has to bring back that count as well as the cells.
        const int Rows = S->MaxIndex;
        const Grid After = GridRows(*S, Rows);
        EXPECT_EQ(After, C.After);

        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(S->MaxIndex, 3);
        EXPECT_EQ(GridRows(*S, 3), Before);
        EXPECT_EQ(Bits(S->Content(Series::ColY, 1).Value), YBits);
        EXPECT_EQ(S->Points[0].Y, 30.000000000000000001L); // the points follow
        EXPECT_FALSE(S->FitPresent);
        EXPECT_EQ(Doc().History.RedoName(), C.Name);

        ASSERT_TRUE(Doc().Redo());
        EXPECT_EQ(S->MaxIndex, Rows);
        EXPECT_EQ(GridRows(*S, Rows), After);
        // The case made one step, so a second redo finds nothing and returns false.
        EXPECT_FALSE(Doc().Redo());
    }
}

TEST_F(UndoHistoryTest, SettingsStepsAndStepsThatChangeNothing) {
    auto S = MakeSeries(2, {{"1", "2"}});
    {
        // A step is judged by comparing before and after, not by whether something was written.
        // Both writes below store what is already there, so no step may appear in the history.
        TUndoRecorder Step(Doc(), "Nothing", {S.get()}, TUndoRecorder::Scope::WithSettings);
        S->SetCell(Series::ColX, 1, "1"); // the same text
        Doc().GraphSettings.MaxX = Doc().GraphSettings.MaxX;
    }
    EXPECT_FALSE(Doc().History.CanUndo());
    {
        // No series is listed, so this step rests on the settings alone.
        TUndoRecorder Step(Doc(), "Scale", {}, TUndoRecorder::Scope::WithSettings);
        Doc().GraphSettings.MaxX = 9;
        Doc().GraphSettings.TitTop1 = "top";
    }
    ASSERT_TRUE(Doc().Undo());
    // A new document starts with default settings, so undoing its only step must give exactly a
    // default-constructed TGraphSettings.
    EXPECT_EQ(Doc().GraphSettings, TGraphSettings{});
    ASSERT_TRUE(Doc().Redo());
    EXPECT_EQ(Doc().GraphSettings.TitTop1, "top");
}

TEST_F(UndoHistoryTest, ANewStepDropsTheRedoStackAndTheOldestStepsGo) {
    auto S = MakeSeries(2, {});
    for (int I = 1; I <= int(TUndoHistory::StepLimit) + 5; ++I) {
        TUndoRecorder Step(Doc(), "Edit", {S.get()});
        S->SetCellValue(Series::ColX, 1, I);
    }
    EXPECT_EQ(Doc().History.UndoCount(), TUndoHistory::StepLimit);
    // Undo returns false once the stack is empty. The oldest step left is the one that wrote 6,
    // and undoing it gives the 5 that was there before.
    while (Doc().Undo()) {
    }
    EXPECT_EQ(S->Cell(Series::ColX, 1), "5"); // steps 1..5 are gone
    // Only one of the undone steps is redone, so the redo stack still holds others for the new
    // step to drop.
    ASSERT_TRUE(Doc().Redo());
    {
        TUndoRecorder Step(Doc(), "Other", {S.get()});
        S->SetCellValue(Series::ColY, 1, 1);
    }
    EXPECT_FALSE(Doc().History.CanRedo());
}

TEST_F(UndoHistoryTest, RevisionsTellWhatChangedSinceItWasSaved) {
    auto S = MakeSeries(2, {});
    EXPECT_FALSE(S->ChangedSinceSaved());
    EXPECT_FALSE(Doc().ChangedSinceSaved());
    {
        TUndoRecorder Step(Doc(), "Edit", {S.get()});
        S->SetCellValue(Series::ColX, 1, 1);
    }
    EXPECT_TRUE(S->ChangedSinceSaved());
    EXPECT_TRUE(Doc().ChangedSinceSaved());
    // Undo brings back the old revision rather than counting on to a new one, so the series is
    // again the same as when it was saved.
    Doc().Undo();
    EXPECT_FALSE(S->ChangedSinceSaved());
    EXPECT_FALSE(Doc().ChangedSinceSaved());
    Doc().Redo();
    // Marks the state after the edit as the saved one. From here the undo leads away from what was
    // saved, so going back to the older state now counts as a change.
    S->SavedRevision = S->Revision;
    EXPECT_FALSE(S->ChangedSinceSaved());
    Doc().Undo();
    EXPECT_TRUE(S->ChangedSinceSaved());
}

// The chart's own revision moves with what only a graph file keeps (the
// settings, the constant, the series' looks), not with points and rows,
// which a data file keeps too, nor with what a drawing writes back.
TEST_F(UndoHistoryTest, TheChartRevisionFollowsWhatOnlyAGraphFileKeeps) {
    struct Case {
        const char* Name;
        void (*Command)(Series&);
        bool ChangesChart;
    };
    const std::vector<Case> Cases = {
        {"cell", [](Series& S) { S.SetCellValue(Series::ColX, 1, 7); }, false},
        {"rows", [](Series& S) { S.SetRowCount(5); }, false},
        {"paste past the end",
         [](Series& S) { PasteCells(S, Series::ColX, 2, "5 50\r\n6 60\r\n"); }, false},
        {"title of the chart", [](Series& S) { S.Doc().GraphSettings.TitTop1 = "Run"; }, true},
        {"constant", [](Series& S) { S.Doc().ConstantK = 2; }, true},
        {"style", [](Series& S) { S.Look.Style = StyleBar; }, true},
        {"series title", [](Series& S) { S.Look.Title = "named"; }, true},
        {"fit",
         [](Series& S) {
             S.FitObj.FitType = FitLinear;
             S.FitObj.RunFit();
         },
         true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        NewTestDocument();
        auto S = MakeSeries(3, {{"1", "3"}, {"2", "5"}, {"3", "7"}});
        {
            // No scope is named here, yet the title and constant cases expect undo to bring the
            // chart back, so the recorder's default has to take in the settings and the constant.
            TUndoRecorder Step(Doc(), C.Name, {S.get()});
            C.Command(*S);
        }
        // Cases that leave the chart alone must still make a step; otherwise the undo and redo
        // below would have nothing to show.
        ASSERT_TRUE(Doc().History.CanUndo());
        EXPECT_EQ(Doc().ChartChangedSinceSaved(), C.ChangesChart);
        Doc().Undo();
        EXPECT_FALSE(Doc().ChartChangedSinceSaved());
        Doc().Redo();
        EXPECT_EQ(Doc().ChartChangedSinceSaved(), C.ChangesChart);
        // The saved state is now the one after the command. The undo that follows leaves it, so
        // the chart counts as changed again exactly for the commands that touch it.
        Doc().MarkSaved();
        EXPECT_FALSE(Doc().ChartChangedSinceSaved());
        Doc().Undo();
        EXPECT_EQ(Doc().ChartChangedSinceSaved(), C.ChangesChart);
    }
}

// A drawing that writes settings back (whole decades, decimals) gives them
// again whenever the chart is drawn: they are no change of the user's.
TEST_F(UndoHistoryTest, WhatTheDrawingWritesBackIsNoChangeOfTheChart) {
    class WritesBack final : public TDocumentObserver {
    public:
        explicit WritesBack(TDocument& D) : Doc_(D) {}
        void DocumentChanged(DocumentChange What, Series*) override {
            // Stands in for the drawing: it changes a setting during the redraw notice, outside
            // the command's own code.
            if (What == DocumentChange::Redraw) Doc_.GraphSettings.XDec = 3;
        }

    private:
        TDocument& Doc_;
    } Drawing(Doc());
    auto S = MakeSeries(2, {});
    Doc().AddObserver(&Drawing);
    {
        TUndoRecorder Step(Doc(), "Typing", {S.get()});
        // Without this request a step that changes cells sends no Redraw notice, and the observer
        // would never write its setting.
        Step.DrawWhenDone();
        S->SetCellValue(Series::ColX, 1, 1);
    }
    Doc().RemoveObserver(&Drawing);
    // Shows that the redraw did reach the observer. Without it the last check could pass merely
    // because nothing had been written back.
    ASSERT_EQ(Doc().GraphSettings.XDec, 3);
    EXPECT_TRUE(Doc().ChangedSinceSaved());
    EXPECT_FALSE(Doc().ChartChangedSinceSaved());
}

TEST_F(UndoHistoryTest, ClosingASeriesForgetsTheHistory) {
    auto S = MakeSeries(2, {});
    auto T = MakeSeries(2, {});
    {
        TUndoRecorder Step(Doc(), "Edit", {S.get()});
        S->SetCellValue(Series::ColX, 1, 1);
    }
    // The only step concerns S, yet closing T drops it too: the history is cleared as a whole, not
    // just the steps of the closed series.
    T.reset();
    EXPECT_FALSE(Doc().History.CanUndo());
}

// Keeps two lists in step: Seen[I] and About[I] belong to the same notice.
struct Counter : TDocumentObserver {
    std::vector<DocumentChange> Seen;
    std::vector<Series*> About;
    void DocumentChanged(DocumentChange What, Series* S) override {
        Seen.push_back(What);
        About.push_back(S);
    }
};

using Changes = std::vector<DocumentChange>;

TEST_F(UndoHistoryTest, ObserversHearOfStepsUndoAndRedo) {
    auto S = MakeSeries(2, {});
    Counter Told;
    Doc().AddObserver(&Told);
    {
        TUndoRecorder Step(Doc(), "Edit", {S.get()}, TUndoRecorder::Scope::WithSettings);
        S->SetCellValue(Series::ColX, 1, 1);
        Doc().GraphSettings.LogX = true;
    }
    Doc().Undo();
    // From here on nothing is written down, so the redo below adds no notices. The expected list
    // is three from the step and four from the undo; only the undo asks for a Redraw by itself,
    // and History comes last both times.
    Doc().RemoveObserver(&Told);
    Doc().Redo();
    EXPECT_EQ(Told.Seen,
              (Changes{DocumentChange::Cells, DocumentChange::Settings, DocumentChange::History,
                       DocumentChange::Cells, DocumentChange::Settings, DocumentChange::Redraw,
                       DocumentChange::History}));
    EXPECT_EQ(Told.About[0], S.get());
}

// A command's step tells only what it changed, and asks for a drawing only
// when the command does, then also when nothing changed.
TEST_F(UndoHistoryTest, AStepTellsWhatItChanged) {
    struct Case {
        const char* Name;
        void (*Command)(Series&);
        bool Draw;
        Changes Told;
    };
    // With nothing changed there is no History notice, since no step was made; a requested Redraw
    // is still sent. When there are several notices, Redraw, Cells or Record come before History.
    // The fit tells Cells as well as Fit because it fills the third column.
    const std::vector<Case> Cases = {
        {"style",
         [](Series& S) { S.Look.Style = StyleBar; },
         true,
         {DocumentChange::Redraw, DocumentChange::Record, DocumentChange::History}},
        {"print colour",
         [](Series& S) { S.Look.PrintColorCode = PrintRed; },
         false,
         {DocumentChange::Record, DocumentChange::History}},
        {"fit",
         [](Series& S) {
             S.FitObj.FitType = FitLinear;
             S.FitObj.RunFit();
         },
         false,
         {DocumentChange::Cells, DocumentChange::Fit, DocumentChange::History}},
        {"rows",
         [](Series& S) { S.SetRowCount(5); },
         false,
         {DocumentChange::Cells, DocumentChange::History}},
        {"nothing", [](Series&) {}, true, {DocumentChange::Redraw}},
        {"nothing quietly", [](Series&) {}, false, {}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        NewTestDocument();
        auto S = MakeSeries(3, {{"1", "3"}, {"2", "5"}, {"3", "7"}});
        Counter Told;
        Doc().AddObserver(&Told);
        {
            TUndoRecorder Step(Doc(), C.Name, {S.get()});
            Step.DrawWhenDone(C.Draw);
            C.Command(*S);
        }
        Doc().RemoveObserver(&Told);
        EXPECT_EQ(Told.Seen, C.Told);
    }
}

TEST_F(UndoHistoryTest, SeriesMadeAndClosedAreTold) {
    Counter Told;
    Doc().AddObserver(&Told);
    // NewSeries gives a bare reference and no handle, so the test has to close the series itself.
    Series& S = Doc().NewSeries(2);
    Doc().CloseSeries(S);
    Doc().RemoveObserver(&Told);
    EXPECT_EQ(Told.Seen, (Changes{DocumentChange::SeriesAdded, DocumentChange::SeriesRemoved}));
    // S is closed by now, so the two pointers are compared but not followed.
    EXPECT_EQ(Told.About[0], Told.About[1]);
    EXPECT_TRUE(Doc().SeriesList().empty());
}

// A command that leaves the cells alone records its series' record only:
// undo and redo bring the record back and leave the cells as they are.
TEST_F(UndoHistoryTest, ARecordOnlyStepKeepsNoCells) {
    auto S = MakeSeries(1, {});
    PasteCells(*S, Series::ColX, 1, "1 2\n3 4\n5 6\n");
    // Starts from an empty history, so that the CanUndo check below can only mean the step made
    // here.
    Doc().History.Clear();
    {
        // With Cells::Untouched the command promises to leave the cells alone, which holds here
        // because it changes nothing but the series' looks.
        TUndoRecorder Step(Doc(), "Points", {S.get()}, TUndoRecorder::Scope::WithSettings,
                           TUndoRecorder::Cells::Untouched);
        S->Look.ShowPoints = false;
        S->Look.Title = "named";
    }
    ASSERT_TRUE(Doc().History.CanUndo());
    Doc().Undo();
    EXPECT_TRUE(S->Look.ShowPoints);
    EXPECT_EQ(S->Look.Title, "");
    EXPECT_EQ(S->DataCell(Series::ColY, 3), "6");
    Doc().Redo();
    EXPECT_FALSE(S->Look.ShowPoints);
    EXPECT_EQ(S->Look.Title, "named");
    EXPECT_EQ(S->MaxIndex, 3);
}

// A step that compares only the cells its command can change keeps what one
// comparing every cell keeps, and undo and redo give the same series back.
TEST_F(UndoHistoryTest, AStepOverTheCommandsCellsKeepsWhatTheWholeComparisonKeeps) {
    struct Case {
        const char* Name;
        bool Fitted;
        // Works out, from the series as it is before the command, which cells the command can
        // change. Area and Command must be given the same place and text, or the step would
        // compare the wrong cells.
        std::vector<GridRect> (*Area)(const Series&);
        void (*Command)(Series&);
    };
    const std::vector<Case> Cases = {
        {"an X the fit completes", true, [](const Series& S) { return StoreCellArea(S, 1, 4); },
         [](Series& S) { StoreCellNumber(S, Series::ColX, 4, 6); }},
        {"a Y that clears the fit", true, [](const Series& S) { return StoreCellArea(S, 2, 2); },
         [](Series& S) { StoreCellNumber(S, Series::ColY, 2, -1); }},
        {"a paste that grows the series", true,
         [](const Series& S) { return PasteArea(S, 1, 4, "5 50\r\n6 60\r\n\r\n7\n"); },
         [](Series& S) { PasteCells(S, Series::ColX, 4, "5 50\r\n6 60\r\n\r\n7\n"); }},
        {"a paste into Y", false, [](const Series& S) { return PasteArea(S, 2, 1, "9\n8 7\n"); },
         [](Series& S) { PasteCells(S, Series::ColY, 1, "9\n8 7\n"); }},
        {"a delete of a selection drawn upwards", true,
         [](const Series& S) {
             // The corners are the wrong way round, from column 2, row 3 up to column 1, row 1.
             // The area must still cover columns 1 to 2 and rows 1 to 3, the cells the command
             // clears.
             return ClearCellsArea(S, {2, 3, 1, 1});
         },
         [](Series& S) {
             for (int Row = 1; Row <= 3; ++Row)
                 for (int Col = 1; Col <= 2; ++Col)
                     S.ClearCell(Col, Row);
             S.ClearFit();
         }},
        {"a cut", false,
         [](const Series& S) {
             return ClearCellsArea(S, {1, 2, 3, 3});
         },
         [](Series& S) {
             CutCells(S, {1, 2, 3, 3});
         }},
    };
    // Every cell's kind, bits and text, and the record.
    const auto Picture = [](const Series& S) {
        std::vector<std::string> Cells;
        for (int Row = 1; Row <= S.MaxIndex; ++Row)
            for (int Col = 1; Col <= 3; ++Col) {
                const CellContent C = S.Content(Col, Row);
                Cells.push_back(std::to_string(int(C.Kind)) + Bits(C.Value) + C.Text);
            }
        return std::make_pair(Cells, RecordStateOf(S));
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TDocument Whole, Areas;
        // The handles are declared after the documents so that they go first: a handle closes its
        // series, and for that the document must still exist.
        const SeriesHandle A = Whole.MakeSeries(4), B = Areas.MakeSeries(4);
        for (Series* S : {A.get(), B.get()}) {
            PasteCells(*S, Series::ColX, 1, "3 30\n1\n2 20\n");
            S->SetCell(Series::ColY, 4, "12a"); // being typed, outside every area
            if (C.Fitted) {
                S->FitObj.FitType = FitLinear;
                S->FitObj.RunFit();
                S->SetCell(Series::ColY, 4, "");
            }
        }
        Whole.History.Clear();
        Areas.History.Clear();
        {
            const TUndoRecorder Step(Whole, C.Name, {A.get()});
            C.Command(*A);
        }
        {
            // The area is worked out while the recorder is built, before the command runs on the
            // next line.
            const TUndoRecorder Step(Areas, C.Name, *B, C.Area(*B));
            C.Command(*B);
        }
        ASSERT_EQ(Areas.History.UndoCount(), 1u);
        EXPECT_EQ(Picture(*B), Picture(*A));
        // Equal sizes show that the narrower comparison stored neither more nor less than the full
        // one. A missed cell would show here or in the pictures after undo.
        EXPECT_EQ(Areas.History.Bytes(), Whole.History.Bytes());
        ASSERT_TRUE(Whole.Undo());
        ASSERT_TRUE(Areas.Undo());
        EXPECT_EQ(Picture(*B), Picture(*A));
        ASSERT_TRUE(Whole.Redo());
        ASSERT_TRUE(Areas.Redo());
        EXPECT_EQ(Picture(*B), Picture(*A));
    }
}

// A paste of many rows (as many as the paste limit lets in) is one large
// step; the small edits after it each keep only their cell, not another copy
// of the series.
TEST_F(UndoHistoryTest, SmallStepsAfterAHugePasteStaySmall) {
    auto S = MakeSeries(1, {});
    std::string Text;
    // The longest line, "8999 17998" with its line break, has 11 characters, so 16 for each line
    // is enough.
    Text.reserve(16 * 9000);
    for (int I = 0; I < 9000; ++I)
        Text += std::to_string(I) + " " + std::to_string(2 * I) + "\n";
    {
        TUndoRecorder Step(Doc(), "Paste", {S.get()});
        PasteCells(*S, Series::ColX, 1, Text);
    }
    ASSERT_EQ(S->MaxIndex, 9000);
    const std::size_t AfterPaste = Doc().History.Bytes();
    // The pasted cells before (empty) and after (numbers), not much more.
    EXPECT_LT(AfterPaste, std::size_t(9000) * 2 * (3 + 2 * sizeof(Extended)));
    // Touches the Y of rows 80, 160 and so on to 8000, all inside the 9000 pasted rows and each a
    // different cell. The paste and these edits make 101 steps, so the history's step limit must
    // be at least that, or the paste could not be undone at the end.
    for (int I = 1; I <= 100; ++I) {
        TUndoRecorder Step(Doc(), "Edit", {S.get()});
        S->SetCellValue(Series::ColY, I * 80, -I);
    }
    // A step keeps the series' record twice and its one cell: a few hundred
    // bytes, whatever the size of the series.
    EXPECT_LT(Doc().History.Bytes() - AfterPaste, std::size_t(100) * 4096);
    for (int I = 0; I < 100; ++I)
        Doc().Undo();
    // Row 80 was pasted from I = 79, so its Y is 158 again once every edit is undone.
    EXPECT_EQ(S->Cell(Series::ColY, 80), "158");
    Doc().Undo();
    EXPECT_EQ(S->MaxIndex, 1);
    EXPECT_TRUE(S->CellEmpty(Series::ColX, 1));
}

// What the observers of a document hear, series by series.
struct SeriesNotices : TDocumentObserver {
    std::vector<std::pair<DocumentChange, Series*>> Heard;
    void DocumentChanged(DocumentChange What, Series* S) override {
        if (What == DocumentChange::SeriesAdded || What == DocumentChange::SeriesRemoved)
            Heard.emplace_back(What, S);
    }
};

// A step that made a series: undo takes it out of the document and frees
// its number, redo gives back the same series; a series made meanwhile
// outside the history takes the number, and the redo goes.
TEST_F(UndoHistoryTest, AStepThatMadeASeriesTakesItAwayAndBringsItBack) {
    TDocument& D = test::Doc();
    // A series from before the step, which has to stay in the list when the made one is taken out.
    auto Kept = MakeSeries(2, {{"1", "2"}});
    SeriesNotices Notices;
    D.AddObserver(&Notices);
    Series* Made = nullptr;
    {
        TUndoRecorder Step(D, "Made", {});
        Made = &D.NewSeries(2);
        Made->SetCellValue(Series::ColX, 1, 4);
        Made->Look.Title = "made";
        // The recorder was given no series, so it has to be told of the new one while it is still
        // open.
        Step.SeriesMade(*Made);
    }
    const std::int32_t Number = Made->SeriesNumber;
    ASSERT_EQ(D.History.UndoName(), "Made");
    ASSERT_EQ(D.SeriesList().size(), 2u);

    Notices.Heard.clear();
    // The history keeps the series while it is out of the document. That is why the redo can bring
    // back the same object, and why Made can be compared here and followed again after the redo.
    ASSERT_TRUE(D.Undo());
    EXPECT_EQ(D.SeriesList().size(), 1u);
    EXPECT_FALSE(D.SeriesSlotUsed[std::size_t(Number)]);
    ASSERT_EQ(Notices.Heard.size(), 1u);
    EXPECT_EQ(Notices.Heard[0], std::make_pair(DocumentChange::SeriesRemoved, Made));

    Notices.Heard.clear();
    ASSERT_TRUE(D.Redo());
    ASSERT_EQ(D.SeriesList().size(), 2u);
    EXPECT_TRUE(D.SeriesSlotUsed[std::size_t(Number)]);
    ASSERT_EQ(Notices.Heard.size(), 1u);
    EXPECT_EQ(Notices.Heard[0], std::make_pair(DocumentChange::SeriesAdded, Made));
    EXPECT_TRUE(std::find(D.SeriesList().begin(), D.SeriesList().end(), Made) !=
                D.SeriesList().end());
    EXPECT_EQ(Made->Look.Title, "made");
    EXPECT_EQ(Made->DataCell(Series::ColX, 1), "4");

    ASSERT_TRUE(D.Undo());
    ASSERT_TRUE(D.History.CanRedo());
    // Made outside a recorder, this series takes the number that the undo freed. Redo would need
    // that number for the old series, so it is no longer offered, and Made is not used from here
    // on.
    Series& Other = D.NewSeries(1);
    EXPECT_EQ(Other.SeriesNumber, Number);
    EXPECT_FALSE(D.History.CanRedo());
    D.RemoveObserver(&Notices);
    // No handle owns this series, so it is closed by hand, after the observer is gone.
    D.CloseSeries(Other);
}

} // namespace
} // namespace tessel
