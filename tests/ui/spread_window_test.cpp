/*
 * Drives the series window the way a user does, with synthetic keys, mouse clicks and menu
 * triggers, and checks the grid, the series record behind it and the files written. Each test
 * builds a frame from the program's own window hooks, opens series in it and acts through helpers
 * that let pending events run before the results are read. Dialogs and messages are answered from
 * queues in Prompts_, which must be filled before the action that asks; the prompts and beeps it
 * records are compared afterwards. A fake graph window counts redraws, so a test can tell a stored
 * change from one that was refused or changed nothing. Cells are counted from 1 with row 0 and
 * column 0 as headings, while the record's Points are counted from 0.
 */
#include "core/clipboard_text.h"
#include "core/colors.h"
#include "core/data_file.h"
#include "core/graph_settings.h"
#include "core/safe_file.h"
#include "core/series.h"
#include "core/series_numbers.h"
#include "core/undo_history.h"
#include "device/qt_canvas.h"
#include "save_fault.h"
#include "test_document.h"
#include "ui/file_names.h"
#include "ui/program_state.h"
#include "ui/program_windows.h"
#include "ui/recent_files.h"
#include "ui/series_table_model.h"
#include "ui/spread_window.h"
#include "ui/user_settings.h"
#include "ui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace tessel::ui::test {
namespace {

// Compared whole with the recorded message, so a change in the wording or the punctuation of the
// question shows up as a failure.
const QString DataLoss = QStringLiteral("Possible data loss. Continue?");

// Shared helpers for the tests and for the two parameterised fixtures derived from it. They work
// on a window passed by reference and keep no state of their own, so one test can use them on
// several windows in turn.
class SpreadWindowTest : public UiTest {
protected:
    void TearDown() override {
        // The fault is set through a free function and so outlives the test that set it. Two tests
        // here set it to 10 bytes and leave it on, relying on this reset to keep the saves of
        // later tests whole.
        SetSaveFaultAfterBytesForTesting(-1);
        UiTest::TearDown();
    }

    // The program's own series windows, with a graph window that counts its
    // redraws.
    TMDIMainF& MakeSpreadFrame() {
        // The program's hooks are taken as they are and just the graph factory is replaced, so the
        // series windows under test are the real ones.
        TWindowHooks Hooks = ProgramWindowHooks();
        Hooks.NewGraphWindow = [](TMDIMainF& Main) -> TGraphForm* {
            auto* Window = new FakeGraphWindow(Main);
            Window->show();
            return Window;
        };
        return MakeFrame(std::move(Hooks));
    }

    // New Data with Rows rows; the new window is the active one.
    static TSpreadF& NewSeries(TMDIMainF& Frame, int Rows = 10) {
        // New Data takes its row count from here, so it must be set before the click. The value
        // stays in the document: later New Data commands use it too, which the series limit test
        // relies on for its five rows.
        Doc().MaxDataIndex = Rows;
        Frame.NewData1Click();
        ProcessEvents();
        // The new window is picked up as the active one, so this helper depends on New Data
        // activating what it opens.
        auto* Window = qobject_cast<TSpreadF*>(Frame.MdiArea()->activeSubWindow());
        EXPECT_NE(Window, nullptr);
        return *Window;
    }

    // Opens the graph and hands the activation back to Back. Tests compare Redraws with plain
    // numbers such as 0, 1 or 4, so they count from the state this leaves: neither the opening nor
    // the return to Back may add to the counter.
    static FakeGraphWindow& OpenGraph(TMDIMainF& Frame, TSpreadF& Back) {
        Frame.ShowGraph();
        ProcessEvents();
        // The keys, clicks and menu commands that follow are meant for the series window, so it
        // has to be the active one again before the test goes on.
        Frame.MdiArea()->setActiveSubWindow(&Back);
        ProcessEvents();
        auto* Graph = dynamic_cast<FakeGraphWindow*>(FrameGraph());
        EXPECT_NE(Graph, nullptr);
        return *Graph;
    }

    // Cells as the series holds them before any typing.
    static void Fill(TSpreadF& W, const std::vector<std::pair<const char*, const char*>>& Rows) {
        // Writes straight into the record, past the editor and its checks. No undo step is
        // recorded, so a series filled this way does not count as unsaved work; a test that needs
        // unsaved work wraps the call in a recorder. An empty string leaves that half of the row
        // empty.
        Series& S = W.SeriesRecord();
        int Row = 1;
        for (const auto& [X, Y] : Rows) {
            S.SetCell(Series::ColX, Row, X);
            S.SetCell(Series::ColY, Row, Y);
            ++Row;
        }
        // The grid had no part in these writes, so the window has to be told that its cells
        // changed.
        W.GridChanged();
    }

    // The linear fit Y = 1 + 2X through (0, 1) and (1, 3), as Select YFit leaves it.
    static void FitLine(TSpreadF& W, std::int32_t Style = StyleLineFit) {
        // Two points fix the line exactly: the slope is (3 - 1) / (1 - 0) = 2 and the intercept 1.
        // The Y Fit cells therefore read 1 and 3, and an X of 5 gives 11, the numbers the tests
        // expect.
        Fill(W, {{"0", "1"}, {"1", "3"}});
        Series& S = W.SeriesRecord();
        // RunFit takes no argument, so the kind of fit has to be chosen before it runs.
        S.FitObj.FitType = FitLinear;
        S.FitObj.RunFit();
        // Row 0 of a column is its heading. It is set here by hand so that tests can see whether
        // the heading survives an edit or goes back to the plain Y1 Fit.
        S.SetCell(Series::ColYFit, 0, "      Y1 Linear");
        S.Look.Style = Style;
        W.GridChanged();
        // A failed ASSERT returns from this helper alone; the calling test carries on after the
        // failure is recorded.
        ASSERT_TRUE(S.FitPresent);
    }

    // What a cell shows.
    static QString Shown(TSpreadF& W, int Col, int Row) {
        // Grid cells count from 1 and have their headings at 0, while the model's header sections
        // count from 0, hence the subtraction: Shown(W, 2, 0) asks for horizontal section 1, the Y
        // heading. The corner (0, 0) would ask for section -1, so it is read through CellText
        // instead.
        TSeriesTableModel& Model = W.StringGrid1->CellModel();
        if (Row == 0) return Model.headerData(Col - 1, Qt::Horizontal, Qt::DisplayRole).toString();
        if (Col == 0) return Model.headerData(Row - 1, Qt::Vertical, Qt::DisplayRole).toString();
        return Model.CellIndex(Col, Row).data().toString();
    }

    // The widget the keyboard goes to: the editor while it is open.
    static QWidget* Keyboard(TSpreadF& W) {
        // Looked up afresh for each key, because a key may open or close the editor and the next
        // one must then go to a different widget.
        if (QLineEdit* Editor = W.StringGrid1->Editor()) return Editor;
        return W.StringGrid1;
    }

    // One key with its modifiers, followed by the events it causes, so the cell, the editor and
    // the current position can be read straight after the call.
    static void Key(TSpreadF& W, Qt::Key K, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
        QTest::keyClick(Keyboard(W), K, Mods);
        ProcessEvents();
    }

    // Sends the text one character at a time without an Enter, so it stays half typed until
    // something else commits it. With the editor closed, typing 2.50 sends the 2 to the grid,
    // which opens the editor, and the other three characters to the editor.
    static void Type(TSpreadF& W, const char* Text) {
        for (const char* C = Text; *C; ++C)
            QTest::keyClick(Keyboard(W), *C);
        ProcessEvents();
    }

    // Viewport coordinates depend on the scroll position, so the cell is scrolled into view before
    // its rectangle is asked for. Without that, a click on row 1000000 would miss the viewport.
    static QPoint CellCentre(TSpreadF& W, int Col, int Row) {
        const QModelIndex Cell = W.StringGrid1->CellModel().CellIndex(Col, Row);
        W.StringGrid1->scrollTo(Cell);
        return W.StringGrid1->visualRect(Cell).center();
    }

    // With Shift the click extends the selection from the current cell: a click on column 1, row 2
    // and a Shift+click on column 2, row 3 give GridRect{1, 2, 2, 3}, which is left, top, right,
    // bottom.
    static void Click(TSpreadF& W, int Col, int Row, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
        QTest::mouseClick(W.StringGrid1->viewport(), Qt::LeftButton, Mods, CellCentre(W, Col, Row));
        ProcessEvents();
    }

    static void DoubleClick(TSpreadF& W, int Col, int Row) {
        // The event goes to the grid's viewport even while the editor lies over the cell, which is
        // how a double click on the grid with an open editor can be tested.
        QTest::mouseDClick(W.StringGrid1->viewport(), Qt::LeftButton, Qt::NoModifier,
                           CellCentre(W, Col, Row));
        ProcessEvents();
    }

    // Ctrl+Shift, the keys going down in the given order.
    static void CtrlShift(TSpreadF& W, bool ShiftFirst) {
        // The second key carries the first as its modifier, which is how the receiver learns that
        // the first is still down. The release order is the same in both branches, so the two runs
        // differ in the order of the presses alone.
        if (ShiftFirst) {
            QTest::keyPress(Keyboard(W), Qt::Key_Shift);
            QTest::keyPress(Keyboard(W), Qt::Key_Control, Qt::ShiftModifier);
        } else {
            QTest::keyPress(Keyboard(W), Qt::Key_Control);
            QTest::keyPress(Keyboard(W), Qt::Key_Shift, Qt::ControlModifier);
        }
        // The widget is looked up again for the releases too, since the switch of mode may have
        // closed the editor that received the presses.
        QTest::keyRelease(Keyboard(W), Qt::Key_Shift, Qt::ControlModifier);
        QTest::keyRelease(Keyboard(W), Qt::Key_Control);
        ProcessEvents();
    }

    // Column first, then row: qMakePair(1, 3) is the X cell of row 3.
    static QPair<int, int> Current(TSpreadF& W) {
        return {W.StringGrid1->Col(), W.StringGrid1->Row()};
    }

    // The entry Caption of the window's menu Menu, in submenu Submenu if given.
    static QAction* MenuEntry(TSpreadF& W, const QString& Menu, const QString& Submenu,
                              const QString& Caption) {
        // Titles and captions are compared whole, ampersands included. A menu with the right title
        // but without the entry does not end the search; the loop goes on to the next one. The
        // result is null when nothing matches, so callers check it before they trigger it.
        for (QMenu* M : W.findChildren<QMenu*>()) {
            if (M->title() != Menu) continue;
            QMenu* In = M;
            if (!Submenu.isEmpty()) {
                QAction* Sub = ActionNamed(M, Submenu);
                // A caption that is missing or that has no submenu leaves In null, and the search
                // then moves on instead of looking in the outer menu.
                In = Sub ? Sub->menu() : nullptr;
            }
            if (QAction* Action = In ? ActionNamed(In, Caption) : nullptr) return Action;
        }
        return nullptr;
    }

    int Events(const char* Kind) const {
        return int(std::count(Prompts_->Events.begin(), Prompts_->Events.end(), Kind));
    }
};

// ---- The window as it opens --------------------------------------------------

TEST_F(SpreadWindowTest, NewWindowShowsItsGridCaptionAndSize) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame, 12);
    EXPECT_EQ(W.Caption(), "Series Number: 1");
    EXPECT_EQ(W.windowTitle(), "Series Number: 1");
    EXPECT_EQ(W.size(), QSize(480, 350));
    // The headings carry their leading blanks as part of the text, so the comparison covers the
    // padding as well as the name.
    EXPECT_EQ(Shown(W, 1, 0), "             X1");
    EXPECT_EQ(Shown(W, 2, 0), "             Y1");
    EXPECT_EQ(Shown(W, 3, 0), "          Y1 Fit");
    EXPECT_EQ(W.StringGrid1->CellModel().CellText(0, 0), " Index");
    // Row numbers are padded on the left to seven characters: six blanks before 1, five before 12.
    // The last row of a full series, 1000000, just fills the width.
    EXPECT_EQ(Shown(W, 0, 1), "      1");
    EXPECT_EQ(Shown(W, 0, 12), "     12");
    EXPECT_EQ(W.StringGrid1->CellModel().rowCount(), 12);
    // The colour test below picks its pixels from these sizes: 64 for the index column, 128 for a
    // data column and 24 for the heading and each row. A change here has to be carried over there.
    EXPECT_EQ(W.StringGrid1->verticalHeader()->width(), 64);
    for (int Column = 0; Column < 3; ++Column)
        EXPECT_EQ(W.StringGrid1->columnWidth(Column), 128);
    EXPECT_EQ(W.StringGrid1->horizontalHeader()->height(), 24);
    EXPECT_EQ(W.StringGrid1->rowHeight(0), 24);
    // Qt counts rows from 0, so 11 is the last of the twelve.
    EXPECT_EQ(W.StringGrid1->rowHeight(11), 24);
    EXPECT_TRUE(W.StringGrid1->verticalHeader()->defaultAlignment() & Qt::AlignRight);
    EXPECT_EQ(Current(W), qMakePair(1, 1));
    // A new window has a current cell but neither an open editor nor the editing mode, so the
    // first arrow, click or key decides what happens.
    EXPECT_FALSE(W.StringGrid1->EditorActive());
    EXPECT_FALSE(W.StringGrid1->EditingOption());
    EXPECT_EQ(Frame.LastActiveChild(), &W);
    EXPECT_TRUE(Prompts_->Events.empty());
}

// Two series are opened so that the colour checked is that of number 2 and could not pass by being
// the first series' colour.
TEST_F(SpreadWindowTest, FixedCellsCarryTheSeriesColourAndDataCellsAreWhite) {
    TMDIMainF& Frame = MakeSpreadFrame();
    NewSeries(Frame);
    TSpreadF& Second = NewSeries(Frame);
    EXPECT_EQ(Second.Caption(), "Series Number: 2");
    EXPECT_EQ(Shown(Second, 1, 0), "             X2");
    const QImage Picture = Second.StringGrid1->grab().toImage();
    const QColor Fixed = ToQColor(ScreenColor(2));
    // Points away from text and lines: the corner, the header row, the
    // index column and a data cell.
    EXPECT_EQ(Picture.pixelColor(62, 2), Fixed);
    // Here x = 64 + 124 = 188, four pixels before the right edge of the X column, and y = 4 lies
    // inside the 24 pixel heading.
    EXPECT_EQ(Picture.pixelColor(64 + 124, 4), Fixed);
    EXPECT_EQ(Picture.pixelColor(4, 24 + 4), Fixed);
    // Here x = 64 + 128 + 124 = 316 falls in the Y column and y = 24 + 24 + 4 = 52 in the second
    // data row, which holds no text.
    EXPECT_EQ(Picture.pixelColor(64 + 128 + 124, 24 + 24 + 4), QColor(Qt::white));
}

TEST_F(SpreadWindowTest, MenusOfTheActiveSeriesWindow) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame);
    const QStringList Bar = MenuBarCaptions(Frame);
    // Just the first two places on the bar are pinned; the remaining captions have to be there but
    // may stand in any order.
    EXPECT_EQ(Bar.mid(0, 2), QStringList({"&File", "&Edit"}));
    for (const char* Caption : {"&Math", "&Regression", "&Graph", "&Type", "&Window", "&Help"})
        EXPECT_TRUE(Bar.contains(Caption)) << Caption;
    // The whole list is compared, separators shown as "-", so an entry added, dropped or moved has
    // to be changed here as well.
    EXPECT_EQ(Captions(W.File1->actions()),
              QStringList({"&New  Data", "New  &Text", "&Open", "&Import Table...", "Recent &Files",
                           "&Save Data", "Save Data &as CSV...", "Save &Graph", "Save &Bitmap",
                           "&Close Data", "-", "Print &Data", "&Print Graph", "P&rint Setup...",
                           "-", "E&xit"}));
    EXPECT_EQ(ActionNamed(W.File1, "&Open")->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(W.CloseData1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F3));
    EXPECT_EQ(
        Captions(W.Edit1->actions()),
        QStringList({"Cu&t", "&Copy", "&Paste", "Paste &as Table...", "-", "&Undo", "&Redo"}));
    EXPECT_EQ(W.Cut1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    EXPECT_EQ(W.Copy1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(W.Paste1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    EXPECT_EQ(W.PasteTable1->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
}

TEST_F(SpreadWindowTest, WithoutGraphWindowsTheGraphEntriesAreLeftOut) {
    TWindowHooks Hooks = ProgramWindowHooks();
    // The frame is built by hand because MakeSpreadFrame would put the fake factory in. With no
    // factory, the three graph entries, Save Graph, Save Bitmap and Print Graph, are gone from the
    // File menu, and the rest keep their order.
    Hooks.NewGraphWindow = nullptr;
    TMDIMainF& Frame = MakeFrame(std::move(Hooks));
    TSpreadF& W = NewSeries(Frame);
    EXPECT_EQ(Captions(W.File1->actions()),
              QStringList({"&New  Data", "New  &Text", "&Open", "&Import Table...", "Recent &Files",
                           "&Save Data", "Save Data &as CSV...", "&Close Data", "-", "Print &Data",
                           "P&rint Setup...", "-", "E&xit"}));
}

TEST_F(SpreadWindowTest, AMillionRowsShowWithUniformRowsAndScrollToTheLast) {
    TMDIMainF& Frame = MakeSpreadFrame();
    // The series is made directly with its row count and the window is put on it, without going
    // through New Data.
    TSpreadF& W = *NewSpreadWindow(Frame, Doc().NewSeries(1000000));
    ProcessEvents();
    TSeriesGrid& Grid = *W.StringGrid1;
    EXPECT_EQ(Grid.CellModel().rowCount(), 1000000);
    // Fixed sections keep a height that doesn't depend on cell contents, so the view need not
    // measure a million rows.
    EXPECT_EQ(Grid.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(Grid.rowHeight(999999), 24);
    QTest::keyClick(&Grid, Qt::Key_End, Qt::ControlModifier);
    ProcessEvents();
    EXPECT_EQ(Grid.Row(), 1000000);
    EXPECT_EQ(Grid.verticalScrollBar()->value(), Grid.verticalScrollBar()->maximum());
    EXPECT_EQ(Shown(W, 0, 1000000), "1000000");
    const int Bottom = Grid.viewport()->height() - 2;
    // rowAt gives -1 where there is no row. Two pixels above the bottom edge it must still find
    // the last row, index 999999, so the end of the scroll range leaves no blank strip under the
    // data.
    EXPECT_EQ(Grid.rowAt(Bottom), 999999);
}

// ---- Typing -----------------------------------------------------------------

TEST_F(SpreadWindowTest, TypingStartsTheEditorAndEnterStoresTheFormattedNumber) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame);
    FakeGraphWindow& Graph = OpenGraph(Frame, W);
    Click(W, 1, 2);
    EXPECT_FALSE(W.StringGrid1->EditorActive());
    // The click selected the cell without opening the editor; the first character opens it and
    // must not get lost on the way, hence the check for all four characters.
    Type(W, "2.50");
    ASSERT_TRUE(W.StringGrid1->EditorActive());
    EXPECT_EQ(QApplication::focusWidget(), W.StringGrid1->Editor());
    EXPECT_EQ(W.StringGrid1->Editor()->text(), "2.50");
    Key(W, Qt::Key_Return);
    // Enter stores the number in the cell's own format, so the trailing zero goes. The grid and
    // the record are both checked, since the grid's text alone would not prove that the value was
    // stored.
    EXPECT_EQ(Shown(W, 1, 2), "2.5");
    EXPECT_EQ(W.SeriesRecord().DataCell(Series::ColX, 2), "2.5");
    EXPECT_EQ(Graph.Redraws, 1);
    // The editor is open again on the same cell, its text ready to be typed over.
    ASSERT_TRUE(W.StringGrid1->EditorActive());
    EXPECT_EQ(Current(W), qMakePair(1, 2));
    EXPECT_EQ(W.StringGrid1->Editor()->text(), "2.5");
    EXPECT_EQ(W.StringGrid1->Editor()->selectedText(), "2.5");
    // With the old text selected, the new text replaces it instead of being appended. The step
    // also covers exponents, -3e2 becoming -300, and the keypad's Enter next to Return.
    Type(W, "-3e2");
    Key(W, Qt::Key_Enter);
    EXPECT_EQ(Shown(W, 1, 2), "-300");
    EXPECT_EQ(Prompts_->Beeps, 0);
}

TEST_F(SpreadWindowTest, KeysWithCtrlOrAltStartTheEditorButTypeNothing) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame);
    Fill(W, {{"7", "8"}});
    Click(W, 1, 1);
    Key(W, Qt::Key_Q, Qt::AltModifier);
    ASSERT_TRUE(W.StringGrid1->EditorActive());
    // Alt+Q opens the editor with the cell's own 7 in it. Had the letter been typed it would have
    // replaced the 7, and the Return below would then have been refused with a beep.
    EXPECT_EQ(W.StringGrid1->Editor()->text(), "7");
    Key(W, Qt::Key_Return);
    EXPECT_EQ(Shown(W, 1, 1), "7");
    EXPECT_EQ(Prompts_->Beeps, 0);
}

TEST_F(SpreadWindowTest, LettersInAnXCellAreRefusedWithABeep) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame);
    Fill(W, {{"7", "8"}});
    FakeGraphWindow& Graph = OpenGraph(Frame, W);
    Click(W, 1, 1);
    Type(W, "abc");
    Key(W, Qt::Key_Return);
    // The editor accepts the letters; the check comes with Enter, which puts the old 7 back, beeps
    // once and leaves the graph alone.
    EXPECT_EQ(Shown(W, 1, 1), "7");
    EXPECT_EQ(Prompts_->Beeps, 1);
    EXPECT_EQ(Graph.Redraws, 0);
    // Moving away afterwards changes nothing more.
    Key(W, Qt::Key_Down);
    // The refused text must be gone from the editor by now, or leaving the cell would check it
    // again and bring a second beep.
    EXPECT_EQ(Shown(W, 1, 1), "7");
    EXPECT_EQ(Prompts_->Beeps, 1);
}

TEST_F(SpreadWindowTest, NumbersNoFileCouldGiveBackAreRefusedWithABeep) {
    // A file gives back every value at or above its empty marker's threshold
    // as an empty cell; the largest cell text below it is 9.99999E+4930.
    struct Case {
        const char* Typed;
        // Also decides the beep that is expected: 7 is the value the cell held before, so a case
        // that shows 7 afterwards is one that was refused.
        const char* Shown;
    };
    // With five decimals 9.999995e4930 rounds up to 1.00000E+4931, the number refused in the first
    // case, while 9.99999e4930 stays below it and is taken. The last case shows that the limit
    // applies to large positive numbers: -1e4931 is stored.
    const Case Cases[] = {
        {"1e4931", "7"},
        {"9.999995e4930", "7"},
        {"9.99999e4930", "9.99999E+4930"},
        {"-1e4931", "-1.00000E+4931"},
    };
    TMDIMainF& Frame = MakeSpreadFrame();
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Typed);
        // Each case gets a series of its own, so an editor left open or a value stored by the case
        // before cannot affect it.
        TSpreadF& W = NewSeries(Frame);
        Fill(W, {{"7", "8"}});
        // The counter runs on through the whole test, so it is cleared for each case.
        Prompts_->Beeps = 0;
        Click(W, 1, 1);
        Type(W, C.Typed);
        Key(W, Qt::Key_Return);
        EXPECT_EQ(Shown(W, 1, 1), C.Shown);
        EXPECT_EQ(Prompts_->Beeps, QString(C.Shown) == "7" ? 1 : 0);
    }
}

TEST_F(SpreadWindowTest, MathCommandsCheckAHalfTypedCellFirst) {
    // A text the cell refuses gets its old one back before the command reads
    // the cells; one it takes is stored as Enter would store it.
    struct Case {
        const char* Typed;
        const char* Caption;
        std::array<const char*, 4> Cells; // X1 Y1 X2 Y2 afterwards
        // One beep where the typed text is refused, none where it is stored.
        int Beeps;
    };
    // The cells start as (7, 8) and (3, 4). A refused text brings the 7 back, so sorting upwards
    // gives (3, 4), (7, 8) and switching gives (8, 7), (4, 3). The 5 of the last case is stored
    // first, and (5, 8), (3, 4) is already in descending order.
    const Case Cases[] = {
        {"1e4931", "Sort X &Ascending", {"3", "4", "7", "8"}, 1},
        {"abc", "Sort X &Ascending", {"3", "4", "7", "8"}, 1},
        {"1e4931", "S&witch X && Y", {"8", "7", "4", "3"}, 1},
        {"5", "Sort X &Descending", {"5", "8", "3", "4"}, 0},
    };
    TMDIMainF& Frame = MakeSpreadFrame();
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Typed) + " " + C.Caption);
        TSpreadF& W = NewSeries(Frame);
        Fill(W, {{"7", "8"}, {"3", "4"}});
        Prompts_->Beeps = 0;
        Click(W, 1, 1);
        Type(W, C.Typed);
        QAction* Command = MenuEntry(W, "&Math", "", C.Caption);
        ASSERT_NE(Command, nullptr);
        // Triggered with the editor still open and no Enter before it, so the command itself has
        // to settle the typed text.
        Command->trigger();
        ProcessEvents();
        EXPECT_EQ(Shown(W, 1, 1), C.Cells[0]);
        EXPECT_EQ(Shown(W, 2, 1), C.Cells[1]);
        EXPECT_EQ(Shown(W, 1, 2), C.Cells[2]);
        EXPECT_EQ(Shown(W, 2, 2), C.Cells[3]);
        EXPECT_EQ(Prompts_->Beeps, C.Beeps);
    }
}

TEST_F(SpreadWindowTest, XTypedIntoARowWithoutYIsCompletedFromTheFitWhichStays) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame);
    FitLine(W);
    FakeGraphWindow& Graph = OpenGraph(Frame, W);
    Click(W, 1, 3);
    Type(W, "5");
    Key(W, Qt::Key_Return);
    const Series& S = W.SeriesRecord();
    EXPECT_EQ(Shown(W, 1, 3), "5");
    // Y comes from the fitted line: 1 + 2 * 5 = 11. The row had no Y, so the new X completes a
    // point on the line and does not contradict the fit, which therefore stays with its style,
    // heading and cells.
    EXPECT_EQ(Shown(W, 2, 3), "11");
    EXPECT_TRUE(S.FitPresent);
    EXPECT_EQ(S.FitObj.FitType, FitLinear);
    EXPECT_EQ(S.Look.Style, StyleLineFit);
    EXPECT_EQ(Shown(W, 3, 1), "1");
    EXPECT_EQ(Shown(W, 3, 2), "3");
    EXPECT_EQ(Shown(W, 3, 0), "      Y1 Linear");
    // Two cells were filled, but the user made one change, so the graph is redrawn once.
    EXPECT_EQ(Graph.Redraws, 1);
}

// One edit that must clear the fit, with the style the series has before it and the one it must
// fall back to.
struct FitClearCase {
    // Also becomes the last part of the test's name, so it has to be unique within the list and
    // made of letters and digits.
    const char* Name;
    int Col;
    int Row;
    const char* Typed;
    std::int32_t StyleBefore;
    // The style before without its fit: StyleBarFit falls back to StyleBar and StyleLineFit to
    // StyleLine, while StyleNone has nothing to lose and stays.
    std::int32_t StyleAfter;
};

// GoogleTest finds this overload through the type's namespace and prints the name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const FitClearCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class SpreadFitClearTest : public SpreadWindowTest,
                           public ::testing::WithParamInterface<FitClearCase> {};

// A number stored into a complete point, or into any Y, clears the fit.
TEST_P(SpreadFitClearTest, ChangingACompletePointClearsTheFit) {
    const FitClearCase& Case = GetParam();
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame);
    FitLine(W, Case.StyleBefore);
    FakeGraphWindow& Graph = OpenGraph(Frame, W);
    Click(W, Case.Col, Case.Row);
    Type(W, Case.Typed);
    Key(W, Qt::Key_Return);
    const Series& S = W.SeriesRecord();
    // Clearing covers the flag, the kind of fit, the style, the heading and the Y Fit cells. They
    // are checked one by one because a leftover in any of them would show a curve or numbers that
    // no longer belong to the data.
    EXPECT_FALSE(S.FitPresent);
    EXPECT_EQ(S.FitObj.FitType, FitNone);
    EXPECT_EQ(S.Look.Style, Case.StyleAfter);
    EXPECT_EQ(Shown(W, 3, 0), "          Y1 Fit");
    EXPECT_EQ(Shown(W, 3, 1), "");
    EXPECT_EQ(Shown(W, 3, 2), "");
    EXPECT_EQ(Graph.Redraws, 1);
}

// SameNumberRewritten types 1.0 over a cell that shows 1: the number is equal, but the text
// differs, so it counts as a change. YOfAnEmptyRow puts a Y into row 5, which has no X, and still
// clears the fit, unlike an X typed into a row without Y.
INSTANTIATE_TEST_SUITE_P(
    Cells, SpreadFitClearTest,
    ::testing::Values(FitClearCase{"XWithY", 1, 1, "5", StyleLineFit, StyleLine},
                      FitClearCase{"SameNumberRewritten", 1, 2, "1.0", StyleFit, StyleLine},
                      FitClearCase{"YOfAPoint", 2, 1, "4", StyleBarFit, StyleBar},
                      FitClearCase{"YOfAnEmptyRow", 2, 5, "4", StyleNone, StyleNone}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(SpreadWindowTest, EmptyingACellLeavesTheFitAndTheGraphAlone) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame);
    FitLine(W);
    FakeGraphWindow& Graph = OpenGraph(Frame, W);
    Click(W, 2, 1);
    // Backspace on a closed editor opens it with empty text, so the Return that follows stores an
    // empty cell.
    Key(W, Qt::Key_Backspace);
    EXPECT_EQ(W.StringGrid1->Editor()->text(), "");
    Key(W, Qt::Key_Return);
    EXPECT_EQ(Shown(W, 2, 1), "");
    // Emptying one cell by typing keeps the fit, the Y Fit cells and the graph as they are. Delete
    // on a selection behaves differently and clears the fit, as its own test shows.
    EXPECT_TRUE(W.SeriesRecord().FitPresent);
    EXPECT_EQ(Shown(W, 3, 1), "1");
    EXPECT_EQ(Graph.Redraws, 0);
    EXPECT_EQ(Prompts_->Beeps, 0);
}

TEST_F(SpreadWindowTest, LeavingAnUnchangedCellChangesNothingButRetypingReformats) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame);
    FitLine(W);
    // Row 4 is filled after the fit has run, so it is a complete point that the fit did not use.
    // Changing it must clear the fit all the same.
    W.SeriesRecord().SetCell(Series::ColX, 4, "1.5");
    W.SeriesRecord().SetCell(Series::ColY, 4, "7");
    W.GridChanged();
    FakeGraphWindow& Graph = OpenGraph(Frame, W);
    DoubleClick(W, 1, 4);
    ASSERT_TRUE(W.StringGrid1->EditorActive());
    // Up and Down leave the cell with its editor open and come back to it. The text was not
    // touched, so nothing is stored, and the fit and the redraw count stay as they were.
    Key(W, Qt::Key_Up);
    Key(W, Qt::Key_Down);
    EXPECT_EQ(Shown(W, 1, 4), "1.5");
    EXPECT_TRUE(W.SeriesRecord().FitPresent);
    EXPECT_EQ(Graph.Redraws, 0);

    // Typed over, 1.50 is stored as 1.5 again, and that is a change.
    Type(W, "1.50");
    // While the editor is open the cell shows the text as typed; the formatting comes when the
    // cell is left.
    EXPECT_EQ(Shown(W, 1, 4), "1.50");
    Key(W, Qt::Key_Up);
    EXPECT_EQ(Shown(W, 1, 4), "1.5");
    EXPECT_FALSE(W.SeriesRecord().FitPresent);
    EXPECT_EQ(Graph.Redraws, 1);
}

TEST_F(SpreadWindowTest, MovingTheCurrentCellStoresWhatWasTyped) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame);
    Click(W, 1, 1);
    Type(W, ".25");
    Click(W, 2, 3);
    // Numbers below one are shown without a leading zero, so .25 is already in the cell's own
    // format.
    EXPECT_EQ(Shown(W, 1, 1), ".25");
    // The editor went along to the clicked cell.
    ASSERT_TRUE(W.StringGrid1->EditorActive());
    EXPECT_EQ(Current(W), qMakePair(2, 3));
    // The record keeps the cell being edited and must follow the editor, or the next text would be
    // stored in the cell just left.
    EXPECT_EQ(W.SeriesRecord().EditCol, 2);
    EXPECT_EQ(W.SeriesRecord().EditRow, 3);
}

// ---- Column 3, double click, Ctrl+Shift -------------------------------------

TEST_F(SpreadWindowTest, TheYFitColumnIsNeverEdited) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame);
    // A double click in the Y Fit column moves the current cell but opens nothing, and the typed 5
    // is dropped as well: these cells come from the fit, not from the keyboard.
    DoubleClick(W, 3, 2);
    EXPECT_EQ(Current(W), qMakePair(3, 2));
    EXPECT_FALSE(W.StringGrid1->EditorActive());
    Type(W, "5");
    EXPECT_FALSE(W.StringGrid1->EditorActive());
    EXPECT_EQ(Shown(W, 3, 2), "");

    // With the editor open in Y, the arrow into Y Fit switches editing off.
    DoubleClick(W, 2, 2);
    ASSERT_TRUE(W.StringGrid1->EditorActive());
    Key(W, Qt::Key_Right);
    EXPECT_EQ(Current(W), qMakePair(3, 2));
    EXPECT_FALSE(W.StringGrid1->EditorActive());
    // EditorActive tells whether an editor is open now, EditingOption whether the mode is on in
    // which a move opens one. Entering Y Fit must end both, or the next move would bring the
    // editor back.
    EXPECT_FALSE(W.StringGrid1->EditingOption());
    // And so does a click into it.
    DoubleClick(W, 1, 1);
    ASSERT_TRUE(W.StringGrid1->EditorActive());
    Click(W, 3, 1);
    EXPECT_FALSE(W.StringGrid1->EditorActive());
    EXPECT_FALSE(W.StringGrid1->EditingOption());
}

TEST_F(SpreadWindowTest, KeysComeBackToTheGridWhenTheEditorClosesInAnInactiveFrame) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame);
    DoubleClick(W, 2, 1);
    ASSERT_TRUE(W.StringGrid1->EditorActive());
    // Another top-level window takes the activation, as a closing dialog can
    // leave things.
    QWidget Elsewhere;
    Elsewhere.show();
    QApplication::setActiveWindow(&Elsewhere);
    ProcessEvents();
    // Guards the premise: if the frame were still active, the checks below would pass without
    // testing the inactive case.
    ASSERT_NE(QApplication::activeWindow(), &Frame);
    // Right leads from Y into Y Fit, which closes the editor while it holds the keyboard.
    Key(W, Qt::Key_Right);
    EXPECT_EQ(Current(W), qMakePair(3, 1));
    EXPECT_FALSE(W.StringGrid1->EditorActive());
    // The frame's own focusWidget is asked because it remembers the focus inside the frame even
    // while another window is active. QApplication::focusWidget would not answer for an inactive
    // frame.
    EXPECT_EQ(Frame.focusWidget(), W.StringGrid1);
}

TEST_F(SpreadWindowTest, DoubleClickSwitchesEditingOnAndOff) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame);
    Fill(W, {{"1", "2"}});
    DoubleClick(W, 2, 1);
    ASSERT_TRUE(W.StringGrid1->EditorActive());
    EXPECT_EQ(W.StringGrid1->Editor()->text(), "2");
    // The record keeps the text the cell had when editing began, the text to compare with or go
    // back to when the cell is left.
    EXPECT_EQ(W.SeriesRecord().EditOldText, "2");
    Type(W, "9");
    // A double click on the grid with the editor open ends editing; what was
    // typed is stored, not left unchecked in the cell.
    QTest::mouseDClick(W.StringGrid1->viewport(), Qt::LeftButton, Qt::NoModifier,
                       CellCentre(W, 2, 1));
    ProcessEvents();
    EXPECT_FALSE(W.StringGrid1->EditorActive());
    EXPECT_FALSE(W.StringGrid1->EditingOption());
    EXPECT_EQ(Shown(W, 2, 1), "9");
    // Arrows navigate again without opening the editor... until a key starts it.
    Key(W, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_FALSE(W.StringGrid1->EditorActive());
    // The range runs from row 1 to row 2 in the Y column: Shift+Down extends the selection and,
    // with editing off, opens no editor.
    EXPECT_EQ(W.StringGrid1->Selection(), (GridRect{2, 1, 2, 2}));
}

TEST_F(SpreadWindowTest, CtrlShiftSwitchesTheModeWhicheverKeyGoesDownFirst) {
    for (const bool ShiftFirst : {true, false}) {
        SCOPED_TRACE(ShiftFirst ? "Shift first" : "Ctrl first");
        TMDIMainF& Frame = MakeSpreadFrame();
        TSpreadF& W = NewSeries(Frame);
        CtrlShift(W, ShiftFirst);
        // The option is on; the editor comes with the next move.
        EXPECT_TRUE(W.StringGrid1->EditingOption());
        EXPECT_FALSE(W.StringGrid1->EditorActive());
        // The click is the move that opens the editor. The 4 typed next is still uncommitted when
        // the keys switch the mode off, and it must be stored, not dropped.
        Click(W, 1, 3);
        ASSERT_TRUE(W.StringGrid1->EditorActive());
        Type(W, "4");
        CtrlShift(W, ShiftFirst);
        EXPECT_FALSE(W.StringGrid1->EditingOption());
        EXPECT_FALSE(W.StringGrid1->EditorActive());
        EXPECT_EQ(Shown(W, 1, 3), "4");
        // The next pass builds a frame of its own, so this one is taken down first. Frame and W
        // refer into it and must not be used after this.
        Frame_.reset();
    }
}

TEST_F(SpreadWindowTest, ShiftWithArrowsSelectsWithoutStartingTheEditor) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame);
    Key(W, Qt::Key_Right, Qt::ShiftModifier);
    Key(W, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_FALSE(W.StringGrid1->EditorActive());
    EXPECT_EQ(W.StringGrid1->Selection(), (GridRect{1, 1, 2, 2}));
    // A plain arrow starts editing and moves.
    Key(W, Qt::Key_Down);
    EXPECT_TRUE(W.StringGrid1->EditorActive());
    // The Shift moves had brought the moving end of the selection to row 2, so a plain Down goes
    // to row 3.
    EXPECT_EQ(Current(W).second, 3);
}

// ---- Tab ----------------------------------------------------------------------

struct TabCase {
    // The start cell, whether Shift is held, and the cell Tab must lead to. Name doubles as the
    // last part of the test's name.
    const char* Name;
    int Col, Row;
    bool Shift;
    int ToCol, ToRow;
};

void PrintTo(const TabCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class SpreadTabTest : public SpreadWindowTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(SpreadTabTest, TabWalksXAndYAndStaysInTheGrid) {
    const TabCase& Case = GetParam();
    TMDIMainF& Frame = MakeSpreadFrame();
    // Three rows, so that row 3 is the last one and the cases at both ends of the grid can be
    // reached.
    TSpreadF& W = NewSeries(Frame, 3);
    Click(W, Case.Col, Case.Row);
    Key(W, Qt::Key_Tab, Case.Shift ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_EQ(Current(W), qMakePair(Case.ToCol, Case.ToRow));
    // Tab starts editing; Shift+Tab, a key with Shift alone, does not.
    EXPECT_EQ(W.StringGrid1->EditorActive(), !Case.Shift);
}

// Tab goes from X to Y and from Y to the X of the next row, with the row kept between 1 and 3.
// From (2, 3) the next row would be 4, so it lands on (1, 3); back from (1, 1) the row would be 0,
// so it lands on (2, 1).
INSTANTIATE_TEST_SUITE_P(Moves, SpreadTabTest,
                         ::testing::Values(TabCase{"XToY", 1, 2, false, 2, 2},
                                           TabCase{"YToNextX", 2, 2, false, 1, 3},
                                           TabCase{"LastYStaysInItsRow", 2, 3, false, 1, 3},
                                           TabCase{"BackYToX", 2, 2, true, 1, 2},
                                           TabCase{"BackXToPreviousY", 1, 2, true, 2, 1},
                                           TabCase{"BackFirstXStaysInRowOne", 1, 1, true, 2, 1}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(SpreadWindowTest, TypingWithTabFillsRowAfterRow) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame, 3);
    FakeGraphWindow& Graph = OpenGraph(Frame, W);
    Click(W, 1, 1);
    // Starting at (1, 1), the four values go to (1, 1), (2, 1), (1, 2) and (2, 2), and the last
    // Tab stands on (1, 3). From there Backtab leads to (2, 2).
    for (const char* Value : {"1", "10", "2", "20"}) {
        Type(W, Value);
        Key(W, Qt::Key_Tab);
    }
    // Shift+Tab arrives as Backtab from a real keyboard.
    Key(W, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Current(W), qMakePair(2, 2));
    EXPECT_EQ(Shown(W, 1, 1), "1");
    EXPECT_EQ(Shown(W, 2, 1), "10");
    EXPECT_EQ(Shown(W, 1, 2), "2");
    EXPECT_EQ(Shown(W, 2, 2), "20");
    // One redraw for each stored value; the moves themselves add none.
    EXPECT_EQ(Graph.Redraws, 4);
}

// ---- Delete -----------------------------------------------------------------

TEST_F(SpreadWindowTest, DeleteEmptiesTheSelectionOnRelease) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame);
    FitLine(W);
    // Added after the fit has run, so the selection takes in one point of the fit, row 2, and one
    // that it did not use, row 3.
    W.SeriesRecord().SetCell(Series::ColX, 3, "5");
    W.SeriesRecord().SetCell(Series::ColY, 3, "6");
    W.GridChanged();
    FakeGraphWindow& Graph = OpenGraph(Frame, W);
    Click(W, 1, 2);
    Click(W, 2, 3, Qt::ShiftModifier);
    ASSERT_EQ(W.StringGrid1->Selection(), (GridRect{1, 2, 2, 3}));
    // Press and release are sent apart because the emptying belongs to the release. keyClick would
    // send both at once and hide the moment at which it happens.
    QTest::keyPress(Keyboard(W), Qt::Key_Delete);
    // Nothing is emptied while the key is down.
    EXPECT_EQ(Shown(W, 1, 3), "5");
    QTest::keyRelease(Keyboard(W), Qt::Key_Delete);
    ProcessEvents();
    for (int Row : {2, 3})
        for (int Col : {1, 2})
            EXPECT_EQ(Shown(W, Col, Row), "") << Col << "," << Row;
    EXPECT_EQ(Shown(W, 1, 1), "0");
    EXPECT_EQ(Shown(W, 2, 1), "1");
    const Series& S = W.SeriesRecord();
    EXPECT_FALSE(S.FitPresent);
    EXPECT_EQ(Shown(W, 3, 1), "");
    // Points count from 0, so index 1 is row 2. The record's flags are checked next to the shown
    // text, since the graph and the fit work on the points and not on the texts.
    EXPECT_FALSE(S.Points[1].XValid);
    EXPECT_FALSE(S.Points[2].YValid);
    EXPECT_TRUE(S.Points[0].XValid);
    // The selection shrinks to its top left cell, which becomes the current one.
    EXPECT_EQ(W.StringGrid1->Selection(), (GridRect{1, 2, 1, 2}));
    EXPECT_EQ(Current(W), qMakePair(1, 2));
    // Four cells are emptied in one command, so the graph is redrawn once.
    EXPECT_EQ(Graph.Redraws, 1);
    // The editor on the emptied cell starts from its new, empty text.
    ASSERT_TRUE(W.StringGrid1->EditorActive());
    EXPECT_EQ(W.StringGrid1->Editor()->text(), "");
    // Leaving the cell must not bring back the text it had before the Delete, as an editor still
    // holding the old text would do.
    Key(W, Qt::Key_Down);
    EXPECT_EQ(Shown(W, 1, 2), "");
    EXPECT_EQ(Prompts_->Beeps, 0);
}

// ---- Clipboard ----------------------------------------------------------------

TEST_F(SpreadWindowTest, CopyAndPasteByTheirKeysBetweenTwoSeries) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& From = NewSeries(Frame);
    Fill(From, {{"1", "10"}, {"2", "20"}});
    Click(From, 1, 1);
    Click(From, 2, 2, Qt::ShiftModifier);
    Key(From, Qt::Key_C, Qt::ControlModifier);
    // Cells are separated by tabs, and each row ends with a carriage return and line feed, the
    // last row included.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1\t10\r\n2\t20\r\n");

    TSpreadF& To = NewSeries(Frame);
    FakeGraphWindow& Graph = OpenGraph(Frame, To);
    Click(To, 1, 3);
    // The 7 is still uncommitted when the paste comes. It is stored first, which is the first of
    // the two redraws, and then overwritten by the pasted 1 in the same cell.
    Type(To, "7");
    Key(To, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Shown(To, 1, 3), "1");
    EXPECT_EQ(Shown(To, 2, 3), "10");
    EXPECT_EQ(Shown(To, 1, 4), "2");
    EXPECT_EQ(Shown(To, 2, 4), "20");
    EXPECT_FALSE(To.StringGrid1->EditorActive());
    EXPECT_FALSE(To.StringGrid1->EditingOption());
    EXPECT_EQ(Graph.Redraws, 2); // the typed 7, then the paste
}

TEST_F(SpreadWindowTest, CutRemovesTheCellsFromGridAndPoints) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame);
    Fill(W, {{"1", "10"}, {"2", "20"}, {"3", "30"}});
    FakeGraphWindow& Graph = OpenGraph(Frame, W);
    Click(W, 2, 2);
    Click(W, 2, 3, Qt::ShiftModifier);
    W.Cut1->trigger();
    ProcessEvents();
    // One column was selected, so the rows hold no tab.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "20\r\n30\r\n");
    EXPECT_EQ(Shown(W, 2, 2), "");
    EXPECT_EQ(Shown(W, 2, 3), "");
    EXPECT_EQ(Shown(W, 2, 1), "10");
    EXPECT_FALSE(W.SeriesRecord().Points[1].YValid);
    EXPECT_EQ(W.StringGrid1->Selection(), (GridRect{2, 2, 2, 2}));
    EXPECT_EQ(Graph.Redraws, 1);
}

// ---- Close Data and destruction ------------------------------------------------

TEST_F(SpreadWindowTest, CloseDataAnsweredWithAbortKeepsTheWindowAndItsData) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame);
    {
        // Typed: the series holds work that no file holds.
        const TUndoRecorder Step(Doc(), "Typing", {&W.SeriesRecord()});
        Fill(W, {{"1", "2"}});
    }
    Prompts_->Answers.push_back(MessageButton::Abort);
    W.CloseData1->trigger();
    ProcessEvents();
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, DataLoss);
    EXPECT_EQ(Prompts_->Messages[0].Icon, MessageIcon::Warning);
    EXPECT_EQ(Prompts_->Messages[0].Buttons, YesAbortButtons);
    ASSERT_EQ(Frame.SeriesList().size(), 1u);
    EXPECT_EQ(Frame.SeriesList()[0], &W);
    EXPECT_EQ(Shown(W, 1, 1), "1");
    EXPECT_EQ(Shown(W, 2, 1), "2");
}

TEST_F(SpreadWindowTest, ClosingRedrawsTheGraphAndTheLastSeriesTakesTheGraphAlong) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& First = NewSeries(Frame);
    TSpreadF& Second = NewSeries(Frame);
    FakeGraphWindow& Graph = OpenGraph(Frame, Second);
    // Makes Second count as unsaved, so that closing it asks and uses up the Yes queued below.
    ChangeAsTheUser(Second.SeriesRecord());
    Prompts_->Answers.push_back(MessageButton::Yes);
    Second.close();
    ProcessEvents();
    ASSERT_EQ(Frame.SeriesList().size(), 1u);
    // Slots are indexed by series number, so the closed series 2 must have freed slot 2.
    EXPECT_FALSE(Doc().SeriesSlotUsed[2]);
    EXPECT_EQ(Graph.Redraws, 1);
    // One series is left, so the graph stays open. It goes with the last series below, and from
    // then on Graph refers to a window that is gone.
    ASSERT_NE(FrameGraph(), nullptr);

    // Nothing was typed into the first: it closes without a question.
    First.CloseData1->trigger();
    ProcessEvents();
    // Still the one message from Second: First closed without asking.
    EXPECT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_TRUE(Frame.SeriesList().empty());
    EXPECT_EQ(FrameGraph(), nullptr);
    EXPECT_TRUE(Frame.MdiArea()->subWindowList().isEmpty());
}

// ---- New Data -----------------------------------------------------------------

TEST_F(SpreadWindowTest, NewDataStopsAtTwentyOneSeriesWithTheLimitMessage) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& First = NewSeries(Frame, 5);
    QAction* NewData = ActionNamed(First.File1, "&New  Data");
    ASSERT_NE(NewData, nullptr);
    // First is already there, so the loop starts at 1 and adds twenty more, which makes 21.
    for (int I = 1; I < MaxSeries; ++I) {
        NewData->trigger();
        ProcessEvents();
    }
    ASSERT_EQ(Frame.SeriesList().size(), 21u);
    EXPECT_TRUE(Prompts_->Events.empty());
    EXPECT_EQ(Frame.SeriesList().back()->SeriesRecord().SeriesNumber, 21);
    EXPECT_EQ(Frame.SeriesList().back()->SeriesRecord().MaxIndex, 5);

    auto* Last = qobject_cast<TSpreadF*>(Frame.MdiArea()->activeSubWindow());
    ASSERT_NE(Last, nullptr);
    ActionNamed(Last->File1, "&New  Data")->trigger();
    ProcessEvents();
    EXPECT_EQ(Frame.SeriesList().size(), 21u);
    // The refused command beeps, shows one message and opens nothing; the list stays at 21.
    EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"beep", "message"}));
    EXPECT_EQ(Prompts_->Messages[0].Text, "Sorry the number of series is LIMITED to 21.");
    EXPECT_EQ(Prompts_->Messages[0].Icon, MessageIcon::Error);
    EXPECT_EQ(Prompts_->Messages[0].Buttons, OkButton);
}

// ---- Open of a data file --------------------------------------------------------

TEST_F(SpreadWindowTest, DataFileWithTwoYColumnsOpensTwoSeries) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& Existing = NewSeries(Frame);
    FakeGraphWindow& Graph = OpenGraph(Frame, Existing);
    // The first column is X and each further column is the Y of a series of its own. The lines are
    // of unequal length on purpose: the second has no value for the second series and the third
    // has just an X.
    WriteBytes("pair.prn", "1 10 100\r\n2 20\r\n3\r\n");
    Prompts_->ChooseOpen(PathOf("pair.prn"), 1);
    ActionNamed(Existing.File1, "&Open")->trigger();
    ProcessEvents();
    ASSERT_EQ(Frame.SeriesList().size(), 3u);
    auto* A = qobject_cast<TSpreadF*>(Frame.SeriesList()[1]);
    auto* B = qobject_cast<TSpreadF*>(Frame.SeriesList()[2]);
    ASSERT_TRUE(A && B);
    EXPECT_EQ(A->Caption(), "Series Number: 2   -   PAIR.PRN");
    EXPECT_EQ(B->Caption(), "Series Number: 3   -   PAIR.PRN");
    EXPECT_EQ(A->SeriesRecord().MaxIndex, 3);
    const std::vector<std::pair<QString, QString>> RowsA{{"1", "10"}, {"2", "20"}, {"", ""}};
    const std::vector<std::pair<QString, QString>> RowsB{{"1", "100"}, {"", ""}, {"", ""}};
    for (int Row = 1; Row <= 3; ++Row) {
        EXPECT_EQ(Shown(*A, 1, Row), RowsA[Row - 1].first) << Row;
        EXPECT_EQ(Shown(*A, 2, Row), RowsA[Row - 1].second) << Row;
        EXPECT_EQ(Shown(*B, 1, Row), RowsB[Row - 1].first) << Row;
        EXPECT_EQ(Shown(*B, 2, Row), RowsB[Row - 1].second) << Row;
    }
    // The last series of the file takes its name, while the one before keeps NoName.prn, although
    // both captions show the file.
    EXPECT_EQ(B->SeriesRecord().FileName, ToFileSystemName(PathOf("pair.prn")));
    EXPECT_EQ(A->SeriesRecord().FileName, "NoName.prn");
    EXPECT_EQ(Graph.Redraws, 1);
    EXPECT_TRUE(Prompts_->Messages.empty());
}

TEST_F(SpreadWindowTest, DataFileBeyondTheSeriesLimitIsShortenedWithTheMessage) {
    TMDIMainF& Frame = MakeSpreadFrame();
    // Twenty series leave room for one, while the file's four columns ask for three.
    for (int I = 0; I < 20; ++I)
        NewSeries(Frame, 2);
    WriteBytes("three.prn", "1 2 3 4\r\n");
    Frame.OpenFile(PathOf("three.prn"), 1);
    ProcessEvents();
    EXPECT_EQ(Frame.SeriesList().size(), 21u);
    EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"beep", "message"}));
    EXPECT_EQ(Prompts_->Messages[0].Text, "Sorry the number of series is LIMITED to 21.");
    const auto* Last = qobject_cast<TSpreadF*>(Frame.SeriesList().back());
    ASSERT_NE(Last, nullptr);
    EXPECT_EQ(Last->SeriesRecord().SeriesNumber, 21);
    // The one series that still fits is the first Y column, the 2, not the last.
    EXPECT_EQ(Last->SeriesRecord().DataCell(Series::ColY, 1), "2");
}

TEST_F(SpreadWindowTest, DataFileWithOneColumnOpensNothing) {
    TMDIMainF& Frame = MakeSpreadFrame();
    WriteBytes("single.prn", "1\r\n2\r\n3\r\n");
    Frame.OpenFile(PathOf("single.prn"), 1);
    ProcessEvents();
    // A single column is an X without any Y, so no window opens and nothing is reported.
    EXPECT_TRUE(Frame.SeriesList().empty());
    EXPECT_TRUE(Prompts_->Events.empty());
}

// The last new window holds nothing yet: it goes without a question.
TEST_F(SpreadWindowTest, DataFileThatCannotBeReadClosesTheLastNewWindow) {
    TMDIMainF& Frame = MakeFrame(ProgramWindowHooks());
    const QString Path = PathOf("gone.prn");
    // One column more than there are series: the limit is told (with its
    // beep) between the count and the read, and the file vanishes then.
    std::string Line = "1";
    // The loop runs from 2 to 23, so the line has 23 columns: one X and 22 Y columns for 21
    // series.
    for (int C = 2; C <= MaxSeries + 2; ++C)
        Line += " " + std::to_string(C);
    WriteBytes("gone.prn", QByteArray::fromStdString(Line + "\r\n"));
    Prompts_->OnBeep = [Path] { QFile::remove(Path); };
    Prompts_->Answers.push_back(MessageButton::Ok);
    Prompts_->Answers.push_back(MessageButton::Ok);
    Frame.OpenFile(Path, 1);
    ProcessEvents();
    EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"beep", "message", "message"}));
    ASSERT_EQ(Prompts_->Messages.size(), 2u);
    EXPECT_EQ(Prompts_->Messages[1].Text, "The file " + Path + " has an incompatible format.");
    EXPECT_EQ(Prompts_->Messages[1].Icon, MessageIcon::Error);
    // The 21 windows were open before the read failed and one of them was closed, which leaves 20.
    // They carry no file name in their captions, since nothing was read.
    ASSERT_EQ(Frame.SeriesList().size(), std::size_t(MaxSeries - 1));
    EXPECT_EQ(Frame.SeriesList()[0]->SeriesRecord().SeriesNumber, 1);
    EXPECT_EQ(qobject_cast<TSpreadF*>(Frame.SeriesList()[0])->Caption(), "Series Number: 1");
}

// ---- Save Data ----------------------------------------------------------------------

TEST_F(SpreadWindowTest, SaveDataWritesEveryRowAndNamesTheFile) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame, 10);
    Fill(W, {{"1.5", "-.001"}, {"0", "2000"}});
    Prompts_->ChooseSave(PathOf("new.prn"));
    W.SaveData1->trigger();
    ProcessEvents();
    ASSERT_EQ(Prompts_->SaveRequests.size(), 1u);
    const FileDialogRequest& Request = Prompts_->SaveRequests[0];
    EXPECT_EQ(Request.Filters, (std::vector<FileFilter>{{"Data File", "*.prn"}}));
    EXPECT_EQ(Request.DefaultExtension, "prn");
    EXPECT_EQ(Request.FileName, "NoName");
    EXPECT_TRUE(Request.HideReadOnly);
    // An empty cell is written as this number, so the file keeps a fixed layout and each row keeps
    // its place.
    const QByteArray Empty = " 1.00000000000000E+4932";
    // Each number has one place for the sign, fourteen decimals and a four digit exponent. The
    // blank between the columns comes on top, so a positive second number has two blanks before it
    // and a negative one has a single blank.
    QByteArray Expected = " 1.50000000000000E+0000 -1.00000000000000E-0003\r\n"
                          " 0.00000000000000E+0000  2.00000000000000E+0003\r\n";
    // Two rows are filled and eight are empty, so all ten are written, not just those that hold
    // numbers.
    for (int I = 0; I < 8; ++I)
        Expected += Empty + " " + Empty + "\r\n";
    EXPECT_EQ(ReadBytes("new.prn"), Expected);
    EXPECT_EQ(W.Caption(), "Series Number: 1   -   NEW.PRN");
    EXPECT_EQ(W.windowTitle(), "Series Number: 1   -   NEW.PRN");
    EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"save"}));

    // Its own file again: no question; the dialog proposes it without extension.
    Fill(W, {{"3", "4"}});
    Prompts_->ChooseSave(PathOf("new.prn"));
    W.SaveData();
    // The second save proposes the path the first one chose, without its extension.
    EXPECT_EQ(Prompts_->SaveRequests[1].FileName, PathOf("new"));
    EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"save", "save"}));
    EXPECT_TRUE(ReadBytes("new.prn").startsWith(" 3.00000000000000E+0000  4.00000000000000E+0000"));
}

TEST_F(SpreadWindowTest, SaveDataOverAnotherFileAsksAndNoShowsTheDialogAgain) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame, 1);
    Fill(W, {{"1", "2"}});
    WriteBytes("other.prn", "old\r\n");
    const QString Other = PathOf("other.prn");
    // Dialog choices and message answers are queued separately but used in turn: first choice, No,
    // second choice, Yes. The list of events below proves that order.
    Prompts_->ChooseSave(Other);
    Prompts_->Answers.push_back(MessageButton::No);
    Prompts_->ChooseSave(Other);
    Prompts_->Answers.push_back(MessageButton::Yes);
    W.SaveData();
    EXPECT_EQ(Prompts_->Events,
              (std::vector<std::string>{"save", "beep", "message", "save", "beep", "message"}));
    const QString Question = "The File  " + Other + "  already exists overwrite it?";
    EXPECT_EQ(Prompts_->Messages[0].Text, Question);
    EXPECT_EQ(Prompts_->Messages[0].Icon, MessageIcon::Warning);
    EXPECT_EQ(Prompts_->Messages[0].Buttons, YesNoButtons);
    EXPECT_EQ(Prompts_->SaveRequests[1].FileName, Other);
    EXPECT_EQ(ReadBytes("other.prn"), " 1.00000000000000E+0000  2.00000000000000E+0000\r\n");

    // Cancelled after a No: nothing is written.
    WriteBytes("other.prn", "old\r\n");
    // After the save above, other.prn is the series' own file and would be overwritten without a
    // question. A different name makes it a foreign file again.
    W.SeriesRecord().FileName = "elsewhere.prn";
    Prompts_->ChooseSave(Other);
    Prompts_->Answers.push_back(MessageButton::No);
    // An empty answer stands for a cancelled dialog.
    Prompts_->SaveAnswers.push_back(std::nullopt);
    W.SaveData();
    EXPECT_EQ(ReadBytes("other.prn"), "old\r\n");
}

TEST_F(SpreadWindowTest, FailedSaveKeepsTheOldFileAndShowsTheError) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame, 50);
    Fill(W, {{"1", "2"}});
    WriteBytes("keep.prn", "precious\r\n");
    // One line is 23 + 1 + 23 + 2 = 49 bytes long, so the fault strikes within the first row.
    SetSaveFaultAfterBytesForTesting(10);
    Prompts_->ChooseSave(PathOf("keep.prn"));
    Prompts_->Answers.push_back(MessageButton::Yes);
    W.SaveData();
    ASSERT_EQ(Prompts_->StandardErrors.size(), 1u);
    EXPECT_TRUE(Prompts_->StandardErrors[0].contains(PathOf("keep.prn")))
        << Prompts_->StandardErrors[0].toStdString();
    // The overwrite was confirmed, yet the old contents have to survive a write that breaks off.
    // The series must not take the file's name either, so the caption stays plain.
    EXPECT_EQ(ReadBytes("keep.prn"), "precious\r\n");
    EXPECT_EQ(W.Caption(), "Series Number: 1");
    EXPECT_EQ(Prompts_->Events.back(), "error");
}

// Files saved join Recent Files as opened ones do; a save given up or failed
// leaves the list alone.
TEST_F(SpreadWindowTest, SavedDataAndCsvFilesJoinTheRecentFiles) {
    // The list is kept in the user settings, beyond the life of one test, so it is cleared before
    // the first save and again at the end.
    UserSettings().clear();
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame, 3);
    Fill(W, {{"1", "2"}});
    Prompts_->ChooseSave(PathOf("run.prn"));
    W.SaveData1->trigger();
    Prompts_->ChooseSave(PathOf("run.csv"));
    ActionNamed(W.File1, "Save Data &as CSV...")->trigger();
    EXPECT_TRUE(QFile::exists(PathOf("run.csv")));
    // The newest file comes first, so the CSV saved second stands before the data file.
    EXPECT_EQ(RecentFiles(), QStringList({PathOf("run.csv"), PathOf("run.prn")}));
    EXPECT_TRUE(Frame.RecentFilesMenu()->menuAction()->isEnabled());

    Prompts_->SaveAnswers.push_back(std::nullopt);
    W.SaveData();
    // Stays on for both saves that follow, which is why two errors are expected. TearDown switches
    // it off again.
    SetSaveFaultAfterBytesForTesting(10);
    Prompts_->ChooseSave(PathOf("broken.prn"));
    W.SaveData();
    Prompts_->ChooseSave(PathOf("broken.csv"));
    ActionNamed(W.File1, "Save Data &as CSV...")->trigger();
    EXPECT_EQ(Prompts_->StandardErrors.size(), 2u);
    EXPECT_EQ(RecentFiles(), QStringList({PathOf("run.csv"), PathOf("run.prn")}));
    UserSettings().clear();
}

// ---- Print Data -----------------------------------------------------------------------

int PdfPages(const QByteArray& Pdf) {
    int Pages = 0;
    for (const QByteArray& Line : Pdf.split('\n'))
        if (Line == "/Type /Page") ++Pages;
    return Pages;
}

TEST_F(SpreadWindowTest, PrintDataPrintsEverySeriesAfterThePrintDialog) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame, 300);
    for (int Row = 1; Row <= 300; ++Row) {
        W.SeriesRecord().SetCell(Series::ColX, Row, std::to_string(Row));
        W.SeriesRecord().SetCell(Series::ColY, Row, std::to_string(2 * Row));
    }
    W.GridChanged();
    // The printer is shared by the whole program, so what is set here would reach later users of
    // it; the output file name is therefore cleared at the end.
    QPrinter& Printer = ProgramPrinter();
    Printer.setOutputFormat(QPrinter::PdfFormat);
    Printer.setOutputFileName(PathOf("data.pdf"));
    Printer.setPageOrientation(QPageLayout::Portrait);

    // A cancelled print dialog must leave no file behind. This is checked before the real print,
    // as the file exists after that.
    Prompts_->PrintAnswers.push_back(false);
    W.PrintData1->trigger();
    EXPECT_FALSE(QFile::exists(PathOf("data.pdf")));

    Prompts_->PrintAnswers.push_back(true);
    W.PrintData1->trigger();
    ASSERT_EQ(Prompts_->PrintRequests.size(), 2u);
    EXPECT_TRUE(Prompts_->PrintRequests[1].PageNumbers);
    const QByteArray Pdf = ReadBytes("data.pdf");
    ASSERT_FALSE(Pdf.isEmpty());
    // 300 rows at 55 device units a line need several pages at any resolution
    // a printer has.
    EXPECT_GT(PdfPages(Pdf), 1);
    EXPECT_TRUE(Prompts_->StandardErrors.empty());
    Printer.setOutputFileName(QString());
}

TEST_F(SpreadWindowTest, PrintSetupGoesToTheSharedPrinter) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame);
    Prompts_->SetupAnswers.push_back(true);
    W.PrintSetup1->trigger();
    EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"setup"}));
}

// ---- Activation -------------------------------------------------------------------------

TEST_F(SpreadWindowTest, ActivationRemembersTheWindowAndSetsTheTypeMarks) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& First = NewSeries(Frame);
    TSpreadF& Second = NewSeries(Frame);
    EXPECT_EQ(Frame.LastActiveChild(), &Second);
    // Set in the record of the inactive window, without telling the frame. The marks can then be
    // right just if activation reads the style of the window that becomes active.
    First.SeriesRecord().Look.Style = StyleBar;
    Frame.MdiArea()->setActiveSubWindow(&First);
    ProcessEvents();
    EXPECT_EQ(Frame.LastActiveChild(), &First);
    // Inside this test the name hides the fixture's Type helper.
    QMenu* Type = nullptr;
    for (QAction* Entry : Frame.menuBar()->actions())
        if (Entry->text() == "&Type") Type = Entry->menu();
    ASSERT_NE(Type, nullptr);
    QAction* Bar = ActionNamed(Type, "&Bar");
    QAction* Line = ActionNamed(Type, "&Line");
    ASSERT_TRUE(Bar && Line);
    EXPECT_TRUE(Bar->isChecked());
    EXPECT_FALSE(Line->isChecked());
}

// ---- Values in full, rows that stay and rows that grow -------------------------

TEST_F(SpreadWindowTest, OpenedTypedComputedAndFittedValuesAreSavedWithEveryDigit) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& First = NewSeries(Frame);
    // The first Y has 15 digits, the second 18. The cell shows twelve of them, while the sums
    // below show that the rest was kept.
    WriteBytes("third.prn", "1 0.333333333333333\r\n2 0.333333333333333333\r\n");
    Prompts_->ChooseOpen(PathOf("third.prn"), 1);
    ActionNamed(First.File1, "&Open")->trigger();
    ProcessEvents();
    ASSERT_EQ(Frame.SeriesList().size(), 2u);
    auto& W = *qobject_cast<TSpreadF*>(Frame.SeriesList()[1]);
    EXPECT_EQ(Shown(W, 2, 1), ".333333333333");

    // Typed: the cell shows twelve digits and keeps all that were typed.
    Frame.MdiArea()->setActiveSubWindow(&W);
    ProcessEvents();
    Click(W, 1, 2);
    Type(W, "2.00000000000001");
    Key(W, Qt::Key_Return);
    // The fourteenth decimal is beyond the twelve digits shown, so the cell reads 2. The saved
    // file has to show that the typed digit is still there.
    EXPECT_EQ(Shown(W, 1, 2), "2");

    Prompts_->ChooseSave(PathOf("saved.prn"));
    W.SaveData1->trigger();
    ProcessEvents();
    EXPECT_EQ(ReadBytes("saved.prn"), " 1.00000000000000E+0000  3.33333333333333E-0001\r\n"
                                      " 2.00000000000001E+0000  3.33333333333333E-0001\r\n");

    // Y = X + Y from the full values, and a fit whose Y Fit cells are the
    // equation's values, not their texts read back.
    QAction* XPlusY = MenuEntry(W, "&Math", "&Operate on X && Y", "&1   Y=X+Y");
    ASSERT_NE(XPlusY, nullptr);
    XPlusY->trigger();
    ProcessEvents();
    Series& S = W.SeriesRecord();
    // Brings Points up to date with the cells before they are read directly.
    S.GridToData();
    // Compared exactly, in long double. A sum taken from the shown text .333333333333 would differ
    // from the thirteenth decimal on and fail.
    EXPECT_EQ(S.Points[0].Y, 1 + 0.333333333333333L);
    EXPECT_EQ(S.Points[1].Y, 2.00000000000001L + 0.333333333333333333L);
    S.FitObj.FitType = FitLinear;
    S.FitObj.RunFit();
    ASSERT_TRUE(S.FitPresent);
    S.GridToData();
    for (int I = 0; I < 2; ++I)
        EXPECT_EQ(S.Points[std::size_t(I)].YFit, S.FitObj.YFIT(S.Points[std::size_t(I)].X)) << I;
}

TEST_F(SpreadWindowTest, AnEditThatChangesNothingOrIsRefusedKeepsTheFullValue) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame);
    Series& S = W.SeriesRecord();
    // One third has no finite decimal form, so any trip through the cell's text would change it.
    // Two rows are filled: one is typed over with its own text, the other gets a text that is
    // refused.
    S.SetCellValue(Series::ColX, 1, 1.0L / 3);
    S.SetCellValue(Series::ColX, 2, 1.0L / 3);
    W.GridChanged();
    // Typed over with the very text it shows: still the value, not the text.
    Click(W, 1, 1);
    Type(W, ".333333333333");
    // Down commits row 1 and carries the editor to row 2, where abc is then typed.
    Key(W, Qt::Key_Down);
    // Refused: the value comes back in full, with a beep.
    Type(W, "abc");
    Key(W, Qt::Key_Return);
    EXPECT_EQ(Prompts_->Beeps, 1);
    EXPECT_EQ(Shown(W, 1, 2), ".333333333333");
    S.GridToData();
    EXPECT_EQ(S.Points[0].X, 1.0L / 3);
    EXPECT_EQ(S.Points[1].X, 1.0L / 3);
}

TEST_F(SpreadWindowTest, AFitKeepsHalfEnteredRowsAfterItsPoints) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame, 7);
    Fill(W, {{"3", "7"}, {"", "4"}, {"1", "3"}, {"5", ""}, {"", ""}, {"2", "5"}});
    Series& S = W.SeriesRecord();
    S.FitObj.FitType = FitLinear;
    S.FitObj.RunFit();
    W.GridChanged();
    // The fit puts the complete points first, in order of X, with Y Fit 1 + 2X = 3, 5, 7. The half
    // entered rows follow in the order they had, without a Y Fit, and the empty rows come last.
    const std::vector<std::array<QString, 3>> Expected = {
        {"1", "3", "3"}, {"2", "5", "5"}, {"3", "7", "7"}, {"", "4", ""},
        {"5", "", ""},   {"", "", ""},    {"", "", ""}};
    for (int Row = 1; Row <= 7; ++Row)
        for (int Col = 1; Col <= 3; ++Col)
            EXPECT_EQ(Shown(W, Col, Row), Expected[std::size_t(Row - 1)][std::size_t(Col - 1)])
                << Col << ", " << Row;

    // And a save after the fit writes them.
    Prompts_->ChooseSave(PathOf("kept.prn"));
    W.SaveData1->trigger();
    ProcessEvents();
    // The missing half of each row is written as the empty marker, so rows 4 and 5 come out with
    // the marker on the left and on the right in turn.
    EXPECT_TRUE(ReadBytes("kept.prn")
                    .contains(" 1.00000000000000E+4932  4.00000000000000E+0000\r\n"
                              " 5.00000000000000E+0000  1.00000000000000E+4932\r\n"));
}

TEST_F(SpreadWindowTest, DownOnTheLastRowAddsARowUpToTheRowLimit) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame, 2);
    Click(W, 1, 2);
    Key(W, Qt::Key_Down);
    // Down on row 2 of 2 adds row 3 and moves there in the same keystroke, keeping the column.
    EXPECT_EQ(W.SeriesRecord().MaxIndex, 3);
    EXPECT_EQ(W.StringGrid1->CellModel().rowCount(), 3);
    EXPECT_EQ(Current(W), qMakePair(1, 3));
    EXPECT_EQ(Shown(W, 0, 3), "      3");
    // Typing a column row after row, past the rows the series had.
    for (const char* Number : {"4", "5", "6"}) {
        Type(W, Number);
        // Each Down commits the number and, on the last row, adds another: 4, 5 and 6 go to rows
        // 3, 4 and 5, and the last Down adds row 6, which stays empty.
        Key(W, Qt::Key_Down);
    }
    EXPECT_EQ(W.SeriesRecord().MaxIndex, 6);
    EXPECT_EQ(Shown(W, 1, 3), "4");
    EXPECT_EQ(Shown(W, 1, 5), "6");
    EXPECT_EQ(Current(W), qMakePair(1, 6));
    EXPECT_TRUE(Prompts_->Messages.empty());
    // Shift+Down selects and adds nothing.
    Key(W, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(W.SeriesRecord().MaxIndex, 6);

    TSpreadF& Full = *NewSpreadWindow(Frame, Doc().NewSeries(MaxDataRows));
    ProcessEvents();
    Click(Full, 1, MaxDataRows);
    Key(Full, Qt::Key_Down);
    // At the limit the key adds nothing and the current cell stays on the last row; one message
    // and one beep tell the user why.
    EXPECT_EQ(Full.SeriesRecord().MaxIndex, MaxDataRows);
    EXPECT_EQ(Full.StringGrid1->Row(), MaxDataRows);
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, "Sorry the number of rows is LIMITED to 1000000.");
    EXPECT_EQ(Prompts_->Messages[0].Icon, MessageIcon::Error);
    EXPECT_EQ(Prompts_->Beeps, 1);
}

// The row Down adds is a step: undone and redone with what was typed into
// it, the series comes back as it was each time.
TEST_F(SpreadWindowTest, ARowAddedByDownIsUndoneAndRedone) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame, 2);
    Click(W, 1, 2);
    Key(W, Qt::Key_Down);
    Type(W, "4");
    Key(W, Qt::Key_Return);
    // Closes the editor before the undo, so what Shown reads is the stored cell and not an open
    // editor's text.
    W.EditingOff();
    ASSERT_EQ(W.SeriesRecord().MaxIndex, 3);
    ASSERT_EQ(Shown(W, 1, 3), "4");
    W.Undo1->trigger();
    // The row and the text typed into it are two steps: the first undo empties the cell and the
    // second takes the row away. Redo brings them back in the opposite order.
    EXPECT_EQ(Shown(W, 1, 3), "");
    W.Undo1->trigger();
    EXPECT_EQ(W.SeriesRecord().MaxIndex, 2);
    EXPECT_EQ(W.StringGrid1->CellModel().rowCount(), 2);
    W.Redo1->trigger();
    EXPECT_EQ(W.SeriesRecord().MaxIndex, 3);
    W.Redo1->trigger();
    EXPECT_EQ(W.SeriesRecord().MaxIndex, 3);
    EXPECT_EQ(Shown(W, 1, 3), "4");
    EXPECT_FALSE(Doc().History.CanRedo());
}

TEST_F(SpreadWindowTest, PasteGrowsTheSeriesToTakeEveryLine) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame, 3);
    FakeGraphWindow& Graph = OpenGraph(Frame, W);
    QGuiApplication::clipboard()->setText("1\t10\r\n2\t20\r\n3\t30\r\n4\t40\r\n5\t50\r\n");
    Click(W, 1, 2);
    Key(W, Qt::Key_V, Qt::ControlModifier);
    // Five lines pasted from row 2 on fill rows 2 to 6, so the series grows from 3 rows to 6.
    EXPECT_EQ(W.SeriesRecord().MaxIndex, 6);
    EXPECT_EQ(W.StringGrid1->CellModel().rowCount(), 6);
    EXPECT_EQ(Shown(W, 1, 6), "5");
    EXPECT_EQ(Shown(W, 2, 6), "50");
    EXPECT_EQ(Graph.Redraws, 1);
    EXPECT_TRUE(Prompts_->Messages.empty());

    // The rows the paste added are saved with the rest.
    Prompts_->ChooseSave(PathOf("grown.prn"));
    W.SaveData1->trigger();
    ProcessEvents();
    EXPECT_EQ(ReadBytes("grown.prn").count("\r\n"), 6);

    TSpreadF& Full = *NewSpreadWindow(Frame, Doc().NewSeries(MaxDataRows));
    ProcessEvents();
    Click(Full, 1, MaxDataRows);
    Key(Full, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Full.SeriesRecord().MaxIndex, MaxDataRows);
    // Just the first of the five lines fits on the last row. It is stored, the rest is left out,
    // and the limit is reported once, not once per line.
    EXPECT_EQ(Shown(Full, 1, MaxDataRows), "1");
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, "Sorry the number of rows is LIMITED to 1000000.");
    EXPECT_EQ(Prompts_->Beeps, 1);
}

// ---- Undo and redo ---------------------------------------------------------------

TEST_F(SpreadWindowTest, TypingDeleteCutAndPasteAreUndoneByTheirKeys) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame, 3);
    Series& S = W.SeriesRecord();
    // Written past the undo history: Undo stays disabled until something is typed, and undoing
    // that has to bring back the full value and not the twelve digits shown.
    S.SetCellValue(Series::ColX, 1, 1.0L / 3);
    S.SetCellValue(Series::ColY, 1, 2);
    W.GridChanged();
    FakeGraphWindow& Graph = OpenGraph(Frame, W);
    EXPECT_EQ(W.Undo1->text(), "&Undo");
    EXPECT_FALSE(W.Undo1->isEnabled());

    Click(W, 1, 1);
    Type(W, "5");
    Key(W, Qt::Key_Return);
    EXPECT_EQ(Shown(W, 1, 1), "5");
    EXPECT_EQ(W.Undo1->text(), "&Undo Typing");
    EXPECT_EQ(W.windowTitle(), "Series Number: 1*");
    // Closes the editor first, so that Ctrl+Z is tested on the grid itself. The key inside an open
    // editor has a test of its own below.
    Key(W, Qt::Key_Escape);
    W.EditingOff();
    // Taken after the typing and the closing of the editor, so the difference below is due to the
    // undo alone.
    const int Redraws = Graph.Redraws;
    QTest::keyClick(W.StringGrid1, Qt::Key_Z, Qt::ControlModifier);
    ProcessEvents();
    EXPECT_EQ(Shown(W, 1, 1), ".333333333333");
    S.GridToData();
    EXPECT_EQ(S.Points[0].X, 1.0L / 3); // every digit back
    EXPECT_EQ(Graph.Redraws, Redraws + 1);
    // The series is back in the state it had before the typing, so the asterisk for unsaved
    // changes goes too.
    EXPECT_EQ(W.windowTitle(), "Series Number: 1");
    EXPECT_EQ(W.Redo1->text(), "&Redo Typing");
    QTest::keyClick(W.StringGrid1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ProcessEvents();
    EXPECT_EQ(Shown(W, 1, 1), "5");

    struct Case {
        const char* Step;
        std::function<void()> Command;
    };
    // The cases run one after another on the same series. Each is undone at the end of its pass,
    // so the next starts from the cells and rows that the one before found.
    const std::vector<Case> Cases = {
        {"Delete",
         [&] {
             Click(W, 1, 1);
             Click(W, 2, 1, Qt::ShiftModifier);
             Type(W, "x"); // the editor opens, as Delete needs
             QTest::keyClick(W.StringGrid1->Editor(), Qt::Key_Delete);
             ProcessEvents();
         }},
        {"Cut",
         [&] {
             Click(W, 2, 1);
             W.Cut1->trigger();
             ProcessEvents();
         }},
        {"Paste",
         [&] {
             // Four lines from row 2 on need rows 2 to 5, two more than the series is expected to
             // return to, so undoing the paste must also take the added rows away.
             QGuiApplication::clipboard()->setText("7\t70\r\n8\t80\r\n9\t90\r\n10\t100\r\n");
             Click(W, 1, 2);
             Key(W, Qt::Key_V, Qt::ControlModifier);
         }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Step);
        W.EditingOff();
        // Read before the command, since undo has to restore the number of rows as well as the
        // texts.
        const int Rows = S.MaxIndex;
        const std::vector<QString> Before = {Shown(W, 1, 1), Shown(W, 2, 1), Shown(W, 1, 2)};
        C.Command();
        EXPECT_EQ(W.Undo1->text(), QStringLiteral("&Undo ") + C.Step);
        W.Undo1->trigger();
        ProcessEvents();
        EXPECT_EQ(S.MaxIndex, Rows);
        EXPECT_EQ(W.StringGrid1->CellModel().rowCount(), Rows);
        EXPECT_EQ((std::vector<QString>{Shown(W, 1, 1), Shown(W, 2, 1), Shown(W, 1, 2)}), Before);
    }
    EXPECT_EQ(W.Redo1->text(), "&Redo Paste");
    EXPECT_TRUE(W.Redo1->isEnabled());
    W.Redo1->trigger();
    ProcessEvents();
    EXPECT_EQ(S.MaxIndex, 5); // the paste, done again, grew the series
    // The fourth pasted line, 10 and 100, lands on row 2 + 3 = 5.
    EXPECT_EQ(Shown(W, 2, 5), "100");
}

// Enter opens the editor again on the cell: Ctrl+Z there still undoes the
// step just made, rather than the editor's own typing.
TEST_F(SpreadWindowTest, CtrlZInTheReopenedEditorUndoesTheStep) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame, 3);
    Click(W, 1, 2);
    Type(W, "7");
    Key(W, Qt::Key_Return);
    ASSERT_TRUE(W.StringGrid1->EditorActive());
    EXPECT_EQ(Shown(W, 1, 2), "7");
    Key(W, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Shown(W, 1, 2), "");
    // With its one step undone the series is no longer marked as changed. The key went to the
    // editor, so this also shows that the editor passed it on to the program's undo.
    EXPECT_FALSE(W.SeriesRecord().ChangedSinceSaved());
    Key(W, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Shown(W, 1, 2), "7");
}

TEST_F(SpreadWindowTest, SavingClearsTheUnsavedMarkAndClosingForgetsTheHistory) {
    TMDIMainF& Frame = MakeSpreadFrame();
    TSpreadF& W = NewSeries(Frame, 3);
    TSpreadF& Other = NewSeries(Frame, 3);
    Frame.MdiArea()->setActiveSubWindow(&W);
    ProcessEvents();
    Click(W, 1, 1);
    Type(W, "4");
    Key(W, Qt::Key_Return);
    W.EditingOff();
    EXPECT_EQ(W.windowTitle(), "Series Number: 1*");
    EXPECT_EQ(Other.windowTitle(), "Series Number: 2");
    Prompts_->ChooseSave(PathOf("marked.prn"));
    W.SaveData1->trigger();
    ProcessEvents();
    EXPECT_EQ(W.windowTitle(), "Series Number: 1   -   MARKED.PRN");
    // Undone after the save, the series differs from its file again.
    W.Undo1->trigger();
    ProcessEvents();
    // The saved state is a point in the history: undoing past it marks the series as changed, and
    // redoing back to it clears the mark again.
    EXPECT_EQ(W.windowTitle(), "Series Number: 1   -   MARKED.PRN*");
    W.Redo1->trigger();
    ProcessEvents();
    EXPECT_EQ(W.windowTitle(), "Series Number: 1   -   MARKED.PRN");

    // Other holds nothing: it closes without a question.
    Other.close();
    ProcessEvents();
    EXPECT_TRUE(Prompts_->Messages.empty());
    // The typing in W could be undone until now. Closing a different window drops the whole
    // history of the document, the steps of the remaining series included.
    EXPECT_FALSE(W.Undo1->isEnabled());
    EXPECT_FALSE(Doc().History.CanUndo());
}

} // namespace
} // namespace tessel::ui::test
