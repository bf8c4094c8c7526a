// The question "Possible data loss. Continue?" of the commands that close
// windows comes only when something would be lost: a series as no file holds
// it, text typed since the last save, or a chart setting changed since the
// last Save Graph. Each command is chosen from the menus of the program's own
// windows, as a user chooses it.

#include "core/series.h"
#include "ui/graph_window.h"
#include "ui/program_state.h"
#include "ui/program_windows.h"
#include "ui/series_table_model.h"
#include "ui/spread_window.h"
#include "ui/text_memo.h"
#include "ui/text_window.h"
#include "ui_test_support.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <string>
#include <vector>

namespace tessel::ui::test {
namespace {

const QString DataLoss = QStringLiteral("Possible data loss. Continue?");

// The first three situations have nothing to lose and no command may ask in them. Each of the last
// three leaves just one kind of thing unsaved, so a question can be traced to its cause.
enum class Situation { Fresh, SavedGraph, SavedData, TypedSeries, TypedText, ChartChanged };
enum class Command { Exit, CloseAll, ClearAll, CloseData, CloseText, OpenGraph };

// The names become parts of test names, so they may hold only letters, digits and underscores. The
// switch has no default, which lets a compiler warn about a value added without a name.
const char* NameOf(Situation S) {
    switch (S) {
    case Situation::Fresh:
        return "Fresh";
    case Situation::SavedGraph:
        return "SavedGraph";
    case Situation::SavedData:
        return "SavedData";
    case Situation::TypedSeries:
        return "TypedSeries";
    case Situation::TypedText:
        return "TypedText";
    case Situation::ChartChanged:
        return "ChartChanged";
    }
    return "";
}

const char* NameOf(Command C) {
    switch (C) {
    case Command::Exit:
        return "Exit";
    case Command::CloseAll:
        return "CloseAll";
    case Command::ClearAll:
        return "ClearAll";
    case Command::CloseData:
        return "CloseData";
    case Command::CloseText:
        return "CloseText";
    case Command::OpenGraph:
        return "OpenGraph";
    }
    return "";
}

// Drives the program through its menus. A parameterized test calls StartProgram, Arrange, Run and,
// when no question is due, ExpectDone, in that order; the plain tests below skip Arrange and keep
// their own window pointer, so Series_ and Text_ stay null there.
class ClosingQuestionTest : public UiTest {
protected:
    TMDIMainF& StartProgram() { return MakeFrame(ProgramWindowHooks()); }

    // An entry of the menu bar as the active window has merged it.
    static QAction* MenuEntry(const TMDIMainF& Frame, const QString& Menu, const QString& Entry) {
        for (QAction* Title : Frame.menuBar()->actions()) {
            // Texts are compared exactly, with the ampersands and the double spaces some entries
            // have. A menu of the right title without the entry doesn't end the search.
            if (Title->text() != Menu || !Title->menu()) continue;
            if (QAction* Action = ActionNamed(Title->menu(), Entry)) return Action;
        }
        // Not fatal: Choose then triggers nothing, and the test runs on to its own checks.
        ADD_FAILURE() << "the menu bar offers no " << Menu.toStdString() << " / "
                      << Entry.toStdString();
        return nullptr;
    }

    static void Choose(const TMDIMainF& Frame, const QString& Menu, const QString& Entry) {
        if (QAction* Action = MenuEntry(Frame, Menu, Entry)) Action->trigger();
        ProcessEvents();
    }

    // Needed before an entry that belongs to one kind of window, because the menu bar is searched
    // as the active window has merged it.
    static void Activate(TMDIMainF& Frame, QMdiSubWindow* Window) {
        Frame.MdiArea()->setActiveSubWindow(Window);
        ProcessEvents();
    }

    // Keys go to the cell editor while one is open, otherwise to the grid. Typing opens and closes
    // the editor, so the target must be asked for again before each step and not be kept.
    static QWidget* Keyboard(TSpreadF& W) {
        if (QLineEdit* Editor = W.StringGrid1->Editor()) return Editor;
        return W.StringGrid1;
    }

    // X, Tab, Y, Enter: a point typed into the current row.
    static void TypePoint(TSpreadF& W, const char* X, const char* Y) {
        QTest::keyClicks(Keyboard(W), QString::fromLatin1(X));
        QTest::keyClick(Keyboard(W), Qt::Key_Tab);
        QTest::keyClicks(Keyboard(W), QString::fromLatin1(Y));
        QTest::keyClick(Keyboard(W), Qt::Key_Return);
        // Leaves the grid ready for another point: Arrange calls this twice and then expects the
        // second Y, 5, in row 2.
        QTest::keyClick(Keyboard(W), Qt::Key_Tab);
        ProcessEvents();
    }

    // Reads the cell as the grid shows it, through its model, not from the series record.
    static QString Shown(const TSpreadF& W, int Col, int Row) {
        return W.StringGrid1->CellModel().CellIndex(Col, Row).data().toString();
    }

    // A series window and a text window, in the state the situation names.
    void Arrange(TMDIMainF& Frame, Situation S) {
        Choose(Frame, "&File", "&New  Data");
        Series_ = qobject_cast<TSpreadF*>(Frame.MdiArea()->activeSubWindow());
        // A fatal check leaves only Arrange, not the test that called it, so the caller has to
        // look at HasFatalFailure before it uses the windows.
        ASSERT_NE(Series_, nullptr);
        if (S != Situation::Fresh && S != Situation::TypedText) {
            TypePoint(*Series_, "1", "2");
            TypePoint(*Series_, "3", "5");
            // Ends the editing first, so the check below and the saves that follow deal with an
            // entered value and not one still being typed.
            Series_->EditingOff();
            ASSERT_EQ(Shown(*Series_, Series::ColY, 2), "5");
        }
        if (S == Situation::SavedGraph || S == Situation::ChartChanged) {
            // The file name is supplied before the command is chosen, because the command asks for
            // it while it runs.
            Prompts_->ChooseSave(PathOf("saved.gra"));
            Choose(Frame, "&File", "Save &Graph");
            ASSERT_NE(FrameGraph(), nullptr);
            EXPECT_FALSE(Series_->windowTitle().endsWith('*'));
        }
        if (S == Situation::SavedData) {
            Activate(Frame, Series_);
            Prompts_->ChooseSave(PathOf("saved.prn"));
            Choose(Frame, "&File", "&Save Data");
        }
        if (S == Situation::ChartChanged) {
            // A change of the chart alone: the series' points are saved.
            Activate(Frame, FrameGraph());
            auto* Equations = FrameGraph()->findChild<QAction*>(QStringLiteral("ShowEquations2"));
            ASSERT_NE(Equations, nullptr);
            Equations->trigger(); // a checked entry: it toggles
            ProcessEvents();
            // Together with the title check below, this shows that the chart alone is unsaved;
            // otherwise the case could ask because of the series and prove nothing about settings.
            ASSERT_TRUE(Frame.Doc().ChartChangedSinceSaved());
            EXPECT_FALSE(Series_->windowTitle().endsWith('*'));
        }
        // Made in every situation and last, so the text window is the active one when Run begins.
        Choose(Frame, "&File", "New  &Text");
        Text_ = qobject_cast<TTextF*>(Frame.MdiArea()->activeSubWindow());
        ASSERT_NE(Text_, nullptr);
        if (S == Situation::TypedText) QTest::keyClicks(Text_->TextMemo, "a note");
        ProcessEvents();
        // The preparation itself must raise no message, since the test later counts exactly one.
        ASSERT_TRUE(Prompts_->Messages.empty());
    }

    // Close Data and Close Text act on a window of their own kind, so that window is activated
    // first. The other commands are chosen from whatever window is active.
    void Run(TMDIMainF& Frame, Command C) {
        switch (C) {
        case Command::Exit:
            Choose(Frame, "&File", "E&xit");
            break;
        case Command::CloseAll:
            Choose(Frame, "&Window", "C&lose All");
            break;
        case Command::ClearAll:
            Choose(Frame, "&Window", "Clear  &All");
            break;
        case Command::CloseData:
            Activate(Frame, Series_);
            Choose(Frame, "&File", "&Close Data");
            break;
        case Command::CloseText:
            Activate(Frame, Text_);
            Choose(Frame, "&File", "&Close Text");
            break;
        case Command::OpenGraph:
            Prompts_->ChooseOpen(PathOf("other.gra"), 2);
            Choose(Frame, "&File", "&Open");
            break;
        }
    }

    // What the command did when nothing was asked.
    void ExpectDone(const TMDIMainF& Frame, Command C) {
        switch (C) {
        case Command::Exit:
            EXPECT_FALSE(Frame.isVisible());
            break;
        case Command::CloseAll:
        // Clear All and Close All get the same check here: no window is left. What else may set
        // them apart isn't tested.
        case Command::ClearAll:
            EXPECT_TRUE(Frame.MdiArea()->subWindowList().isEmpty());
            break;
        case Command::CloseData:
            EXPECT_TRUE(Frame.SeriesList().empty());
            break;
        case Command::CloseText:
            EXPECT_TRUE(Frame.TextList().empty());
            break;
        case Command::OpenGraph:
            // The chart takes the name of the opened file, which shows that the file was really
            // loaded and not just chosen.
            EXPECT_EQ(Frame.Doc().GraphFileName, PathOf("other.gra").toStdString());
            break;
        }
    }

    // Set by Arrange. After a command has gone ahead the windows may be gone, so the test reads
    // these again only where Abort should have kept them.
    TSpreadF* Series_ = nullptr;
    TTextF* Text_ = nullptr;
};

struct QuestionCase {
    Situation S;
    Command C;
    bool Asks;
};

class ClosingQuestionCaseTest : public ClosingQuestionTest,
                                public ::testing::WithParamInterface<QuestionCase> {};

// Asked, Abort keeps every window with what it holds; not asked, the
// command goes ahead at once.
TEST_P(ClosingQuestionCaseTest, AsksOnlyWhenSomethingWouldBeLost) {
    const QuestionCase Case = GetParam();
    // QFile::copy doesn't overwrite, so PathOf must lead to a place that has no other.gra yet.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSEL_EXAMPLES_DIR "/decay.gra"), PathOf("other.gra")));
    TMDIMainF& Frame = StartProgram();
    Arrange(Frame, Case.S);
    if (HasFatalFailure()) return;
    // Taken after Arrange and before the command, to compare with after an Abort. In TypedSeries
    // the Y2 text is "5" and the memo is empty; in TypedText it is the other way round, with "a
    // note" in the memo.
    const int Windows = int(Frame.MdiArea()->subWindowList().size());
    const std::string ChartName = Frame.Doc().GraphFileName;
    const QString Typed = Text_->TextMemo->toPlainText();
    const QString Y2 = Shown(*Series_, Series::ColY, 2);
    if (Case.Asks) Prompts_->Answers.push_back(MessageButton::Abort);
    Run(Frame, Case.C);
    if (!Case.Asks) {
        // The text after the check is evaluated only when it fails, and then there is a first
        // message to read.
        EXPECT_TRUE(Prompts_->Messages.empty()) << Prompts_->Messages[0].Text.toStdString();
        ExpectDone(Frame, Case.C);
        return;
    }
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, DataLoss);
    EXPECT_EQ(Prompts_->Messages[0].Icon, MessageIcon::Warning);
    EXPECT_EQ(Prompts_->Messages[0].Buttons, YesAbortButtons);
    EXPECT_TRUE(Frame.isVisible());
    EXPECT_EQ(int(Frame.MdiArea()->subWindowList().size()), Windows);
    ASSERT_EQ(Frame.SeriesList().size(), 1u);
    ASSERT_EQ(Frame.TextList().size(), 1u);
    EXPECT_EQ(Shown(*Series_, Series::ColY, 2), Y2);
    EXPECT_EQ(Text_->TextMemo->toPlainText(), Typed);
    EXPECT_EQ(Frame.Doc().GraphFileName, ChartName);
}

// Pairs every situation with every command, 6 by 6, which makes 36 cases, 13 of them asking. For
// example, the TypedText row at I = 4 gives Close Text with true, while I = 3 gives Close Data
// with false, as the typed note isn't in the series.
std::vector<QuestionCase> AllCases() {
    // Per situation, which of Exit, Close All, Clear All, Close Data, Close
    // Text and Open of a graph file ask.
    const struct {
        Situation S;
        bool Asks[6];
    } Table[] = {
        {Situation::Fresh, {false, false, false, false, false, false}},
        {Situation::SavedGraph, {false, false, false, false, false, false}},
        {Situation::SavedData, {false, false, false, false, false, false}},
        {Situation::TypedSeries, {true, true, true, true, false, true}},
        // A graph file replaces the series, not the text windows.
        {Situation::TypedText, {true, true, true, false, true, false}},
        // Closing one series keeps the chart's settings.
        {Situation::ChartChanged, {true, true, true, false, false, true}},
    };
    // The order here gives the columns of Asks their meaning; a command moved or inserted needs
    // the same change in every row and in the count of 6.
    const Command Commands[] = {Command::Exit,      Command::CloseAll,  Command::ClearAll,
                                Command::CloseData, Command::CloseText, Command::OpenGraph};
    std::vector<QuestionCase> Cases;
    for (const auto& Row : Table)
        for (int I = 0; I < 6; ++I)
            Cases.push_back({Row.S, Commands[I], Row.Asks[I]});
    return Cases;
}

INSTANTIATE_TEST_SUITE_P(Commands, ClosingQuestionCaseTest, ::testing::ValuesIn(AllCases()),
                         [](const auto& Info) {
                             // Gives names such as TypedText_CloseText, which must be unique
                             // within the suite; they are, as each pair occurs once. The first
                             // part is made a std::string because two char pointers can't be
                             // added.
                             return std::string(NameOf(Info.param.S)) + "_" + NameOf(Info.param.C);
                         });

// A number typed into a cell and not yet entered is work too.
TEST_F(ClosingQuestionTest, ACellBeingTypedIsAskedAbout) {
    TMDIMainF& Frame = StartProgram();
    Choose(Frame, "&File", "&New  Data");
    auto* W = qobject_cast<TSpreadF*>(Frame.MdiArea()->activeSubWindow());
    ASSERT_NE(W, nullptr);
    QTest::keyClicks(Keyboard(*W), QStringLiteral("42"));
    ProcessEvents();
    // No Tab or Enter was sent, so the number exists only in the open editor. Without this check
    // the test could pass on a value already entered.
    ASSERT_TRUE(W->StringGrid1->EditorActive());
    Prompts_->Answers.push_back(MessageButton::Abort);
    Choose(Frame, "&File", "&Close Data");
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, DataLoss);
    EXPECT_EQ(Frame.SeriesList().size(), 1u);
}

// Save Graph keeps every series: their "*" marks go, and the question with
// them, until a series changes again.
TEST_F(ClosingQuestionTest, AChangeAfterSaveGraphIsAskedAboutAgain) {
    TMDIMainF& Frame = StartProgram();
    Choose(Frame, "&File", "&New  Data");
    auto* W = qobject_cast<TSpreadF*>(Frame.MdiArea()->activeSubWindow());
    ASSERT_NE(W, nullptr);
    TypePoint(*W, "1", "2");
    W->EditingOff();
    EXPECT_TRUE(W->windowTitle().endsWith('*'));
    Prompts_->ChooseSave(PathOf("saved.gra"));
    Choose(Frame, "&File", "Save &Graph");
    ASSERT_NE(FrameGraph(), nullptr);
    EXPECT_FALSE(W->windowTitle().endsWith('*'));
    EXPECT_FALSE(FrameGraph()->windowTitle().endsWith('*'));

    // The graph window has come up since, so the series window is made active again before it is
    // typed into.
    Activate(Frame, W);
    TypePoint(*W, "3", "4");
    W->EditingOff();
    EXPECT_TRUE(W->windowTitle().endsWith('*'));
    // Yes this time, the other answer than in the cases above: the question comes and the program
    // still exits.
    Prompts_->Answers.push_back(MessageButton::Yes);
    Choose(Frame, "&File", "E&xit");
    // One message in the whole test, so neither the first point nor Save Graph raised any.
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, DataLoss);
    EXPECT_FALSE(Frame.isVisible());
}

} // namespace
} // namespace tessel::ui::test
