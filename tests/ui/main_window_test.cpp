/*
 * Drives the frame window through its menus, click handlers and start-up path, then checks
 * captions, child windows, document values and the prompts that were raised. Answers are scripted:
 * a test queues a button or a file choice in Prompts_ before the action that asks, and afterwards
 * reads Messages, Events and Beeps. MakeFrame gives a frame without data, graph and preference
 * windows; MakeFakeFrame and FakeHooks(Log_) give one with fakes that record their calls in Log_.
 * Tests that need a start-up file build Frame_ themselves, because the file has to be set before
 * the frame is shown. ProcessEvents stands between an action and its checks where activation,
 * closing or opening goes through the event queue.
 */
#include "core/config_file.h"
#include "core/graph_settings.h"
#include "core/series_numbers.h"
#include "test_document.h"
#include "ui/about_box.h"
#include "ui/file_names.h"
#include "ui/program_state.h"
#include "ui/text_memo.h"
#include "ui/text_window.h"
#include "ui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <string>

namespace tessel::ui::test {
namespace {

// Compared word for word with the recorded question, so a change to the wording in the program
// must be made here too.
const QString DataLoss = QStringLiteral("Possible data loss. Continue?");

// Adds nothing to UiTest; it gives the plain tests a suite name of their own, apart from the two
// parameterised suites below.
class MainWindowTest : public UiTest {};

// Captions are compared exactly, with their ampersands and double spaces, and "-" stands for a
// separator. With no hooks given, the File menu has no New Data and the menu bar has no Prefer.
TEST_F(MainWindowTest, FrameShowsItsCaptionAndMenusWithoutTheCommandsNotYetThere) {
    TMDIMainF& Frame = MakeFrame();
    EXPECT_EQ(Frame.windowTitle(), "Tessel Graphics");
    EXPECT_EQ(MenuBarCaptions(Frame), QStringList({"&File", "&Window", "&Help"}));
    EXPECT_EQ(Captions(Frame.FileMenu()->actions()),
              QStringList({"New  &Text", "&Open", "Recent &Files", "-", "E&xit"}));
    EXPECT_EQ(Captions(Frame.WindowMenu()->actions()),
              QStringList({"Tile &Vert.", "Tile &Horz.", "&Cascade", "C&lose All", "Clear  &All"}));
    EXPECT_EQ(Captions(Frame.HelpMenu()->actions()),
              QStringList({"&Overview", "&Getting Started", "&Contents", "-", "&About"}));
    EXPECT_EQ(ActionNamed(Frame.FileMenu(), "&Open")->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(ActionNamed(Frame.FileMenu(), "E&xit")->shortcut(),
              QKeySequence(Qt::ALT | Qt::Key_F4));
    // Building and showing a frame must not raise a message by itself.
    EXPECT_TRUE(Prompts_->Messages.empty());
}

// The counterpart of the test above: the same frame with the fake hooks gains exactly two entries,
// New Data at the top of File and Prefer between File and Window.
TEST_F(MainWindowTest, NewDataAndPreferAppearOnceTheirWindowsExist) {
    TMDIMainF& Frame = MakeFakeFrame();
    EXPECT_EQ(MenuBarCaptions(Frame), QStringList({"&File", "&Prefer", "&Window", "&Help"}));
    EXPECT_EQ(Captions(Frame.FileMenu()->actions()),
              QStringList({"&New  Data", "New  &Text", "&Open", "Recent &Files", "-", "E&xit"}));
}

// An item's topic need not be that of its menu: the entries of Help carry 100, 200 or 300, while
// the listed ones of File and Window share the 500 and 800 of their menus.
TEST_F(MainWindowTest, MenuItemsCarryTheirHelpTopics) {
    TMDIMainF& Frame = MakeFakeFrame();
    struct Expected {
        QMenu* Menu;
        QString Caption;
        int Topic;
    };
    for (const Expected& E : std::vector<Expected>{{Frame.FileMenu(), "&New  Data", 500},
                                                   {Frame.FileMenu(), "New  &Text", 500},
                                                   {Frame.FileMenu(), "&Open", 500},
                                                   {Frame.WindowMenu(), "Tile &Vert.", 800},
                                                   {Frame.WindowMenu(), "Clear  &All", 800},
                                                   {Frame.HelpMenu(), "&Overview", 200},
                                                   {Frame.HelpMenu(), "&Getting Started", 300},
                                                   {Frame.HelpMenu(), "&Contents", 100},
                                                   {Frame.HelpMenu(), "&About", 200}}) {
        QAction* Action = ActionNamed(E.Menu, E.Caption);
        // A caption that no longer matches ends the test here, before the null action is handed to
        // HelpContextOf.
        ASSERT_NE(Action, nullptr) << E.Caption.toStdString();
        EXPECT_EQ(HelpContextOf(Action), E.Topic) << E.Caption.toStdString();
    }
    EXPECT_EQ(HelpContextOf(&Frame), 100);
    EXPECT_EQ(HelpContextOf(Frame.FileMenu()), 500);
    EXPECT_EQ(HelpContextOf(Frame.WindowMenu()), 800);
}

// An active text window puts its own File menu in the first place of the menu bar and adds Edit
// after it. Closing the window must bring the frame's own File menu back.
TEST_F(MainWindowTest, ActiveTextWindowBringsItsFileAndEditMenus) {
    TMDIMainF& Frame = MakeFakeFrame();
    TTextF* Text = Frame.NewTextWindow();
    ASSERT_NE(Text, nullptr);
    ProcessEvents();
    EXPECT_EQ(Frame.MdiArea()->currentSubWindow(), Text);
    EXPECT_EQ(MenuBarCaptions(Frame),
              QStringList({"&File", "&Edit", "&Prefer", "&Window", "&Help"}));
    // Both menus show the caption "&File", so only comparing the actions tells which of the two is
    // in the bar.
    EXPECT_EQ(Frame.menuBar()->actions().at(0), Text->File1->menuAction());
    EXPECT_EQ(Frame.LastActiveChild(), Text);

    // Nothing was typed: it closes without a question.
    Text->close();
    ProcessEvents();
    EXPECT_TRUE(Prompts_->Messages.empty());
    EXPECT_TRUE(Frame.TextList().empty());
    EXPECT_EQ(MenuBarCaptions(Frame), QStringList({"&File", "&Prefer", "&Window", "&Help"}));
    EXPECT_EQ(Frame.menuBar()->actions().at(0), Frame.FileMenu()->menuAction());
    // The closed window must not be remembered, or later code would follow a pointer to a
    // destroyed child.
    EXPECT_EQ(Frame.LastActiveChild(), nullptr);
}

// The list of children follows the five fixed commands, so two windows give 5 + 1 separator + 2 =
// 8 entries, with the children at indexes 6 and 7.
TEST_F(MainWindowTest, WindowMenuListsTheChildrenWithTheActiveOneChecked) {
    TMDIMainF& Frame = MakeFrame();
    WriteBytes("a&b.txt", "one\r\n");
    TTextF* First = Frame.NewTextWindow();
    ASSERT_TRUE(First->Open(PathOf("a&b.txt")));
    TTextF* Second = Frame.NewTextWindow();
    ProcessEvents();
    Frame.MdiArea()->setActiveSubWindow(First);
    ProcessEvents();
    // The menu is never popped up here, so the signal that brings its list up to date is sent by
    // hand.
    emit Frame.WindowMenu()->aboutToShow();
    const QStringList Entries = Captions(Frame.WindowMenu()->actions());
    ASSERT_EQ(Entries.size(), 8);
    EXPECT_EQ(Entries[5], "-");
    // A single ampersand marks a shortcut letter in Qt menus, so one in a path has to be doubled
    // to be shown: "a&b.txt" is listed as "a&&b.txt". The replacement runs over the whole path, in
    // case the folder name holds one as well.
    EXPECT_EQ(Entries[6], "&1 " + QString(PathOf("a&b.txt")).replace("&", "&&"));
    EXPECT_EQ(Entries[7], "&2 NoName.txt");
    EXPECT_TRUE(Frame.WindowMenu()->actions()[6]->isChecked());
    EXPECT_FALSE(Frame.WindowMenu()->actions()[7]->isChecked());

    // The signal is not sent again after this, so the check mark has to move with the activation
    // and not wait for the menu to open.
    Frame.WindowMenu()->actions()[7]->trigger();
    ProcessEvents();
    EXPECT_EQ(Frame.MdiArea()->currentSubWindow(), Second);
    EXPECT_FALSE(Frame.WindowMenu()->actions()[6]->isChecked());
    EXPECT_TRUE(Frame.WindowMenu()->actions()[7]->isChecked());
}

// Ten windows open silently; the eleventh request is refused with a beep and then a message,
// whether it comes from New Text or from Open.
TEST_F(MainWindowTest, NewTextStopsAtTenWindowsWithTheLimitMessage) {
    TMDIMainF& Frame = MakeFrame();
    for (int I = 0; I < MaxTextWindows; ++I)
        Frame.NewText1Click();
    // The loop runs to MaxTextWindows while the check names 10, the number in the message text, so
    // changing the constant alone fails here.
    ASSERT_EQ(Frame.TextList().size(), 10u);
    EXPECT_TRUE(Prompts_->Events.empty());

    ActionNamed(Frame.FileMenu(), "New  &Text")->trigger();
    ProcessEvents();
    EXPECT_EQ(Frame.TextList().size(), 10u);
    // Events keeps the order of the calls: the beep has to come before the message.
    EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"beep", "message"}));
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, "Sorry the number of Text files is LIMITED to 10.");
    EXPECT_EQ(Prompts_->Messages[0].Icon, MessageIcon::Error);
    EXPECT_EQ(Prompts_->Messages[0].Buttons, OkButton);

    // Open as text meets the same limit.
    WriteBytes("notes.txt", "x\r\n");
    Prompts_->ChooseOpen(PathOf("notes.txt"), 3);
    Frame.Open1Click();
    EXPECT_EQ(Frame.TextList().size(), 10u);
    // The count runs over the whole test: one beep from New Text and one from Open.
    EXPECT_EQ(Prompts_->Beeps, 2);
    EXPECT_EQ(Prompts_->Messages.back().Text, "Sorry the number of Text files is LIMITED to 10.");
}

// Filter indexes count from 1, so 2 is "Graph File" and 4 is "Any File as Text". The dialog starts
// at 2 and later comes back with the filter and file name chosen last.
TEST_F(MainWindowTest, OpenDialogOffersTheFourFiltersAndKeepsTheLastOne) {
    TMDIMainF& Frame = MakeFrame();
    // An empty answer plays the user cancelling the dialog; nothing may be opened then.
    Prompts_->OpenAnswers.push_back(std::nullopt);
    Frame.Open1Click();
    ASSERT_EQ(Prompts_->OpenRequests.size(), 1u);
    const FileDialogRequest& First = Prompts_->OpenRequests[0];
    EXPECT_EQ(First.Filters, (std::vector<FileFilter>{{"Data File", "*.prn"},
                                                      {"Graph File", "*.gra"},
                                                      {"Text File", "*.txt"},
                                                      {"Any File as Text", "*"}}));
    EXPECT_EQ(First.FilterIndex, 2);
    EXPECT_TRUE(First.HideReadOnly);
    EXPECT_TRUE(First.MustExist);
    EXPECT_EQ(First.HelpContext, 500);
    EXPECT_TRUE(Frame.TextList().empty());

    WriteBytes("n.txt", "");
    Prompts_->ChooseOpen(PathOf("n.txt"), 4);
    Frame.Open1Click();
    Prompts_->OpenAnswers.push_back(std::nullopt);
    Frame.Open1Click();
    // Request 0 was cancelled, request 1 chose n.txt under filter 4, so request 2 is the first
    // that can show the remembered choice.
    EXPECT_EQ(Prompts_->OpenRequests[2].FilterIndex, 4);
    EXPECT_EQ(Prompts_->OpenRequests[2].FileName, PathOf("n.txt"));
}

// A test name for a file name and a filter: letters and digits only.
std::string SafeName(const char* FileName, int Filter) {
    // GoogleTest accepts only letters, digits and underscores in a parameter name and wants each
    // name unique within the suite. "a.prn" with filter 4 becomes "a_prn_filter4". Two file names
    // that differ only in punctuation would collide under the same filter.
    std::string Name;
    // The cast matters because isalnum is undefined for negative values, which a plain char may
    // hold.
    for (const char* C = FileName; *C; ++C)
        Name += std::isalnum(static_cast<unsigned char>(*C)) ? *C : '_';
    return Name + "_filter" + std::to_string(Filter);
}

// Name is a file the test creates before choosing it; Filter is the index, counted from 1, that
// the dialog reports back.
struct TextOpenCase {
    const char* Name;
    int Filter;
};

// Joins the UiTest fixture with a parameter, so every case runs with a fresh fixture and is
// reported under its own name.
class OpenAsTextTest : public UiTest, public ::testing::WithParamInterface<TextOpenCase> {};

// Under filters 3 and 4 the extension has no say: chart.gra and a.prn must open as text and must
// not reach the data or graph hooks.
TEST_P(OpenAsTextTest, TextFiltersOpenAnyFileInATextWindow) {
    TMDIMainF& Frame = MakeFakeFrame();
    const QString Name = QString::fromLatin1(GetParam().Name);
    WriteBytes(Name, "first line\r\nsecond line\r\n");
    Prompts_->ChooseOpen(PathOf(Name), GetParam().Filter);
    Frame.Open1Click();
    ASSERT_EQ(Frame.TextList().size(), 1u);
    TTextF* Text = Frame.TextList()[0];
    EXPECT_EQ(Text->Caption(), PathOf(Name));
    EXPECT_EQ(Text->windowTitle(), PathOf(Name));
    // The line ends, CR LF in the file, are not part of the lines, and the last one does not add
    // an empty line.
    EXPECT_EQ(Text->TextMemo->Lines(), QStringList({"first line", "second line"}));
    EXPECT_TRUE(Log_.DataFiles.empty());
    EXPECT_TRUE(Log_.GraphFiles.empty());
    EXPECT_TRUE(Prompts_->Messages.empty());
}

// Pairs a graph file with the text filter and a data file with the any-file filter, the two places
// where dispatch by extension would go wrong; the other two are names with no special meaning.
INSTANTIATE_TEST_SUITE_P(Filters, OpenAsTextTest,
                         ::testing::Values(TextOpenCase{"chart.gra", 3}, TextOpenCase{"a.prn", 4},
                                           TextOpenCase{"plain.txt", 3},
                                           TextOpenCase{"no_extension", 4}),
                         [](const auto& Info) {
                             return SafeName(Info.param.Name, Info.param.Filter);
                         });

// DataFiles and GraphFiles are the numbers of calls expected in the log. Both are 0 for a name
// that neither window takes.
struct DispatchCase {
    const char* Name;
    int Filter;
    int DataFiles;
    int GraphFiles;
};

class OpenDispatchTest : public UiTest, public ::testing::WithParamInterface<DispatchCase> {};

// Filters 1 and 2 behave alike: the extension chooses the window, whichever of the two was picked.
// A name with some other extension is dropped without a window or a message.
TEST_P(OpenDispatchTest, DataAndGraphFiltersGoByTheExtension) {
    TMDIMainF& Frame = MakeFakeFrame();
    const QString Name = QString::fromLatin1(GetParam().Name);
    WriteBytes(Name, "1 2\r\n");
    Prompts_->ChooseOpen(PathOf(Name), GetParam().Filter);
    Frame.Open1Click();
    // Log sizes are unsigned and the expected counts are int, so the cast keeps the comparison
    // free of mixed signs.
    EXPECT_EQ(int(Log_.DataFiles.size()), GetParam().DataFiles);
    EXPECT_EQ(int(Log_.GraphFiles.size()), GetParam().GraphFiles);
    EXPECT_TRUE(Frame.TextList().empty());
    EXPECT_TRUE(Prompts_->Messages.empty());
}

// The cases fix the matching rule: letter case is ignored, and "run.prnx" still counts as data
// while "x.pr" does not. "run.PRN" under filter 2 goes to data and "chart.Gra" under filter 1 to
// the graph, against the filter chosen.
INSTANTIATE_TEST_SUITE_P(
    Extensions, OpenDispatchTest,
    ::testing::Values(DispatchCase{"run.prn", 1, 1, 0}, DispatchCase{"run.PRN", 2, 1, 0},
                      DispatchCase{"run.prnx", 2, 1, 0}, DispatchCase{"chart.gra", 2, 0, 1},
                      DispatchCase{"chart.Gra", 1, 0, 1}, DispatchCase{"notes.txt", 2, 0, 0},
                      DispatchCase{"no_extension", 1, 0, 0}, DispatchCase{"x.pr", 1, 0, 0}),
    [](const auto& Info) { return SafeName(Info.param.Name, Info.param.Filter); });

// Without hooks, choosing such a file is a quiet no-op: the two "open" entries are the file
// dialogs, and no beep, message or error may follow them.
TEST_F(MainWindowTest, DataAndGraphFilesDoNothingBeforeTheirWindowsExist) {
    TMDIMainF& Frame = MakeFrame();
    for (const char* Name : {"run.prn", "chart.gra"}) {
        WriteBytes(Name, "1 2\r\n");
        Prompts_->ChooseOpen(PathOf(Name), 2);
        Frame.Open1Click();
    }
    EXPECT_TRUE(Frame.TextList().empty());
    EXPECT_EQ(Frame.MdiArea()->subWindowList().size(), 0);
    EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"open", "open"}));
}

// Reading a graph file replaces the open series, so a changed series calls for the question. The
// first open meets no series and asks nothing.
TEST_F(MainWindowTest, GraphFileAsksOnlyWhileSeriesAreOpenAndAbortKeepsThem) {
    TMDIMainF& Frame = MakeFakeFrame();
    WriteBytes("chart.gra", "0\r\n");
    Prompts_->ChooseOpen(PathOf("chart.gra"), 2);
    Frame.Open1Click();
    EXPECT_TRUE(Prompts_->Messages.empty());
    ASSERT_EQ(Log_.GraphFiles.size(), 1u);
    EXPECT_EQ(Log_.GraphFileNames[0], PathOf("chart.gra").toStdString());
    // The fake graph read leaves one series behind, which the second half of the test builds on.
    ASSERT_EQ(Frame.SeriesList().size(), 1u);

    Frame.NewData1Click();
    ChangeAsTheUser(Frame.SeriesList().back()->SeriesRecord());
    // A copy of the window pointers, so that the check after Abort proves the same windows
    // survived and not just the same number of them.
    const std::vector<TSeriesForm*> Before = Frame.SeriesList();
    Prompts_->ChooseOpen(PathOf("chart.gra"), 2);
    Prompts_->Answers.push_back(MessageButton::Abort);
    Frame.Open1Click();
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, DataLoss);
    EXPECT_EQ(Prompts_->Messages[0].Icon, MessageIcon::Warning);
    EXPECT_EQ(Prompts_->Messages[0].Buttons, YesAbortButtons);
    // Still the one call from the first open: Abort has to stop before the hook is reached.
    EXPECT_EQ(Log_.GraphFiles.size(), 1u);
    EXPECT_EQ(Frame.SeriesList(), Before);

    Prompts_->ChooseOpen(PathOf("chart.gra"), 2);
    Prompts_->Answers.push_back(MessageButton::Yes);
    Frame.Open1Click();
    EXPECT_EQ(Log_.GraphFiles.size(), 2u);
}

// After a good read the graph is redrawn once and the opening flag is down. After a failed read
// there is no redraw and the flag stays as it was set.
TEST_F(MainWindowTest, GraphIsRedrawnAfterAGoodReadAndNotAfterAFailedOne) {
    TMDIMainF& Frame = MakeFakeFrame();
    WriteBytes("chart.gra", "0\r\n");
    Frame.OpenGraphFile(PathOf("chart.gra"));
    auto* Graph = dynamic_cast<FakeGraphWindow*>(FrameGraph());
    ASSERT_NE(Graph, nullptr);
    EXPECT_EQ(Graph->Redraws, 1);
    EXPECT_FALSE(Frame.GraphOpening());

    // The fake now reports failure. The flag is raised by hand so that the check below can tell
    // "left alone" from "cleared".
    Log_.GraphReadFails = true;
    Frame.SetGraphOpening(true);
    Frame.OpenGraphFile(PathOf("other.gra"));
    EXPECT_EQ(Graph->Redraws, 1);
    EXPECT_TRUE(Frame.GraphOpening());
    // The document takes the new name even though the read failed.
    EXPECT_EQ(Doc().GraphFileName, PathOf("other.gra").toStdString());
}

// SetStartupFile only stores the name. The opening happens after show, once events are processed,
// and just one time in the life of the frame.
TEST_F(MainWindowTest, CommandLineGraphFileOpensOnceTheFrameIsShown) {
    WriteBytes("start.gra", "0\r\n");
    // Built by hand because MakeFakeFrame returns a frame that is already visible, which is too
    // late for SetStartupFile.
    Frame_ = std::make_unique<TMDIMainF>(Doc(), FakeHooks(Log_));
    Frame_->SetStartupFile(PathOf("start.gra"));
    EXPECT_TRUE(Log_.GraphFiles.empty());
    Frame_->show();
    ProcessEvents();
    ASSERT_EQ(Log_.GraphFiles.size(), 1u);
    EXPECT_EQ(Log_.GraphFiles[0], PathOf("start.gra"));
    ASSERT_NE(FrameGraph(), nullptr);
    EXPECT_EQ(dynamic_cast<FakeGraphWindow*>(FrameGraph())->Redraws, 1);
    // Showing the frame a second time must not open the file again, which would replace whatever
    // had been loaded since.
    Frame_->hide();
    Frame_->show();
    ProcessEvents();
    EXPECT_EQ(Log_.GraphFiles.size(), 1u);
}

// The file on the command line opens as Open opens it under the data-file
// filter (.prn) or the text-file filter (.txt); any other file as a graph file.
TEST_F(MainWindowTest, CommandLineFileOpensByItsExtension) {
    // Data, Graph and Text are the numbers of openings expected of each kind; in each case one of
    // them is 1 and the others are 0. "chart.dat" and "chart" show that unknown or absent
    // extensions fall to the graph.
    struct Case {
        QString Name;
        QByteArray Bytes;
        std::size_t Data, Graph, Text;
    };
    const Case Cases[] = {
        {"run.prn", "1 2\r\n", 1, 0, 0},      {"RUN.PRNX", "1 2\r\n", 1, 0, 0},
        {"notes.txt", "a note\r\n", 0, 0, 1}, {"NOTES.TXT", "a note\r\n", 0, 0, 1},
        {"chart.gra", "0\r\n", 0, 1, 0},      {"chart.dat", "0\r\n", 0, 1, 0},
        {"chart", "0\r\n", 0, 1, 0},
    };
    for (const Case& C : Cases) {
        // Starts the counts from zero for this case, so index 0 below is the file just opened.
        Log_ = HookLog();
        WriteBytes(C.Name, C.Bytes);
        Frame_ = std::make_unique<TMDIMainF>(Doc(), FakeHooks(Log_));
        Frame_->SetStartupFile(PathOf(C.Name));
        Frame_->show();
        ProcessEvents();
        const std::string Name = C.Name.toStdString();
        EXPECT_TRUE(Prompts_->Events.empty()) << Name;
        // These three are ASSERTs because the lines after them index element 0 of the same
        // containers.
        ASSERT_EQ(Log_.DataFiles.size(), C.Data) << Name;
        ASSERT_EQ(Log_.GraphFiles.size(), C.Graph) << Name;
        ASSERT_EQ(Frame_->TextList().size(), C.Text) << Name;
        if (C.Data) {
            EXPECT_EQ(Log_.DataFiles[0], PathOf(C.Name));
        }
        if (C.Graph) {
            EXPECT_EQ(Log_.GraphFileNames[0], ToFileSystemName(PathOf(C.Name)));
        }
        if (C.Text) {
            EXPECT_EQ(Frame_->TextList()[0]->Caption(), PathOf(C.Name));
            EXPECT_EQ(Frame_->TextList()[0]->TextMemo->Lines(), QStringList({"a note"}));
        }
        // Releases the frame before the next turn builds another. The assignment alone would
        // construct the new frame while the old one still lives, and destroying a frame sets the
        // global MDIMainF to null.
        Frame_.reset();
        ProcessEvents();
    }
}

// A start-up file that cannot be read gives one error of the form "path: reason" and no window,
// whichever kind its extension stands for.
TEST_F(MainWindowTest, CommandLineFileThatCannotBeReadShowsTheSystemsReason) {
    // A folder with a graph file's extension: it exists, so a mere test for existence would let it
    // through, yet it cannot be read as a file.
    QDir(PathOf("")).mkdir(QStringLiteral("folder.gra"));
    struct Case {
        QString Name, Reason;
    };
    const Case Cases[] = {{"missing.gra", "No such file or directory"},
                          {"missing.prn", "No such file or directory"},
                          {"missing.txt", "No such file or directory"},
                          {"folder.gra", "Is a directory"}};
    for (const Case& C : Cases) {
        // Prompts_ outlives the frames of this loop, so its records are emptied to leave exactly
        // one error per case.
        Prompts_->Events.clear();
        Prompts_->StandardErrors.clear();
        Frame_ = std::make_unique<TMDIMainF>(Doc(), FakeHooks(Log_));
        Frame_->SetStartupFile(PathOf(C.Name));
        Frame_->show();
        ProcessEvents();
        EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"error"})) << C.Name.toStdString();
        EXPECT_EQ(Prompts_->StandardErrors, std::vector<QString>{PathOf(C.Name) + ": " + C.Reason});
        EXPECT_TRUE(Frame_->TextList().empty());
        EXPECT_EQ(FrameGraph(), nullptr);
        Frame_.reset();
        ProcessEvents();
    }
    // Log_ was not reset in the loop, so this covers the four cases together: the file is tried
    // before any hook is called.
    EXPECT_TRUE(Log_.DataFiles.empty());
    EXPECT_TRUE(Log_.GraphFiles.empty());
}

// However a relative name reaches Open, the file is remembered by its
// absolute path, the one a save dialog names it by.
TEST_F(MainWindowTest, ARelativeNameIsRememberedByItsAbsolutePath) {
    WriteBytes("chart.gra", "0\r\n");
    WriteBytes("run.prn", "1 2\r\n");
    WriteBytes("notes.txt", "a note\r\n");
    // The current directory belongs to the whole process, so it is kept here and put back once the
    // last relative name has been resolved.
    const QString Outer = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(PathOf("")));
    TMDIMainF& Frame = MakeFakeFrame();
    Prompts_->ChooseOpen(QStringLiteral("chart.gra"), 2);
    Frame.Open1Click();
    // The "./" must vanish as well: the log is expected to hold the plain absolute path of
    // run.prn.
    Prompts_->ChooseOpen(QStringLiteral("./run.prn"), 1);
    Frame.Open1Click();
    Prompts_->ChooseOpen(QStringLiteral("notes.txt"), 3);
    Frame.Open1Click();
    ProcessEvents();
    ASSERT_EQ(Log_.GraphFiles.size(), 1u);
    EXPECT_EQ(Log_.GraphFiles[0], PathOf("chart.gra"));
    EXPECT_EQ(Doc().GraphFileName, ToFileSystemName(PathOf("chart.gra")));
    EXPECT_EQ(Log_.DataFiles, std::vector<QString>{PathOf("run.prn")});
    ASSERT_EQ(Frame.TextList().size(), 1u);
    EXPECT_EQ(Frame.TextList()[0]->Caption(), PathOf("notes.txt"));

    // Second half: the same relative name, now given as the start-up file. The log and the
    // document's name are reset so that nothing from the first half can satisfy the checks.
    Log_ = HookLog();
    Doc().GraphFileName = NoNameGraph;
    Frame_ = std::make_unique<TMDIMainF>(Doc(), FakeHooks(Log_));
    Frame_->SetStartupFile(QStringLiteral("chart.gra"));
    Frame_->show();
    ProcessEvents();
    // Has to wait until the events have run, because that is when the start-up file is opened and
    // its name resolved.
    QDir::setCurrent(Outer);
    ASSERT_EQ(Log_.GraphFileNames.size(), 1u);
    EXPECT_EQ(Log_.GraphFileNames[0], ToFileSystemName(PathOf("chart.gra")));
    EXPECT_TRUE(Prompts_->StandardErrors.empty());
}

// The limit for series works as the one for text windows does: 21 succeed in silence, the next
// gives a beep and a message and adds nothing.
TEST_F(MainWindowTest, NewDataStopsAtTwentyOneSeries) {
    TMDIMainF& Frame = MakeFakeFrame();
    Doc().MaxDataIndex = 37;
    for (int I = 0; I < MaxSeries; ++I)
        Frame.NewData1Click();
    ASSERT_EQ(Frame.SeriesList().size(), 21u);
    // A new series takes its row count from the document's MaxDataIndex; 37 is an arbitrary value
    // that shows it was passed on.
    EXPECT_EQ(Frame.SeriesList().back()->SeriesRecord().MaxIndex, 37);
    EXPECT_TRUE(Prompts_->Events.empty());
    Frame.NewData1Click();
    EXPECT_EQ(Frame.SeriesList().size(), 21u);
    EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"beep", "message"}));
    EXPECT_EQ(Prompts_->Messages[0].Text, "Sorry the number of series is LIMITED to 21.");
    EXPECT_EQ(Prompts_->Messages[0].Icon, MessageIcon::Error);
}

// A new series takes the lowest free number and is placed by that number, not appended. Removing 1
// and 2 leaves 3, 4; two new ones then give 1, 2, 3, 4.
TEST_F(MainWindowTest, SeriesListStaysInSeriesNumberOrder) {
    TMDIMainF& Frame = MakeFakeFrame();
    for (int I = 0; I < 4; ++I)
        Frame.NewData1Click();
    // Index 1 goes first: a destroyed window leaves the list at once, so after deleting index 0
    // the old second series would no longer be at index 1.
    delete Frame.SeriesList()[1];
    delete Frame.SeriesList()[0];
    Frame.NewData1Click(); // takes number 1
    Frame.NewData1Click(); // takes number 2
    std::vector<int> Numbers;
    for (TSeriesForm* S : Frame.SeriesList())
        Numbers.push_back(S->SeriesRecord().SeriesNumber);
    EXPECT_EQ(Numbers, (std::vector<int>{1, 2, 3, 4}));
    const std::vector<Series*> Records = Frame.SeriesRecords();
    ASSERT_EQ(Records.size(), 4u);
    // SeriesRecords runs parallel to SeriesList: same order, and pointers to the records inside
    // the windows, not copies.
    EXPECT_EQ(Records[2], &Frame.SeriesList()[2]->SeriesRecord());
}

// With no series ShowGraph does nothing. Later calls reuse the existing graph window and only
// activate it.
TEST_F(MainWindowTest, ShowGraphNeedsASeriesAndThenBringsTheOneGraphForward) {
    TMDIMainF& Frame = MakeFakeFrame();
    Frame.ShowGraph();
    EXPECT_EQ(FrameGraph(), nullptr);
    Frame.NewData1Click();
    Frame.ShowGraph();
    ASSERT_NE(FrameGraph(), nullptr);
    EXPECT_TRUE(Frame.GraphOpening());
    TGraphForm* Graph = FrameGraph();
    Frame.NewData1Click();
    ProcessEvents();
    // The second series took the activation, which gives the next ShowGraph something to change.
    EXPECT_NE(Frame.MdiArea()->currentSubWindow(), Graph);
    Frame.ShowGraph();
    ProcessEvents();
    EXPECT_EQ(FrameGraph(), Graph);
    EXPECT_EQ(Frame.MdiArea()->currentSubWindow(), Graph);
    // Two series and one graph; a fourth window would mean that a second graph had been made.
    EXPECT_EQ(Frame.MdiArea()->subWindowList().size(), 3);
}

// One question covers all windows together, however many are open, and an empty frame is not asked
// at all.
TEST_F(MainWindowTest, CloseAllAsksOnceAndAbortKeepsEverything) {
    TMDIMainF& Frame = MakeFakeFrame();
    Frame.WindowCloseAll1Click();
    EXPECT_TRUE(Prompts_->Events.empty());

    Frame.NewData1Click();
    Frame.NewData1Click();
    Frame.ShowGraph();
    Frame.NewText1Click();
    ChangeAsTheUser(Frame.SeriesList().front()->SeriesRecord());
    Prompts_->Answers.push_back(MessageButton::Abort);
    Frame.WindowCloseAll1Click();
    // Two series, the graph and one text window, none closed by the refused command.
    EXPECT_EQ(Frame.MdiArea()->subWindowList().size(), 4);

    Prompts_->Answers.push_back(MessageButton::Yes);
    ActionNamed(Frame.WindowMenu(), "C&lose All")->trigger();
    ProcessEvents();
    EXPECT_EQ(Frame.MdiArea()->subWindowList().size(), 0);
    EXPECT_TRUE(Frame.SeriesList().empty());
    EXPECT_TRUE(Frame.TextList().empty());
    EXPECT_EQ(FrameGraph(), nullptr);
    EXPECT_EQ(Frame.LastActiveChild(), nullptr);
    // One message from the aborted try and one from the accepted one; the single windows must not
    // ask again while they close.
    ASSERT_EQ(Prompts_->Messages.size(), 2u);
    EXPECT_EQ(Prompts_->Messages[1].Text, DataLoss);
    EXPECT_EQ(MenuBarCaptions(Frame), QStringList({"&File", "&Prefer", "&Window", "&Help"}));
    // Closing a series gives its number back. The slots are indexed by series number, so the two
    // series held 1 and 2.
    EXPECT_TRUE(Doc().SeriesSlotUsed[1] == false && Doc().SeriesSlotUsed[2] == false);
}

// Titles, ranges and the file name go back to their defaults, while LogFormatExp and MaxDataIndex
// outlive the reset. Both are set to values other than their start-up ones, so a reset of either
// would show.
TEST_F(MainWindowTest, ClearAllResetsTheChartButKeepsTheLogFormat) {
    TMDIMainF& Frame = MakeFrame();
    Doc().GraphSettings.TitTop1 = "Run 7";
    Doc().GraphSettings.MaxX = 12;
    Doc().GraphSettings.LogFormatExp = false;
    Doc().GraphFileName = "/data/run7.gra";
    Doc().MaxDataIndex = 50;
    Frame.WindowClearAll1Click();
    EXPECT_TRUE(Prompts_->Events.empty());
    EXPECT_EQ(Doc().GraphSettings.TitTop1, "");
    EXPECT_EQ(Doc().GraphSettings.MaxX, 0);
    EXPECT_FALSE(Doc().GraphSettings.LogFormatExp);
    EXPECT_EQ(Doc().GraphFileName, "NoName.gra");
    EXPECT_EQ(Doc().MaxDataIndex, 50);
}

// The question comes before any change: after Abort the text window, the title and the file name
// are as they were; after Yes the same command clears them.
TEST_F(MainWindowTest, ClearAllAnsweredWithAbortChangesNothing) {
    TMDIMainF& Frame = MakeFrame();
    Frame.NewText1Click();
    // Real key events, so the memo counts as changed by the user and the command has something to
    // ask about.
    QTest::keyClicks(Frame.TextList().front()->TextMemo, "a note");
    Doc().GraphSettings.TitTop1 = "Run 7";
    Doc().GraphFileName = "/data/run7.gra";
    Prompts_->Answers.push_back(MessageButton::Abort);
    Frame.WindowClearAll1Click();
    EXPECT_EQ(Frame.TextList().size(), 1u);
    EXPECT_EQ(Doc().GraphSettings.TitTop1, "Run 7");
    EXPECT_EQ(Doc().GraphFileName, "/data/run7.gra");

    Prompts_->Answers.push_back(MessageButton::Yes);
    Frame.WindowClearAll1Click();
    EXPECT_TRUE(Frame.TextList().empty());
    EXPECT_EQ(Doc().GraphSettings.TitTop1, "");
    EXPECT_EQ(Doc().GraphFileName, "NoName.gra");
}

// Abort makes close() return false and leaves Closing() false, so the frame remains fully usable.
// After Yes the children are gone by the time close() returns.
TEST_F(MainWindowTest, ClosingTheFrameAsksWhileWindowsAreOpen) {
    TMDIMainF& Frame = MakeFakeFrame();
    Frame.NewData1Click();
    Frame.NewText1Click();
    QTest::keyClicks(Frame.TextList().front()->TextMemo, "a note");
    Prompts_->Answers.push_back(MessageButton::Abort);
    EXPECT_FALSE(Frame.close());
    EXPECT_TRUE(Frame.isVisible());
    EXPECT_FALSE(Frame.Closing());
    EXPECT_EQ(Frame.MdiArea()->subWindowList().size(), 2);

    Prompts_->Answers.push_back(MessageButton::Yes);
    EXPECT_TRUE(Frame.close());
    EXPECT_TRUE(Frame.Closing());
    EXPECT_EQ(Frame.MdiArea()->subWindowList().size(), 0);
    // One question per attempt to close, none from the children.
    EXPECT_EQ(Prompts_->Messages.size(), 2u);
}

TEST_F(MainWindowTest, ClosingAnEmptyFrameAsksNothing) {
    TMDIMainF& Frame = MakeFrame();
    EXPECT_TRUE(Frame.close());
    EXPECT_TRUE(Prompts_->Events.empty());
}

// The command sits in a menu owned by the text window, and closing the frame destroys that window,
// so the exit has to cope with its own sender going away.
TEST_F(MainWindowTest, ExitFromATextWindowsMenuClosesTheFrame) {
    TMDIMainF& Frame = MakeFrame();
    TTextF* Text = Frame.NewTextWindow();
    ProcessEvents();
    QTest::keyClicks(Text->TextMemo, "a note");
    Prompts_->Answers.push_back(MessageButton::Yes);
    ActionNamed(Text->File1, "E&xit")->trigger();
    ProcessEvents();
    EXPECT_TRUE(Frame.Closing());
    EXPECT_FALSE(Frame.isVisible());
    EXPECT_TRUE(Frame.TextList().empty());
    // The frame's question stands for the typed text too; the window must not ask a second time.
    EXPECT_EQ(Prompts_->Messages.size(), 1u);
}

// The first call runs with no graph open and must manage without one.
TEST_F(MainWindowTest, PreferShowsTheDialogAndRedrawsAnOpenGraph) {
    TMDIMainF& Frame = MakeFakeFrame();
    Frame.Options1Click();
    EXPECT_EQ(Log_.Preferences, 1);
    Frame.NewData1Click();
    Frame.ShowGraph();
    // Index 1 is Prefer, since the bar holds File, Prefer, Window, Help while no text window is
    // active.
    Frame.menuBar()->actions()[1]->trigger();
    ProcessEvents();
    EXPECT_EQ(Log_.Preferences, 2);
    // Just the redraw that followed the dialog: ShowGraph itself does not count as one in the
    // fake.
    EXPECT_EQ(dynamic_cast<FakeGraphWindow*>(FrameGraph())->Redraws, 1);
}

// "Vert." means vertical dividing lines: the windows stand side by side at full height. "Horz."
// stacks them at full width.
TEST_F(MainWindowTest, TileVertPutsWindowsSideBySideAndTileHorzOneAboveAnother) {
    TMDIMainF& Frame = MakeFrame();
    TTextF* A = Frame.NewTextWindow();
    TTextF* B = Frame.NewTextWindow();
    ProcessEvents();

    const QRect Area = Frame.MdiArea()->viewport()->rect();
    ActionNamed(Frame.WindowMenu(), "Tile &Vert.")->trigger();
    EXPECT_EQ(A->geometry().top(), Area.top());
    EXPECT_EQ(B->geometry().top(), Area.top());
    EXPECT_EQ(A->height(), Area.height());
    // Integer division leaves an odd pixel unused: an area 595 wide gives two windows of 297,
    // together 594, which is 595 / 2 * 2.
    EXPECT_EQ(A->width() + B->width(), Area.width() / 2 * 2);
    EXPECT_NE(A->x(), B->x());

    ActionNamed(Frame.WindowMenu(), "Tile &Horz.")->trigger();
    EXPECT_EQ(A->x(), Area.left());
    EXPECT_EQ(B->x(), Area.left());
    EXPECT_EQ(A->width(), Area.width());
    EXPECT_NE(A->y(), B->y());
}

// A child reaching past the edge brings up scroll bars, which shrink the viewport. Tiling has to
// measure the area without them, or a strip would stay empty once they vanish.
TEST_F(MainWindowTest, TilingFillsTheWholeAreaWhenAWindowHadReachedBeyondIt) {
    TMDIMainF& Frame = MakeFrame();
    TTextF* A = Frame.NewTextWindow();
    TTextF* B = Frame.NewTextWindow();
    B->move(500, 300);
    ProcessEvents();
    // Makes sure the scroll bar is really there; otherwise the test would pass without trying
    // anything.
    ASSERT_LT(Frame.MdiArea()->viewport()->width(), Frame.MdiArea()->maximumViewportSize().width());
    // Despite its name, this handler is expected to set the windows side by side, as the width and
    // height checks below show.
    Frame.WindowTileHoz1Click();
    ProcessEvents();
    const QSize Area = Frame.MdiArea()->viewport()->size();
    EXPECT_EQ(Area, Frame.MdiArea()->maximumViewportSize());
    EXPECT_EQ(A->width() + B->width(), Area.width() / 2 * 2);
    EXPECT_EQ(A->height(), Area.height());
}

// Each new window is placed one equal step right and down, until the next would stick out of the
// area; then the cascade starts again at the top left.
TEST_F(MainWindowTest, NewWindowsCascadeAndStartAgainAtTheTopLeftWhenTheAreaIsFull) {
    TMDIMainF& Frame = MakeFrame();
    std::vector<QPoint> Places;
    for (int I = 0; I < 6; ++I) {
        TTextF* Text = Frame.NewTextWindow();
        ProcessEvents();
        Places.push_back(Text->pos());
    }
    const QSize Area = Frame.MdiArea()->viewport()->size();
    EXPECT_EQ(Places[0], QPoint(0, 0));
    const int Step = Places[1].x();
    EXPECT_GT(Step, 10);
    EXPECT_EQ(Places[1], QPoint(Step, Step));
    EXPECT_EQ(Places[2], QPoint(2 * Step, 2 * Step));
    for (const QPoint& P : Places) {
        // 435 by 300 is the size of a new text window. In an area 399 high the top may be at most
        // 99. The max covers an area smaller than the window, where only position 0 is allowed.
        EXPECT_LE(P.x() + 435, std::max(Area.width(), 435));
        EXPECT_LE(P.y() + 300, std::max(Area.height(), 300));
    }
    // The search skips Places[0], which is at the origin anyway; one of the other five has to have
    // started again.
    EXPECT_NE(std::find(Places.begin() + 1, Places.end(), QPoint(0, 0)), Places.end());
}

// One redraw for each of the three arrangements, not one for each resize the graph goes through.
TEST_F(MainWindowTest, TilingAndCascadingRedrawTheGraph) {
    TMDIMainF& Frame = MakeFakeFrame();
    Frame.NewData1Click();
    Frame.ShowGraph();
    auto* Graph = dynamic_cast<FakeGraphWindow*>(FrameGraph());
    ASSERT_NE(Graph, nullptr);
    Frame.WindowTileHoz1Click();
    Frame.WindowTileVert1Click();
    Frame.WindowCasade1Click();
    EXPECT_EQ(Graph->Redraws, 3);
}

// LastActiveChild holds a plain pointer to a window that may be deleted at any time, so
// destruction has to clear or replace it.
TEST_F(MainWindowTest, LastActiveChildFollowsActivationAndForgetsDestroyedWindows) {
    TMDIMainF& Frame = MakeFakeFrame();
    Frame.NewData1Click();
    TSeriesForm* First = Frame.SeriesList()[0];
    Frame.NewData1Click();
    TSeriesForm* Second = Frame.SeriesList()[1];
    ProcessEvents();
    EXPECT_EQ(Frame.LastActiveChild(), Second);
    Frame.MdiArea()->setActiveSubWindow(First);
    ProcessEvents();
    EXPECT_EQ(Frame.LastActiveChild(), First);
    delete First;
    ProcessEvents();
    // Only the address is compared; First must not be dereferenced after the delete.
    EXPECT_NE(Frame.LastActiveChild(), First);
    ASSERT_EQ(Frame.SeriesList().size(), 1u);
    EXPECT_EQ(Frame.SeriesList()[0], Second);
}

// The graph is redrawn after the box has gone and not while it is still up: 0 inside the callback,
// 1 at the end.
TEST_F(MainWindowTest, AboutBoxIsCentredOverTheFrameAndRedrawsTheGraphWhenGone) {
    TMDIMainF& Frame = MakeFakeFrame();
    Frame.NewData1Click();
    Frame.ShowGraph();
    auto* Graph = dynamic_cast<FakeGraphWindow*>(FrameGraph());
    Frame.move(40, 30);
    Frame.resize(700, 500);
    ProcessEvents();

    bool Seen = false;
    // Registered before the command, because the modal box keeps the trigger below from returning
    // until it is closed. The callback runs meanwhile and ends the box by clicking OK.
    WhenModalShown([&](QWidget* Modal) {
        auto* Box = qobject_cast<TAboutF*>(Modal);
        ASSERT_NE(Box, nullptr);
        Seen = true;
        EXPECT_EQ(Frame.AboutBox(), Box);
        EXPECT_EQ(Box->windowTitle(), "About Tessel Graphics");
        EXPECT_EQ(Box->ProductName->text(), "Tessel Graphics 32 Bit");
        EXPECT_EQ(Box->Version->text(), "Version 1.70");
        EXPECT_EQ(Box->OKButton->text(), "OK");
        EXPECT_EQ(Box->palette().color(QPalette::Window), QColor(128, 128, 0));
        EXPECT_FALSE(Box->ProgramIcon->pixmap().isNull());
        const QRect Main = Frame.frameGeometry();
        const QRect Own = Box->frameGeometry();
        // Half the difference in width is the left margin: a frame 700 wide and a box 300 wide
        // give an offset of 200. Outer frame sizes are used for both windows.
        EXPECT_EQ(Own.left(), Main.left() + (Main.width() - Own.width()) / 2);
        EXPECT_EQ(Own.top(), Main.top() + (Main.height() - Own.height()) / 2);
        EXPECT_EQ(Graph->Redraws, 0);
        Box->OKButton->click();
    });
    ActionNamed(Frame.HelpMenu(), "&About")->trigger();
    ProcessEvents();
    // Without this the test would pass even if no box had appeared, since the checks above live in
    // the callback.
    EXPECT_TRUE(Seen);
    EXPECT_EQ(Frame.AboutBox(), nullptr);
    EXPECT_EQ(Graph->Redraws, 1);
}

// Samples every third pixel, 32 by 32 points of the 96 by 96 picture, which is enough to tell a
// drawing from a blank or one-coloured square. qRgb yields an opaque black, so a transparent pixel
// does not count as one.
TEST_F(MainWindowTest, AboutPictureIsDrawnInMoreThanOneColour) {
    const QImage Picture = AboutPicture(96).toImage();
    EXPECT_EQ(Picture.size(), QSize(96, 96));
    QSet<QRgb> Colours;
    for (int Y = 0; Y < Picture.height(); Y += 3)
        for (int X = 0; X < Picture.width(); X += 3)
            Colours.insert(Picture.pixel(X, Y));
    EXPECT_GT(Colours.size(), 5);
    EXPECT_TRUE(Colours.contains(qRgb(0, 0, 0)));
}

// The document has no sound of its own: the frame connects its Beep to the prompts, once, so two
// calls give exactly two beeps.
TEST_F(MainWindowTest, TheDocumentsBeepSoundsThroughThePrompts) {
    TMDIMainF& Frame = MakeFrame();
    Frame.Doc().Beep();
    Frame.Doc().Beep();
    EXPECT_EQ(Prompts_->Beeps, 2);
    EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"beep", "beep"}));
}

// The document is given stale values before the frame exists, so the defaults found afterwards
// must have been set by the frame's start-up.
TEST_F(MainWindowTest, StartUpSetsTheProcessValues) {
    Doc().GraphSettings.LogFormatExp = false;
    Doc().GraphSettings.TitX1 = "left over";
    TMDIMainF& Frame = MakeFrame();
    EXPECT_EQ(MDIMainF, &Frame);
    EXPECT_TRUE(Doc().GraphSettings.LogFormatExp);
    EXPECT_EQ(Doc().GraphSettings.TitX1, "");
    EXPECT_FALSE(Frame.Screen().GraphFontPresent); // the test system has no such font
    EXPECT_EQ(Frame.Screen().ScreenWidthClass,
              ScreenWidthClassFor(QGuiApplication::primaryScreen()->geometry().width()));
    // The bitmap is as wide as the screen and lower by two menu bars: a screen 600 high with a bar
    // of 20 gives 560.
    EXPECT_EQ(Frame.GraphBitmap().width(), QGuiApplication::primaryScreen()->geometry().width());
    EXPECT_EQ(Frame.GraphBitmap().height(), QGuiApplication::primaryScreen()->geometry().height() -
                                                2 * Frame.Screen().MenuBarHeight);
    EXPECT_GT(Frame.Screen().MenuBarHeight, 0);
    EXPECT_EQ(Frame.centralWidget()->height(), 399);
    EXPECT_EQ(Frame.width(), 596);
    // Frame refers to the destroyed object from here on, so only the global pointer is looked at.
    Frame_.reset();
    EXPECT_EQ(MDIMainF, nullptr);
}

// A first line that is no number makes the file unreadable: one error message names it, and the
// defaults 10 and 1 replace what the document held.
TEST_F(MainWindowTest, UnreadableConfigurationIsReportedAtStartUpWithTheDefaults) {
    const QByteArray OldPath = qgetenv("TESSEL_CONFIG");
    WriteBytes("bad.cfg", "many\r\n3\r\n");
    qputenv("TESSEL_CONFIG", PathOf("bad.cfg").toLocal8Bit());
    Doc().MaxDataIndex = 99;
    MakeFrame();
    // The variable is for the whole process; it can go back at once because the configuration has
    // been read by the time MakeFrame returns.
    qputenv("TESSEL_CONFIG", OldPath);
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text,
              "The file " + PathOf("bad.cfg") + " has an incompatible format.");
    EXPECT_EQ(Prompts_->Messages[0].Icon, MessageIcon::Error);
    EXPECT_EQ(Doc().MaxDataIndex, 10);
    EXPECT_EQ(Doc().BarWidth, 1);
}

// Rows comes from the first line and Width from the second. A missing second line gives the
// default width 1 and is not an error, nor is a first line without a line end.
TEST_F(MainWindowTest, ConfigurationValuesAreReadAtStartUp) {
    struct Case {
        QByteArray Bytes;
        std::int32_t Rows, Width;
    };
    // A file that ends after its first line keeps that line's value.
    const Case Cases[] = {{"500\r\n3\r\n", 500, 3}, {"500\r\n", 500, 1}, {"250", 250, 1}};
    const QByteArray OldPath = qgetenv("TESSEL_CONFIG");
    for (const Case& C : Cases) {
        WriteBytes("good.cfg", C.Bytes);
        qputenv("TESSEL_CONFIG", PathOf("good.cfg").toLocal8Bit());
        // 77 and 7 match no expected value, so a setting that start-up failed to write would be
        // noticed.
        Doc().MaxDataIndex = 77;
        Doc().BarWidth = 7;
        TMDIMainF& Frame = MakeFakeFrame();
        qputenv("TESSEL_CONFIG", OldPath);
        EXPECT_TRUE(Prompts_->Messages.empty()) << C.Bytes.toStdString();
        EXPECT_EQ(Doc().MaxDataIndex, C.Rows) << C.Bytes.toStdString();
        EXPECT_EQ(Doc().BarWidth, C.Width) << C.Bytes.toStdString();
        // New Data gives a series the rows read.
        Frame.NewData1Click();
        ASSERT_EQ(Frame.SeriesList().size(), 1u);
        EXPECT_EQ(Frame.SeriesList()[0]->SeriesRecord().MaxIndex, C.Rows);
        // Ends this frame and its series before the next case builds a new one on the same
        // document.
        Frame_.reset();
    }
}

} // namespace
} // namespace tessel::ui::test
