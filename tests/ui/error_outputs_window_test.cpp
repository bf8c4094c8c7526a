// A series window's outputs of a series with errors, through its commands:
// Save Data says where the errors are kept and leaves them unsaved, Save Data
// as CSV and Copy carry them.
#include "core/series.h"
#include "core/undo_history.h"
#include "test_document.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/spread_window.h"
#include "ui_test_support.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QStatusBar>
#include <QTest>
#include <vector>

namespace tessel::ui::test {
namespace {

// Runs the save and copy commands of a series window whose series has errors, and compares the
// bytes written, the clipboard and the status bar. A test opens a series with NewSeries, adds
// error columns with GiveErrors and then triggers the command. The errors come from a fixed rule,
// row / (column - 1), so the expected texts can be worked out by hand.
const QString ErrorsNote =
    QStringLiteral("The errors are kept in the graph file and in CSV, not in the data file.");
// The question that closing a window with unsaved changes must ask, compared word for word.
const QString DataLoss = QStringLiteral("Possible data loss. Continue?");

// NewSeries takes the frame from the test, so one frame can hold two series windows, as the first
// test needs.
class ErrorOutputsWindowTest : public UiTest {
protected:
    // New Data with three points (1, 10), (2, 20), (3, 30); the new window
    // is the active one.
    TSpreadF& NewSeries(TMDIMainF& Frame) {
        Doc().MaxDataIndex = 3;
        Frame.NewData1Click();
        ProcessEvents();
        auto* W = qobject_cast<TSpreadF*>(Frame.MdiArea()->activeSubWindow());
        EXPECT_NE(W, nullptr);
        Series& S = W->SeriesRecord();
        for (int Row = 1; Row <= 3; ++Row) {
            S.SetCellValue(Series::ColX, Row, Row);
            S.SetCellValue(Series::ColY, Row, 10 * Row);
        }
        W->GridChanged();
        return *W;
    }

    // Errors given as a command of the window gives them: one undo step.
    static void GiveErrors(TSpreadF& W, ErrorShapes Shapes) {
        Series& S = W.SeriesRecord();
        {
            // The recorder lives to the end of this block, so the step is complete before the
            // window is told of the change.
            const TUndoRecorder Step(S.Doc(), "Add Errors", {&S});
            S.SetErrorShapes(Shapes);
            for (int Col = Series::ColYFit + 1; Col < S.ColumnCount(); ++Col)
                for (int Row = 1; Row <= 3; ++Row)
                    S.SetCellValue(Col, Row, Extended(Row) / (Col - 1));
        }
        W.GridChanged();
        ProcessEvents();
    }
};

TEST_F(ErrorOutputsWindowTest, SaveDataSaysOnceThatTheErrorsAreNotInTheDataFile) {
    TMDIMainF& Frame = MakeFrame(ProgramWindowHooks());
    TSpreadF& Plain = NewSeries(Frame);
    ChangeAsTheUser(Plain.SeriesRecord());
    Prompts_->ChooseSave(PathOf("plain.prn"));
    Plain.SaveData1->trigger();
    ProcessEvents();
    // A series without errors loses nothing in the data file, so no note appears and the series
    // counts as saved.
    EXPECT_EQ(Frame.statusBar()->currentMessage(), QString());
    EXPECT_FALSE(Plain.SeriesRecord().ChangedSinceSaved());

    TSpreadF& W = NewSeries(Frame);
    GiveErrors(W, {ErrorShape::Symmetric, ErrorShape::Asymmetric});
    Prompts_->ChooseSave(PathOf("errors.prn"));
    W.SaveData1->trigger();
    ProcessEvents();
    EXPECT_EQ(Frame.statusBar()->currentMessage(), ErrorsNote);
    EXPECT_TRUE(Prompts_->Messages.empty());
    // The file holds X and Y alone, one point to a line.
    EXPECT_EQ(ReadBytes("errors.prn"), " 1.00000000000000E+0000  1.00000000000000E+0001\r\n"
                                       " 2.00000000000000E+0000  2.00000000000000E+0001\r\n"
                                       " 3.00000000000000E+0000  3.00000000000000E+0001\r\n");
    EXPECT_EQ(W.Caption(), "Series Number: 2   -   ERRORS.PRN");

    // The errors are still kept nowhere else: closing the window asks.
    EXPECT_TRUE(W.SeriesRecord().ChangedSinceSaved());
    // The answer is queued before close(), because the question comes up while the window is
    // closing. Abort keeps the window, so both series are still listed.
    Prompts_->Answers.push_back(MessageButton::Abort);
    W.close();
    ProcessEvents();
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, DataLoss);
    EXPECT_EQ(Frame.SeriesList().size(), 2u);
}

TEST_F(ErrorOutputsWindowTest, SaveDataAsCsvWritesTheErrorColumns) {
    TMDIMainF& Frame = MakeFrame(ProgramWindowHooks());
    TSpreadF& W = NewSeries(Frame);
    GiveErrors(W, {ErrorShape::Asymmetric, ErrorShape::None});
    Prompts_->ChooseSave(PathOf("errors.csv"));
    ActionNamed(W.File1, "Save Data &as CSV...")->trigger();
    ProcessEvents();
    // The empty field is Y Fit, as there is no fit. The thirds are written with up to 20 digits,
    // far more than the window shows.
    EXPECT_EQ(ReadBytes("errors.csv"), "X,Y,Y Fit,dY-,dY+\r\n"
                                       "1,10,,0.33333333333333333334,0.25\r\n"
                                       "2,20,,0.6666666666666666667,0.5\r\n"
                                       "3,30,,1,0.75\r\n");
    // The errors are in this file, so the note about the data file must not appear.
    EXPECT_EQ(Frame.statusBar()->currentMessage(), QString());
}

TEST_F(ErrorOutputsWindowTest, CopyOfASelectionOverTheErrorColumnsTakesThem) {
    TMDIMainF& Frame = MakeFrame(ProgramWindowHooks());
    TSpreadF& W = NewSeries(Frame);
    GiveErrors(W, {ErrorShape::Symmetric, ErrorShape::Symmetric});
    // From Y of row 2 to dX of row 3, the last column.
    W.StringGrid1->SetSelection({Series::ColY, 2, 5, 3});
    // An open editor takes the keys in place of the grid. The casts give both branches the same
    // type, which the conditional operator needs.
    QWidget* Keyboard = W.StringGrid1->Editor() ? static_cast<QWidget*>(W.StringGrid1->Editor())
                                                : static_cast<QWidget*>(W.StringGrid1);
    QTest::keyClick(Keyboard, Qt::Key_C, Qt::ControlModifier);
    ProcessEvents();
    // The copy takes the rounded text of a cell: 2 / 3 comes out as .666666666667. The empty field
    // after Y is Y Fit.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "20\t\t.666666666667\t.5\r\n"
                                                    "30\t\t1\t.75\r\n");
}

} // namespace
} // namespace tessel::ui::test
