/*
 * Drives the frame's start panel with simulated mouse clicks and checks when it shows, which
 * entries it lists and what each entry opens. A test first sets up its files, recent entries and
 * settings, then makes the frame, and only then reads the panel, because the panel is reached
 * through the frame. Clicks go through one helper that also runs pending events, so the checks
 * after it see the settled state. Prompt answers are scripted beforehand, and the prompts and
 * errors that came up are read back from the same object.
 */
#include "dialog_test_support.h"
#include "ui/example_files.h"
#include "ui/import_table_dialog.h"
#include "ui/program_state.h"
#include "ui/program_windows.h"
#include "ui/recent_files.h"
#include "ui/start_panel.h"
#include "ui/text_window.h"
#include "ui/user_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>

namespace tessel::ui::test {
namespace {

const QString Examples = QStringLiteral(TESSEL_EXAMPLES_DIR);

class StartPanelTest : public UiTest {
protected:
    // The tests compare whole lists of recent files, so each has to start from empty settings.
    // Clearing again in TearDown keeps a test's entries from outliving it.
    void SetUp() override {
        UiTest::SetUp();
        UserSettings().clear();
    }
    void TearDown() override {
        UserSettings().clear();
        UiTest::TearDown();
    }

    // Dereferences the frame and its panel unchecked, so call it only after MakeFrame.
    TStartPanel& Panel() { return *Frame_->StartPanel(); }

    // Keeps the order of the buttons, so comparing the result checks their sequence as well as
    // their captions.
    static QStringList Texts(const std::vector<QPushButton*>& Buttons) {
        QStringList List;
        for (const QPushButton* Button : Buttons)
            List << Button->text();
        return List;
    }
    // Returns the first button with this caption. A miss records a failure and gives nullptr,
    // which ClickEntry then refuses.
    static QPushButton* Named(const std::vector<QPushButton*>& Buttons, const QString& Text) {
        for (QPushButton* Button : Buttons)
            if (Button->text() == Text) return Button;
        ADD_FAILURE() << "no entry " << Text.toStdString();
        return nullptr;
    }
    // A failed ASSERT here leaves only this helper; the calling test carries on with its next
    // line.
    static void ClickEntry(QPushButton* Entry) {
        ASSERT_NE(Entry, nullptr);
        ASSERT_TRUE(Entry->isVisible());
        QTest::mouseClick(Entry, Qt::LeftButton);
        ProcessEvents();
    }
    // The panel itself is not counted: the tests expect 0 while it is showing.
    int WindowCount() const { return int(Frame_->MdiArea()->subWindowList().size()); }
};

TEST_F(StartPanelTest, TheExamplesAreFoundBesideTheProgramOrWhereTheEnvironmentSays) {
    // A build links the source tree's examples where the package installs them.
    EXPECT_EQ(QFileInfo(ExamplesFolder()).canonicalFilePath(),
              QFileInfo(Examples).canonicalFilePath());
    QStringList Names;
    for (const QString& File : ExampleFiles())
        Names << QFileInfo(File).fileName();
    // The expected order is by kind first, .gra before .prn, and by name within each kind.
    EXPECT_EQ(Names, QStringList({"climate.gra", "decay.gra", "fits.gra", "pendulum.gra",
                                  "climate.prn", "decay.prn", "quadratic.prn"}));

    // Written in the opposite order to the expected result, with a .txt file that must be left
    // out.
    WriteBytes("b.prn", "1 2\r\n");
    WriteBytes("a.gra", "");
    WriteBytes("notes.txt", "");
    qputenv("TESSEL_EXAMPLES", PathOf(QString()).toLocal8Bit());
    const QStringList Named = ExampleFiles();
    // Nothing named "gone" was created, so the folder is expected to come back empty. Both results
    // are stored and the variable is unset before the checks, so it does not stay set for later
    // tests.
    qputenv("TESSEL_EXAMPLES", PathOf(QStringLiteral("gone")).toLocal8Bit());
    const QString Gone = ExamplesFolder();
    qunsetenv("TESSEL_EXAMPLES");
    EXPECT_EQ(Named, QStringList({PathOf("a.gra"), PathOf("b.prn")}));
    EXPECT_TRUE(Gone.isEmpty());
}

TEST_F(StartPanelTest, TheEmptyFrameShowsThePanelUntilAWindowOpensAndAgainOnceTheLastHasGone) {
    // The latest file remembered comes first, so decay.prn followed by fits.gra is listed as
    // fits.gra, decay.prn.
    RememberRecentFile(Examples + "/decay.prn");
    RememberRecentFile(Examples + "/fits.gra");
    TMDIMainF& Frame = MakeFrame(ProgramWindowHooks());
    TStartPanel& P = Panel();
    EXPECT_TRUE(P.isVisible());
    EXPECT_EQ(P.NewDataButton->text(), "New Data");
    EXPECT_EQ(P.OpenButton->text(), "Open...");
    EXPECT_EQ(P.ImportTableButton->text(), "Import Table...");
    EXPECT_EQ(Texts(P.ExampleButtons),
              QStringList({"climate.gra", "decay.gra", "fits.gra", "pendulum.gra", "climate.prn",
                           "decay.prn", "quadratic.prn"}));
    EXPECT_EQ(Texts(P.RecentButtons), QStringList({"fits.gra", "decay.prn"}));
    EXPECT_EQ(P.RecentButtons[0]->toolTip(), QDir::toNativeSeparators(Examples + "/fits.gra"));
    // It lies in the middle of the empty area, and the menus stay as they are.
    const QRect Room = Frame.MdiArea()->viewport()->rect();
    EXPECT_TRUE(Room.contains(P.geometry()));
    // The Manhattan length adds the horizontal and vertical offsets, so one pixel of rounding each
    // way, 1 + 1 = 2, still passes.
    EXPECT_LE((P.geometry().center() - Room.center()).manhattanLength(), 2);
    EXPECT_EQ(MenuBarCaptions(Frame), QStringList({"&File", "&Prefer", "&Window", "&Help"}));

    ClickEntry(P.NewDataButton);
    ASSERT_EQ(Frame.SeriesList().size(), 1u);
    EXPECT_FALSE(P.isVisible());
    // With a text window open beside the data, Keep must leave one window behind, and the panel
    // has to stay hidden until Close removes that too.
    Frame.NewText1Click();
    ProcessEvents();
    Frame.CloseAllWindows(TextWindows::Keep);
    ProcessEvents();
    EXPECT_FALSE(P.isVisible()) << "the text window is still there";
    Frame.CloseAllWindows(TextWindows::Close);
    ProcessEvents();
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_TRUE(P.isVisible());

    // Back, it lists what was opened meanwhile.
    Frame.OpenFileOfKind(Examples + "/climate.prn");
    ProcessEvents();
    EXPECT_FALSE(P.isVisible());
    Frame.CloseAllWindows(TextWindows::Close);
    ProcessEvents();
    EXPECT_TRUE(P.isVisible());
    EXPECT_EQ(Texts(P.RecentButtons), QStringList({"climate.prn", "fits.gra", "decay.prn"}));
}

TEST_F(StartPanelTest, EachEntryDoesWhatItsFileMenuCommandDoes) {
    WriteBytes("table.csv", "t,u\n1,2\n2,4\n3,8\n");
    RememberRecentFile(Examples + "/quadratic.prn");
    // Script is empty for entries that ask nothing. Series and Graph are what the frame should
    // hold after the click.
    struct Case {
        const char* Entry;
        std::function<void(ScriptedPrompts&)> Script;
        std::size_t Series;
        bool Graph;
    };
    const QString Table = PathOf("table.csv");
    const std::vector<Case> Cases{
        {"New Data", {}, 1, false},
        {"Open...", [](ScriptedPrompts& P) { P.ChooseOpen(Examples + "/climate.gra", 2); }, 2,
         true},
        {"Import Table...",
         [Table](ScriptedPrompts& P) {
             P.ChooseOpen(Table, 1);
             // The dialog is modal, so the click that opens it does not return until it closes.
             // The press on OK must therefore be arranged before that click.
             WhenModalShown([](QWidget* Modal) {
                 auto* Dialog = qobject_cast<TImportTableF*>(Modal);
                 ASSERT_NE(Dialog, nullptr);
                 Click(Dialog->OKBtn);
             });
         },
         1, false},
        {"fits.gra", {}, 4, true},       // an example
        {"quadratic.prn", {}, 1, false}, // a recent file
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Entry);
        TMDIMainF& Frame = MakeFrame(ProgramWindowHooks());
        TStartPanel& P = Panel();
        // Calling an empty std::function would throw, hence the test first.
        if (C.Script) C.Script(*Prompts_);
        const QString Entry = QString::fromLatin1(C.Entry);
        // quadratic.prn is both an example and a recent file, so the caption alone does not settle
        // which list to search.
        QPushButton* Button = Entry == "New Data"          ? P.NewDataButton
                              : Entry == "Open..."         ? P.OpenButton
                              : Entry == "Import Table..." ? P.ImportTableButton
                              : Entry == "fits.gra"        ? Named(P.ExampleButtons, Entry)
                                                           : Named(P.RecentButtons, Entry);
        ClickEntry(Button);
        EXPECT_EQ(Frame.SeriesList().size(), C.Series);
        EXPECT_EQ(FrameGraph() != nullptr, C.Graph);
        EXPECT_FALSE(P.isVisible());
        EXPECT_TRUE(Prompts_->StandardErrors.empty());
        // Catches an entry that opened something without asking for the file it was scripted to
        // receive.
        EXPECT_TRUE(Prompts_->AllAnswersUsed());
        Frame.CloseAllWindows(TextWindows::Close);
        ProcessEvents();
        EXPECT_TRUE(P.isVisible());
    }
    // Open asked as File > Open asks.
    ASSERT_EQ(Prompts_->OpenRequests.size(), 2u);
    EXPECT_EQ(Prompts_->OpenRequests[0].Filters.size(), 4u);
    EXPECT_EQ(Prompts_->OpenRequests[0].FilterIndex, 2);
}

TEST_F(StartPanelTest, ARecentFileThatIsGoneIsReportedAndLeavesTheList) {
    WriteBytes("old.gra", "");
    RememberRecentFile(Examples + "/decay.gra");
    RememberRecentFile(PathOf("old.gra"));
    // Removed before the frame is made, yet still expected in the list: the loss is noticed only
    // when the entry is clicked.
    QFile::remove(PathOf("old.gra"));
    MakeFrame(ProgramWindowHooks());
    TStartPanel& P = Panel();
    ASSERT_EQ(Texts(P.RecentButtons), QStringList({"old.gra", "decay.gra"}));
    ClickEntry(P.RecentButtons[0]);
    ASSERT_EQ(Prompts_->StandardErrors.size(), 1u);
    EXPECT_TRUE(Prompts_->StandardErrors[0].contains("old.gra"));
    EXPECT_TRUE(P.isVisible());
    // The list is read afresh from the panel, since the click changes its entries.
    EXPECT_EQ(Texts(P.RecentButtons), QStringList({"decay.gra"}));
}

TEST_F(StartPanelTest, AFrameWithoutTheDataCommandsOffersOnlyOpenAndFiles) {
    // Without the hooks these two buttons are null rather than hidden, so code using them has to
    // check the pointers.
    MakeFrame();
    EXPECT_EQ(Panel().NewDataButton, nullptr);
    EXPECT_EQ(Panel().ImportTableButton, nullptr);
    ASSERT_NE(Panel().OpenButton, nullptr);
    EXPECT_TRUE(Panel().isVisible());
}

} // namespace
} // namespace tessel::ui::test
