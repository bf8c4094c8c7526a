/*
 * Drives whole frames through menus, keys, drops and the clipboard, and checks that each chart
 * keeps its own data, history, file name and unsaved state. The fixture owns one TFrameSet; tests
 * take frames from it by reference, act on them, let pending events run and then read the set, the
 * window titles, the recorded prompts and MDIMainF. Answers to dialogs and questions are queued
 * before the action that asks for them. Settings and the clipboard are shared beyond a frame, so
 * tests that depend on them set them first.
 */
#include "core/clipboard_text.h"
#include "core/graph_file.h"
#include "core/series.h"
#include "session_typing.h"
#include "ui/frame_set.h"
#include "ui/program_state.h"
#include "ui/program_windows.h"
#include "ui/spread_window.h"
#include "ui/user_settings.h"
#include "ui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QUrl>
#include <memory>
#include <string>

namespace tessel::ui::test {
namespace {

// Frames as the program makes them: a chart each, with its windows, its
// history and its recovery folder.
class FramesTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Set = std::make_unique<TFrameSet>(PathOf(QStringLiteral("recovery")).toStdString());
    }
    // The frames go before the base class is torn down, the reverse of SetUp, so no frame outlives
    // what UiTest provides.
    void TearDown() override {
        Set.reset();
        UiTest::TearDown();
    }

    // Makes a frame from the newest one, or from null when the set is empty, and lets its pending
    // events run before the test looks at it. The set keeps ownership: the reference must not be
    // used once that frame has closed.
    TMDIMainF& NewFrame() {
        TMDIMainF& Frame = Set->NewFrame(Set->Frames().empty() ? nullptr : Set->Frames().back());
        ProcessEvents();
        return Frame;
    }

    // A copy of an example chart in the test's folder.
    QString ExampleChart(const QString& Name) {
        QFile Example(QStringLiteral(TESSEL_EXAMPLES_DIR "/") + Name);
        // EXPECT and not ASSERT, because a fatal gtest assertion can stand only in a function
        // returning void.
        EXPECT_TRUE(Example.open(QIODevice::ReadOnly));
        WriteBytes(Name, Example.readAll());
        return PathOf(Name);
    }

    // The Window menu's entries after its commands and window list: the
    // other frames.
    static QStringList FrameEntries(TMDIMainF& Frame) {
        // The menu is never popped up here, so the signal is sent by hand; the entries are read
        // after its handlers have run.
        emit Frame.WindowMenu()->aboutToShow();
        QStringList Entries;
        for (const QAction* A : Frame.WindowMenu()->actions())
            if (A->objectName() == QLatin1String("OtherFrame")) Entries << A->text();
        return Entries;
    }

    // Plays a whole drag of one local file onto the middle of the frame, with the same modifiers
    // in all three events. The events hold a pointer to Data, which works with a local object
    // because sendEvent returns after the event has been handled.
    void Drop(TMDIMainF& Frame, const QString& File, Qt::KeyboardModifiers With) {
        QMimeData Data;
        Data.setUrls({QUrl::fromLocalFile(File)});
        const QPoint At = Frame.rect().center();
        // The drag enters and moves first: the drop goes where it was taken.
        QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, With);
        QCoreApplication::sendEvent(&Frame, &Enter);
        QDragMoveEvent Move(At, Qt::CopyAction, &Data, Qt::LeftButton, With);
        QCoreApplication::sendEvent(&Frame, &Move);
        QDropEvent Event(At, Qt::CopyAction, &Data, Qt::LeftButton, With);
        QCoreApplication::sendEvent(&Frame, &Event);
        ProcessEvents();
    }

    std::unique_ptr<TFrameSet> Set;
};

TEST_F(FramesTest, NewWindowOpensAFrameWithAnEmptyChartOfItsOwn) {
    TMDIMainF& First = NewFrame();
    EXPECT_EQ(First.windowTitle(), QStringLiteral("Tessel Graphics"));
    QAction* NewWindow = First.FileMenu()->findChild<QAction*>(QStringLiteral("NewWindow1"));
    ASSERT_NE(NewWindow, nullptr);
    EXPECT_EQ(NewWindow->text(), QStringLiteral("New &Window"));
    EXPECT_EQ(NewWindow->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+N")));
    // Gives the first chart a series and a history step, so the empty series list and history
    // found in the second frame show that nothing is shared.
    TypeCell(NewTypingSeries(First, 3), 1, 1, QStringLiteral("5"));

    // Goes through the key and not the action, which also proves that the shortcut reaches the
    // frame.
    QTest::keyClick(&First, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ProcessEvents();
    ASSERT_EQ(Set->Frames().size(), 2u);
    TMDIMainF& Second = *Set->Frames().back();
    EXPECT_NE(&Second.Doc(), &First.Doc());
    EXPECT_TRUE(Second.SeriesList().empty());
    EXPECT_FALSE(Second.Doc().History.CanUndo());
    EXPECT_EQ(First.SeriesList().size(), 1u);
    // With two frames each names its chart.
    EXPECT_EQ(First.windowTitle(), QStringLiteral("Tessel Graphics - NONAME.GRA"));
    EXPECT_EQ(Second.windowTitle(), QStringLiteral("Tessel Graphics - NONAME.GRA"));
    EXPECT_EQ(MDIMainF, &Second);

    // An empty frame closes without a question, the other one stays.
    Second.Exit1Click();
    // Second may not be touched from here on: its frame has left the set.
    ProcessEvents();
    EXPECT_TRUE(Prompts_->Messages.empty());
    ASSERT_EQ(Set->Frames().size(), 1u);
    EXPECT_EQ(Set->Frames().front(), &First);
    EXPECT_EQ(First.windowTitle(), QStringLiteral("Tessel Graphics"));
    // MDIMainF has moved back from the closed frame to the one that remains.
    EXPECT_EQ(MDIMainF, &First);
    EXPECT_TRUE(FrameEntries(First).isEmpty());
}

TEST_F(FramesTest, TwoChartsAreEditedUndoneSavedAndClosedEachOnItsOwn) {
    TMDIMainF& First = NewFrame();
    TMDIMainF& Second = NewFrame();
    TSpreadF& A = NewTypingSeries(First, 3);
    TypeCell(A, 1, 1, QStringLiteral("5"));
    TypeCell(A, 2, 1, QStringLiteral("6"));
    TSpreadF& B = NewTypingSeries(Second, 3);
    TypeCell(B, 1, 1, QStringLiteral("7"));
    TypeCell(B, 2, 1, QStringLiteral("8"));

    // Takes back the newest cell, the 6 in A's Y column, and leaves the 5 in X. B's 7 and 8 stay,
    // as each chart steps through its own history.
    First.UndoStep();
    EXPECT_EQ(A.SeriesRecord().DataCell(Series::ColY, 1), "");
    EXPECT_EQ(B.SeriesRecord().DataCell(Series::ColY, 1), "8");
    EXPECT_EQ(Second.Doc().History.UndoName(), "Typing");
    Second.UndoStep();
    Second.UndoStep();
    EXPECT_EQ(B.SeriesRecord().DataCell(Series::ColX, 1), "");
    EXPECT_EQ(A.SeriesRecord().DataCell(Series::ColX, 1), "5");
    // Two steps bring back the 7 and then the 8, so redo in this chart survives the undo made in
    // the other.
    Second.RedoStep();
    Second.RedoStep();
    EXPECT_EQ(B.SeriesRecord().DataCell(Series::ColY, 1), "8");

    // Save Graph of the second chart names it there alone.
    Prompts_->ChooseSave(PathOf(QStringLiteral("second.gra")));
    B.SaveGraph1Click();
    ProcessEvents();
    EXPECT_FALSE(Second.WindowsHoldUnsavedWork(TextWindows::Close));
    EXPECT_TRUE(First.WindowsHoldUnsavedWork(TextWindows::Close));
    EXPECT_EQ(Second.windowTitle(), QStringLiteral("Tessel Graphics - SECOND.GRA"));
    EXPECT_EQ(First.windowTitle(), QStringLiteral("Tessel Graphics - NONAME.GRA"));

    // Exit asks about the chart of its own frame only.
    Prompts_->Answers.push_back(MessageButton::Abort);
    First.Exit1Click();
    ProcessEvents();
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, QStringLiteral("Possible data loss. Continue?"));
    EXPECT_EQ(Set->Frames().size(), 2u);
    Second.Exit1Click();
    ProcessEvents();
    EXPECT_EQ(Prompts_->Messages.size(), 1u) << "the saved chart closed without a question";
    ASSERT_EQ(Set->Frames().size(), 1u);
    EXPECT_EQ(First.SeriesList().size(), 1u);
    EXPECT_EQ(A.SeriesRecord().DataCell(Series::ColX, 1), "5");
    // The title drops the chart's name again when one frame is left, although this chart is still
    // unsaved.
    EXPECT_EQ(First.windowTitle(), QStringLiteral("Tessel Graphics"));
}

TEST_F(FramesTest, OpenInNewWindowOpensAChartBesideAnUnsavedOneWithoutAQuestion) {
    const QString Decay = ExampleChart(QStringLiteral("decay.gra"));
    TMDIMainF& First = NewFrame();
    TypeCell(NewTypingSeries(First, 3), 1, 1, QStringLiteral("5"));

    // Open asks as before, and Abort leaves the chart.
    Prompts_->ChooseOpen(Decay, 2);
    Prompts_->Answers.push_back(MessageButton::Abort);
    First.Open1Click();
    ProcessEvents();
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Set->Frames().size(), 1u);
    EXPECT_EQ(First.SeriesList().size(), 1u);

    // The same file is now opened through the other command. The message count stays at the 1 left
    // by the aborted Open, which shows that this way asks nothing.
    QAction* OpenBeside = First.FileMenu()->findChild<QAction*>(QStringLiteral("OpenInNewWindow1"));
    ASSERT_NE(OpenBeside, nullptr);
    Prompts_->ChooseOpen(Decay, 2);
    OpenBeside->trigger();
    ProcessEvents();
    EXPECT_EQ(Prompts_->Messages.size(), 1u) << "no question for a chart opened beside";
    ASSERT_EQ(Set->Frames().size(), 2u);
    TMDIMainF& Second = *Set->Frames().back();
    // The example holds two series and a graph, and they went to the new frame: the first one
    // still has its single series and no file name.
    EXPECT_EQ(Second.SeriesList().size(), 2u);
    EXPECT_NE(Second.GraphForm(), nullptr);
    EXPECT_EQ(Second.windowTitle(), QStringLiteral("Tessel Graphics - DECAY.GRA"));
    EXPECT_EQ(First.SeriesList().size(), 1u);
    EXPECT_EQ(First.SeriesList().front()->SeriesRecord().DataCell(Series::ColX, 1), "5");
    EXPECT_EQ(First.Doc().GraphFileName, NoNameGraph);

    // A file that cannot be read is reported and leaves no empty frame.
    WriteBytes(QStringLiteral("bad.gra"), "3\r\nnot a graph file\r\n");
    Prompts_->ChooseOpen(PathOf(QStringLiteral("bad.gra")), 2);
    First.OpenInNewWindow1Click();
    ProcessEvents();
    // The first message is the question answered with Abort, the second the report of the bad
    // file. The frame count stays at the 2 from before.
    ASSERT_EQ(Prompts_->Messages.size(), 2u);
    EXPECT_EQ(Prompts_->Messages[1].Icon, MessageIcon::Error);
    EXPECT_EQ(Set->Frames().size(), 2u);
}

TEST_F(FramesTest, AChartDroppedWithShiftOnAFrameHoldingOneOpensBeside) {
    const QString Decay = ExampleChart(QStringLiteral("decay.gra"));
    struct Case {
        const char* Name;
        bool ChartBefore;
        Qt::KeyboardModifiers With;
        std::size_t Frames;
        std::size_t Questions;
    };
    // Shift matters where a chart is already present: the file then gets a second frame and no
    // question. Without Shift the frame asks, and Abort leaves it unnamed. An empty frame takes
    // the file itself, so Shift adds no frame.
    for (const Case& C : {Case{"shift on a chart", true, Qt::ShiftModifier, 2, 0},
                          Case{"no shift on a chart", true, Qt::NoModifier, 1, 1},
                          Case{"shift on an empty frame", false, Qt::ShiftModifier, 1, 0}}) {
        SCOPED_TRACE(C.Name);
        // Each round starts with a fresh set. The new one is built before the assignment destroys
        // the old one, so both exist for a moment.
        Set = std::make_unique<TFrameSet>(PathOf(QStringLiteral("recovery")).toStdString());
        // The recorded prompts belong to the fixture and not to the set, so they are emptied by
        // hand for the count below to cover one round.
        Prompts_->Messages.clear();
        TMDIMainF& First = NewFrame();
        if (C.ChartBefore) TypeCell(NewTypingSeries(First, 3), 1, 1, QStringLiteral("5"));
        // Queued only where a question is expected, so no unused answer is left for the next
        // round.
        if (C.Questions > 0) Prompts_->Answers.push_back(MessageButton::Abort);
        Drop(First, Decay, C.With);
        EXPECT_EQ(Prompts_->Messages.size(), C.Questions);
        ASSERT_EQ(Set->Frames().size(), C.Frames);
        EXPECT_EQ(Set->Frames().back()->Doc().GraphFileName,
                  C.Questions > 0 ? NoNameGraph : Decay.toStdString());
        // With a chart before, the first frame keeps its one typed series in both cases; without
        // one it receives the two series of the file.
        EXPECT_EQ(First.SeriesList().size(), C.ChartBefore ? 1u : 2u);
    }
}

TEST_F(FramesTest, TheWindowMenuListsTheOtherFramesAndTakesTheUserThere) {
    const QString Decay = ExampleChart(QStringLiteral("decay.gra"));
    TMDIMainF& First = NewFrame();
    TMDIMainF& Second = NewFrame();
    Second.OpenFile(Decay, 2);
    ProcessEvents();
    TMDIMainF& Third = NewFrame();
    // After the frame's own windows (none here), numbered on.
    EXPECT_EQ(FrameEntries(First),
              QStringList({QStringLiteral("&1 Tessel Graphics - DECAY.GRA"),
                           QStringLiteral("&2 Tessel Graphics - NONAME.GRA")}));
    // Second's own three windows come first.
    EXPECT_EQ(FrameEntries(Second),
              QStringList({QStringLiteral("&4 Tessel Graphics - NONAME.GRA"),
                           QStringLiteral("&5 Tessel Graphics - NONAME.GRA")}));

    EXPECT_EQ(QApplication::activeWindow(), &Third);
    emit Third.WindowMenu()->aboutToShow();
    // Looked up after aboutToShow, because the text carries the number: from Third, First is 1 and
    // Second is 2.
    QAction* ToSecond =
        ActionNamed(Third.WindowMenu(), QStringLiteral("&2 Tessel Graphics - DECAY.GRA"));
    ASSERT_NE(ToSecond, nullptr);
    ToSecond->trigger();
    ProcessEvents();
    EXPECT_EQ(QApplication::activeWindow(), &Second);
    // The program's boxes and help now go over the frame the user went to.
    EXPECT_EQ(MDIMainF, &Second);
}

TEST_F(FramesTest, CopySeriesAndPasteMakeTheSeriesInAnotherChart) {
    TMDIMainF& First = NewFrame();
    TMDIMainF& Second = NewFrame();
    TSpreadF& A = NewTypingSeries(First, 4);
    TypeCell(A, 1, 1, QStringLiteral("1.5"));
    TypeCell(A, 2, 1, QStringLiteral("-2e3"));
    TypeCell(A, 1, 2, QStringLiteral("2"));
    TypeCell(A, 2, 2, QStringLiteral("0.125"));
    TypeCell(A, 1, 4, QStringLiteral("4"));
    TypeCell(A, 2, 4, QStringLiteral("16"));
    ASSERT_NE(A.CopySeries1, nullptr);
    EXPECT_EQ(A.CopySeries1->text(), QStringLiteral("Copy &Series"));
    A.CopySeries1->trigger();
    // The text carries the values in the program's own form: -2e3 is copied as -2000 and 0.125 as
    // .125. The empty third row still gives a line with a tab, which keeps the 4 and 16 in row 4
    // when pasted.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              "1.5\t-2000\r\n2\t.125\r\n\t\r\n4\t16\r\n");

    // Every row of this one pastes back as it was: nothing to say.
    EXPECT_EQ(First.statusBar()->currentMessage(), QString());
    // Made with 2 where A was made with 4, so the equal MaxIndex below shows that the paste fits
    // the series to the copied rows.
    TSpreadF& B = NewTypingSeries(Second, 2);
    B.Paste1->trigger();
    ProcessEvents();
    const Series& From = A.SeriesRecord();
    const Series& To = B.SeriesRecord();
    // Fatal on a mismatch, since the loop reads both series up to the same row.
    ASSERT_EQ(To.MaxIndex, From.MaxIndex);
    for (int Row = 1; Row <= From.MaxIndex; ++Row)
        for (const int Col : {Series::ColX, Series::ColY})
            EXPECT_EQ(To.DataCell(Col, Row), From.DataCell(Col, Row)) << Col << "," << Row;
    // One step of the other chart's history; the first chart is as it was.
    EXPECT_EQ(Second.Doc().History.UndoName(), "Paste");
    // A single undo clears the whole paste, and A, the source, keeps its 1.5.
    Second.UndoStep();
    EXPECT_EQ(To.DataCell(Series::ColX, 1), "");
    EXPECT_EQ(From.DataCell(Series::ColX, 1), "1.5");

    // Cells copied in one chart paste into the other as they do in one.
    A.StringGrid1->SetSelection({Series::ColX, 1, Series::ColY, 2});
    A.Copy1->trigger();
    B.StringGrid1->SetCurrentCell(Series::ColY, 1);
    B.Paste1->trigger();
    ProcessEvents();
    EXPECT_EQ(To.DataCell(Series::ColY, 1), "1.5");
    EXPECT_EQ(To.DataCell(Series::ColY, 2), "2");
    EXPECT_EQ(To.DataCell(Series::ColX, 1), "");

    // A row with a Y and no X would not come back so: the user is told.
    TypeCell(A, 2, 3, QStringLiteral("9"));
    A.CopySeries1->trigger();
    EXPECT_EQ(First.statusBar()->currentMessage(),
              QStringLiteral("Row 3 holds a Y but no X: Paste puts that Y in X."));
}

TEST_F(FramesTest, ExitClosesItsFrameAndTheLastOneToCloseKeepsItsPlace) {
    // Starts without a stored place, so the check after the first close can't be met by an older
    // value. The clear at the end keeps this place from later tests.
    UserSettings().clear();
    TMDIMainF& First = NewFrame();
    TMDIMainF& Second = NewFrame();
    // The two frames get different places, so a place stored from the wrong frame would not match.
    First.setGeometry(40, 50, 500, 400);
    Second.setGeometry(300, 200, 640, 480);
    ProcessEvents();
    First.Exit1Click();
    ProcessEvents();
    ASSERT_EQ(Set->Frames().size(), 1u);
    // Closing a frame while another is open stores no place.
    EXPECT_FALSE(UserSettings().contains(QStringLiteral("Frame/Geometry")));
    // Taken before Exit, because the frame can't be asked once it has closed.
    const QByteArray Place = Second.saveGeometry();
    Second.Exit1Click();
    ProcessEvents();
    EXPECT_TRUE(Set->Frames().empty());
    EXPECT_EQ(UserSettings().value(QStringLiteral("Frame/Geometry")).toByteArray(), Place);
    UserSettings().clear();
}

TEST_F(FramesTest, APasteCutAtTheClipboardLimitSaysSo) {
    TMDIMainF& Frame = NewFrame();
    TSpreadF& W = NewTypingSeries(Frame, 2);
    std::string Long;
    // Adds whole rows such as "1", tab, "2" until the text first exceeds the limit, so it is too
    // long by less than one row's length.
    for (int Row = 1; Long.size() <= PasteTextLimit; ++Row)
        Long += std::to_string(Row) + "\t" + std::to_string(Row * 2) + "\r\n";
    QGuiApplication::clipboard()->setText(QString::fromStdString(Long));
    W.Paste1->trigger();
    ProcessEvents();
    EXPECT_EQ(Frame.statusBar()->currentMessage(),
              QStringLiteral("Paste took the first 99998 characters of the clipboard; the rest "
                             "was left out. Paste as Table takes all of it."));
    // A text within the limit says nothing.
    Frame.statusBar()->clearMessage();
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\r\n"));
    W.Paste1->trigger();
    EXPECT_EQ(Frame.statusBar()->currentMessage(), QString());
}

} // namespace
} // namespace tessel::ui::test
