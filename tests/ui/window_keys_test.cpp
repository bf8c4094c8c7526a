/*
 * Drives the main frame through its menus, key presses and drop events, and checks which files it
 * opens, which keys its menus hold and what it remembers as recent. The fixture clears the user
 * settings around each test, because the recent list is kept beyond a single frame. Prompts are
 * answered from a queue, so an answer has to be pushed before the action that asks. Where the fake
 * hooks stand in for real opening, Log_ collects the paths of data and graph files, and the tests
 * read it to see what a drop led to.
 */
#include "ui/graph_window.h"
#include "ui/program_windows.h"
#include "ui/recent_files.h"
#include "ui/spread_window.h"
#include "ui/text_window.h"
#include "ui/user_settings.h"
#include "ui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <map>

namespace tessel::ui::test {
namespace {

class WindowKeysTest : public UiTest {
protected:
    // The base is set up first and torn down last, so the settings are cleared while its
    // environment still stands. Without the clearing, files remembered by one test would show up
    // in the next one's list.
    void SetUp() override {
        UiTest::SetUp();
        UserSettings().clear();
    }
    void TearDown() override {
        UserSettings().clear();
        UiTest::TearDown();
    }

    // Every shortcut reachable from the menu bar, with the captions of the
    // items holding it.
    static std::map<QString, QStringList> MenuBarKeys(const TMDIMainF& Frame) {
        // Captions are gathered per key, so a key held by two items gets a list of two, which is
        // how a clash is found. The map also sorts the keys by their text.
        std::map<QString, QStringList> Keys;
        // A std::function, because the walk calls itself for submenus and a plain lambda cannot
        // name itself.
        std::function<void(const QMenu*)> Walk = [&](const QMenu* Menu) {
            for (const QAction* A : Menu->actions()) {
                if (A->menu()) Walk(A->menu());
                // Reads shortcuts() rather than shortcut(), so the additional keys of an item are
                // counted along with its first.
                for (const QKeySequence& Key : A->shortcuts())
                    Keys[Key.toString()].push_back(A->text());
            }
        };
        for (const QAction* A : Frame.menuBar()->actions())
            if (A->menu()) Walk(A->menu());
        return Keys;
    }

    // Passing the address selects the QWidget overload below, so this does not call itself.
    static void Drop(TMDIMainF& Frame, const QStringList& Files) { Drop(&Frame, Files); }

    // Files dragged from a file manager (as links, with their names as
    // text) and dropped in the middle of Target.
    static void Drop(QWidget* Target, const QStringList& Files) {
        QMimeData Data;
        QList<QUrl> Urls;
        for (const QString& File : Files)
            Urls.push_back(QUrl::fromLocalFile(File));
        Data.setUrls(Urls);
        // The names travel as text as well, so an editor that took the drop for itself would type
        // them; a later test checks that its text stays empty.
        Data.setText(Files.join(QLatin1Char('\n')));
        DropData(Target, Data);
    }

    // What the drag carries as the widgets would meet it: the enter, a move
    // and the drop, each at the middle of Target.
    static void DropData(QWidget* Target, const QMimeData& Data) {
        // The centre is in Target's own coordinates, as the events are sent straight to that
        // widget. sendEvent returns after delivery, so the events and Data can live on the stack.
        const QPoint At = Target->rect().center();
        QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, {});
        QApplication::sendEvent(Target, &Enter);
        QDragMoveEvent Move(At, Qt::CopyAction, &Data, Qt::LeftButton, {});
        QApplication::sendEvent(Target, &Move);
        QDropEvent Dropped(At, Qt::CopyAction, &Data, Qt::LeftButton, {});
        QApplication::sendEvent(Target, &Dropped);
        ProcessEvents();
    }
};

TEST_F(WindowKeysTest, TheRecentListPutsAFileInFrontOnceAndKeepsEight) {
    struct Case {
        QStringList List;
        QString File;
        QStringList Expected;
    };
    const QStringList Eight = {"1", "2", "3", "4", "5", "6", "7", "8"};
    // With eight entries, adding "9" pushes "8" off the end, while "5" is already listed and just
    // moves to the front with nothing lost. An empty name leaves the list as it was.
    const Case Cases[] = {
        {{}, "a", {"a"}},
        {{"a", "b", "c"}, "c", {"c", "a", "b"}},
        {{"a", "b"}, "a", {"a", "b"}},
        {Eight, "9", {"9", "1", "2", "3", "4", "5", "6", "7"}},
        {Eight, "5", {"5", "1", "2", "3", "4", "6", "7", "8"}},
        {{"a"}, "", {"a"}},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(WithRecentFile(C.List, C.File), C.Expected) << C.File.toStdString();

    // The first file is remembered twice and must appear once, in front, as the latest.
    for (const char* File : {"/d/one.prn", "/d/two.gra", "/d/one.prn"})
        RememberRecentFile(File);
    EXPECT_EQ(RecentFiles(), QStringList({"/d/one.prn", "/d/two.gra"}));
    ForgetRecentFile("/d/one.prn");
    EXPECT_EQ(RecentFiles(), QStringList({"/d/two.gra"}));
    // Index 0 is shown as 1 with a mnemonic, and the ampersand in the path is doubled so that the
    // menu draws it instead of taking it as another mnemonic.
    EXPECT_EQ(RecentFileCaption(0, "/d/a&b.txt"), "&1 /d/a&&b.txt");
}

// The added keys sit beside the program's own and no key means two things
// in any window's menus.
TEST_F(WindowKeysTest, EveryWindowHasTheUsualKeysAndNoKeyTwice) {
    TMDIMainF& Frame = MakeFakeFrame();
    // Finds the keys of an item by its exact caption, ampersand included. They come in the map's
    // text order, not the order they were assigned, so the expected lists below are sorted:
    // Alt+F3, Ctrl+F4, Ctrl+W.
    const auto KeysOf = [&Frame](const char* Caption) {
        QStringList Keys;
        for (const auto& [Key, Items] : MenuBarKeys(Frame))
            if (Items.contains(QString::fromLatin1(Caption))) Keys.push_back(Key);
        return Keys;
    };
    auto NoKeyTwice = [&Frame](const char* Window) {
        for (const auto& [Key, Items] : MenuBarKeys(Frame))
            EXPECT_EQ(Items.size(), 1)
                << Window << ": " << Key.toStdString() << " for " << Items.join(", ").toStdString();
    };
    EXPECT_EQ(KeysOf("&Open"), QStringList({"Ctrl+O", "F3"}));
    EXPECT_EQ(KeysOf("E&xit"), QStringList({"Alt+F4", "Ctrl+Q"}));
    // The sorted list cannot tell which key comes first on the item, so the primary shortcut, the
    // one a menu displays, is checked separately.
    EXPECT_EQ(ActionNamed(Frame.FileMenu(), "E&xit")->shortcut(),
              QKeySequence(Qt::ALT | Qt::Key_F4));
    NoKeyTwice("frame");

    // A new window changes what the menu bar offers, so the clash check is repeated for each kind
    // of window, after pending events have run.
    TTextF* Text = Frame.NewTextWindow();
    ProcessEvents();
    EXPECT_EQ(KeysOf("&Save Text"), QStringList({"Ctrl+S"}));
    EXPECT_EQ(KeysOf("&Print Text"), QStringList({"Ctrl+P"}));
    EXPECT_EQ(KeysOf("&Close Text"), QStringList({"Alt+F3", "Ctrl+F4", "Ctrl+W"}));
    EXPECT_EQ(Text->Close1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F3));
    NoKeyTwice("text");

    Frame.NewData1Click();
    ProcessEvents();
    EXPECT_EQ(KeysOf("&New  Data"), QStringList({"Ctrl+N"}));
    NoKeyTwice("series");
}

TEST_F(WindowKeysTest, CtrlWAndCtrlF4CloseTheActiveWindow) {
    TMDIMainF& Frame = MakeFakeFrame();
    for (const auto Key : {Qt::Key_W, Qt::Key_F4}) {
        TTextF* Text = Frame.NewTextWindow();
        ProcessEvents();
        Frame.MdiArea()->setActiveSubWindow(Text);
        // Closing a text window with typed text asks first.
        QTest::keyClicks(Text->findChild<QPlainTextEdit*>(), "a note");
        // The answer is queued before the key is pressed, since the question comes up while the
        // key is being handled. Each pass of the loop opens a fresh window and must end with no
        // text window left.
        Prompts_->Answers.push_back(MessageButton::Yes);
        QTest::keyClick(Text->findChild<QPlainTextEdit*>(), Key, Qt::ControlModifier);
        ProcessEvents();
        EXPECT_TRUE(Frame.TextList().empty()) << Key;
    }
}

TEST_F(WindowKeysTest, RecentFilesListsWhatWasOpenedAndOpensItAgain) {
    TMDIMainF& Frame = MakeFakeFrame();
    WriteBytes("notes.txt", "hello\r\n");
    WriteBytes("run.prn", "1 2\r\n");
    Frame.OpenFile(PathOf("notes.txt"), 3);
    Frame.OpenFile(PathOf("run.prn"), 1);
    // The file was never written, so opening it fails; it must be reported and must not enter the
    // list, which holds the two others with the latest first.
    Frame.OpenFile(PathOf("missing.txt"), 3);
    EXPECT_EQ(RecentFiles(), QStringList({PathOf("run.prn"), PathOf("notes.txt")}));

    QMenu* Recent = Frame.RecentFilesMenu();
    EXPECT_EQ(ActionNamed(Frame.FileMenu(), "Recent &Files")->menu(), Recent);
    // Emitted by hand in place of opening the menu on screen; the captions are read after it.
    emit Recent->aboutToShow();
    EXPECT_EQ(Captions(Recent->actions()),
              QStringList({"&1 " + PathOf("run.prn"), "&2 " + PathOf("notes.txt")}));
    // The text file again, in a text window of its own: as Open would.
    const std::size_t Texts = Frame.TextList().size();
    // Index 1 is notes.txt, the older entry. Opening it adds a window rather than reusing the
    // first, and moves the file to the front of the list.
    Recent->actions()[1]->trigger();
    ProcessEvents();
    ASSERT_EQ(Frame.TextList().size(), Texts + 1);
    EXPECT_TRUE(Frame.TextList().back()->Caption().contains("notes.txt", Qt::CaseInsensitive))
        << Frame.TextList().back()->Caption().toStdString();
    EXPECT_EQ(RecentFiles().front(), PathOf("notes.txt"));

    // A file gone since is reported and leaves the list.
    QFile::remove(PathOf("run.prn"));
    Frame.OpenFileOfKind(PathOf("run.prn"));
    EXPECT_EQ(Prompts_->StandardErrors.size(), 2u); // missing.txt and run.prn
    EXPECT_EQ(RecentFiles(), QStringList({PathOf("notes.txt")}));
}

TEST_F(WindowKeysTest, DroppedFilesOpenAsOpenOpensThemWithItsQuestions) {
    TMDIMainF& Frame = MakeFakeFrame();
    WriteBytes("notes.txt", "hello\r\n");
    WriteBytes("chart.gra", "0\r\n");
    WriteBytes("run.prn", "1 2\r\n");
    WriteBytes("picture.bmp", "BM");
    // One drop of three kinds: the text file gets a window, run.prn reaches the data opener, and
    // the bitmap shows up in neither.
    Drop(Frame, {PathOf("notes.txt"), PathOf("run.prn"), PathOf("picture.bmp")});
    EXPECT_EQ(Frame.TextList().size(), 1u);
    EXPECT_EQ(Log_.DataFiles, std::vector<QString>({PathOf("run.prn")}));

    // A chart over unsaved series asks first; Abort keeps them.
    Frame.NewData1Click();
    // The new series has to count as changed, or there would be nothing to lose and no question to
    // answer.
    ChangeAsTheUser(Frame.SeriesList().front()->SeriesRecord());
    Prompts_->Answers.push_back(MessageButton::Abort);
    Drop(Frame, {PathOf("chart.gra")});
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, "Possible data loss. Continue?");
    EXPECT_TRUE(Log_.GraphFiles.empty());
    // The same drop again, now answered with Yes, shows that it was the answer that held the chart
    // back.
    Prompts_->Answers.push_back(MessageButton::Yes);
    Drop(Frame, {PathOf("chart.gra")});
    EXPECT_EQ(Log_.GraphFiles, std::vector<QString>({PathOf("chart.gra")}));
}

// Files dropped on a child window open as they do on the frame; text
// dragged into a text window's editor is still typed there.
TEST_F(WindowKeysTest, FilesDroppedOnAChildWindowOpenAsOnTheFrame) {
    // Starts from the fake hooks and replaces just the series and graph windows with real ones, so
    // the drops meet the real child widgets while file openings are still logged.
    TWindowHooks Hooks = FakeHooks(Log_);
    Hooks.NewSeriesWindow = [](TMDIMainF& Main, Series& Record) -> TSeriesForm* {
        return NewSpreadWindow(Main, Record);
    };
    Hooks.NewGraphWindow = NewGraphWindow;
    TMDIMainF& Frame = MakeFrame(std::move(Hooks));
    WriteBytes("run.prn", "1 2\r\n");
    WriteBytes("chart.gra", "0\r\n");
    TTextF* Text = Frame.NewTextWindow();
    Frame.NewData1Click();
    Frame.ShowGraph();
    Frame.resize(1200, 900);
    Frame.Tile(TileDirection::Vertical);
    ProcessEvents();
    auto* Spread = qobject_cast<TSpreadF*>(Frame.SeriesList().front());
    ASSERT_NE(Spread, nullptr);
    ASSERT_NE(GraphWindow(), nullptr);
    auto* Editor = Text->findChild<QPlainTextEdit*>();
    auto* Grid = Spread->findChild<QTableView*>();
    ASSERT_NE(Editor, nullptr);
    ASSERT_NE(Grid, nullptr);
    // The editor and the grid are scroll areas, whose drag and drop events arrive at the viewport,
    // so that is where the drop is sent.
    const std::vector<std::pair<const char*, QWidget*>> Targets = {
        {"editor", Editor->viewport()},
        {"grid", Grid->viewport()},
        {"graph", GraphWindow()->Image1}};
    std::vector<QString> Opened;
    for (const auto& [Name, Target] : Targets) {
        SCOPED_TRACE(Name);
        Drop(Target, {PathOf("run.prn")});
        Opened.push_back(PathOf("run.prn"));
        // Opened grows by one path per target, so the comparison demands exactly one opening for
        // each drop: after the grid the log must hold run.prn twice.
        EXPECT_EQ(Log_.DataFiles, Opened);
    }
    EXPECT_EQ(Editor->toPlainText(), QString());
    // A chart asks about the unsaved series first, as Open does.
    ChangeAsTheUser(Spread->SeriesRecord());
    Prompts_->Answers.push_back(MessageButton::Abort);
    Drop(Editor->viewport(), {PathOf("chart.gra")});
    EXPECT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_TRUE(Log_.GraphFiles.empty());

    // Carries text and no links, so it must land in the editor, and the count of opened data files
    // must stay at three.
    QMimeData Words;
    Words.setText(QStringLiteral("dragged words"));
    DropData(Editor->viewport(), Words);
    EXPECT_EQ(Editor->toPlainText(), QStringLiteral("dragged words"));
    EXPECT_EQ(Log_.DataFiles.size(), Opened.size());
}

} // namespace
} // namespace tessel::ui::test
