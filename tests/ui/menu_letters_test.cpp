#include "ui/frame_set.h"
#include "ui/program_state.h"
#include "ui/program_windows.h"
#include "ui/text_window.h"
#include "ui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <functional>
#include <memory>

namespace tessel::ui::test {
namespace {

// The key that Alt (in a menu bar) or a plain key (in an open menu) gives
// to an entry, as Qt finds it in the caption; empty when it has none.
QString LetterOf(const QAction* Entry) {
    const QKeySequence Mnemonic = QKeySequence::mnemonic(Entry->text());
    if (Mnemonic.isEmpty()) return {};
    return QKeySequence(Mnemonic[0].key()).toString();
}

// A letter shared by two shown entries of one menu only highlights them in
// turn: the key no longer chooses either.
void NoteSharedLetters(const QList<QAction*>& Entries, const QString& Where, QStringList& Shared) {
    QMap<QString, QStringList> ByLetter;
    for (const QAction* Entry : Entries) {
        if (Entry->isSeparator() || !Entry->isVisible()) continue;
        const QString Letter = LetterOf(Entry);
        if (!Letter.isEmpty()) ByLetter[Letter] << Entry->text();
    }
    for (auto It = ByLetter.cbegin(); It != ByLetter.cend(); ++It)
        if (It.value().size() > 1)
            Shared << Where + QStringLiteral(": ") + It.key() + QStringLiteral(" in ") +
                          It.value().join(QStringLiteral(", "));
}

// Every menu and popup of Frame and its windows, menus reached from other
// menus included, as the user opens them: their entries made when they show.
class MenuWalk {
public:
    QStringList Shared;

    void Bar(QMenuBar* MenuBar, const QString& Where) {
        NoteSharedLetters(MenuBar->actions(), Where, Shared);
        for (QAction* Entry : MenuBar->actions())
            if (Entry->menu()) Menu(Entry->menu(), Where + QStringLiteral(" > ") + Entry->text());
    }

    void Menu(QMenu* Opened, const QString& Where) {
        if (Seen_.contains(Opened)) return;
        Seen_.insert(Opened);
        emit Opened->aboutToShow();
        NoteSharedLetters(Opened->actions(), Where, Shared);
        for (QAction* Entry : Opened->actions())
            if (Entry->menu()) Menu(Entry->menu(), Where + QStringLiteral(" > ") + Entry->text());
    }

    // The menus of every window and the popups, whether or not the menu bar
    // holds them now.
    void Everything(const TMDIMainF& Frame, const QString& Where) {
        Bar(Frame.menuBar(), Where);
        for (QMenu* Owned : Frame.findChildren<QMenu*>()) {
            const QString Name =
                Owned->objectName().isEmpty() ? Owned->title() : Owned->objectName();
            QString Owner;
            for (const QObject* Up = Owned->parent(); Up && Owner.isEmpty(); Up = Up->parent())
                if (const auto* Window = qobject_cast<const QWidget*>(Up))
                    Owner = Window->windowTitle();
            Menu(Owned, Where + QStringLiteral(", ") + Owner + QStringLiteral(": ") + Name);
        }
        // The editors' own menus, made when they are asked for.
        const auto Standard = [&](auto* Editor) {
            const std::unique_ptr<QMenu> Made(Editor->createStandardContextMenu());
            Menu(Made.get(), Where + QStringLiteral(", the menu of ") + Editor->objectName() +
                                 QStringLiteral(" (") + Editor->metaObject()->className() +
                                 QStringLiteral(")"));
            Seen_.remove(Made.get());
        };
        for (QPlainTextEdit* Editor : Frame.findChildren<QPlainTextEdit*>())
            Standard(Editor);
        for (QLineEdit* Editor : Frame.findChildren<QLineEdit*>())
            Standard(Editor);
    }

private:
    QSet<QMenu*> Seen_;
};

class MenuLettersTest : public UiTest {};

TEST_F(MenuLettersTest, NoMenuOfAnyWindowGivesOneLetterToTwoEntries) {
    TMDIMainF& Frame = MakeFrame(ProgramWindowHooks());
    // Each window in turn is the active one, its menus merged into the bar.
    const std::vector<std::pair<QString, std::function<void()>>> Steps{
        {QStringLiteral("the frame alone"), [] {}},
        {QStringLiteral("a series window"), [&Frame] { Frame.NewData1Click(); }},
        {QStringLiteral("the graph window"),
         [&Frame] {
             Series& S = Frame.SeriesList().front()->SeriesRecord();
             S.SetCell(Series::ColX, 1, "1");
             S.SetCell(Series::ColY, 1, "2");
             Frame.ShowGraph();
         }},
        {QStringLiteral("a text window"), [&Frame] { Frame.NewText1Click(); }},
    };
    for (const auto& [Active, MakeActive] : Steps) {
        MakeActive();
        ProcessEvents();
        MenuWalk Walk;
        Walk.Everything(Frame, Active);
        EXPECT_TRUE(Walk.Shared.isEmpty()) << Walk.Shared.join(QLatin1Char('\n')).toStdString();
    }
    // All four kinds of window were there for the last walk.
    EXPECT_EQ(Frame.SeriesList().size(), 1u);
    EXPECT_NE(FrameGraph(), nullptr);
    EXPECT_EQ(Frame.TextList().size(), 1u);
}

TEST_F(MenuLettersTest, NoMenuOfAFrameBesideOthersGivesOneLetterToTwoEntries) {
    TFrameSet Frames(PathOf(QStringLiteral("recovery")).toStdString());
    TMDIMainF& Other = Frames.NewFrame();
    TMDIMainF& Frame = Frames.NewFrame(&Other);
    Frame.NewData1Click();
    Series& S = Frame.SeriesList().front()->SeriesRecord();
    S.SetCell(Series::ColX, 1, "1");
    S.SetCell(Series::ColY, 1, "2");
    Frame.ShowGraph();
    Frame.NewText1Click();
    ProcessEvents();
    for (QMdiSubWindow* Window : Frame.MdiArea()->subWindowList()) {
        Frame.MdiArea()->setActiveSubWindow(Window);
        ProcessEvents();
        MenuWalk Walk;
        Walk.Everything(Frame, Window->windowTitle());
        EXPECT_TRUE(Walk.Shared.isEmpty()) << Walk.Shared.join(QLatin1Char('\n')).toStdString();
    }
    // The entries of several frames were there to be walked.
    EXPECT_NE(Frame.findChild<QAction*>(QStringLiteral("NewWindow1")), nullptr);
    EXPECT_NE(Frame.findChild<QAction*>(QStringLiteral("CopySeries1")), nullptr);
    EXPECT_NE(Frame.findChild<QAction*>(QStringLiteral("OtherFrame")), nullptr);
}

// Alt and the menu's letter, then the entry's letter, as a user types them.
void ChooseByLetters(TMDIMainF& Frame, Qt::Key MenuLetter, Qt::Key EntryLetter) {
    QTest::keyClick(Frame.menuBar(), MenuLetter, Qt::AltModifier);
    QWidget* Opened = QApplication::activePopupWidget();
    ASSERT_NE(Opened, nullptr) << "no menu opened";
    QTest::keyClick(Opened, EntryLetter);
    if (QWidget* Left = QApplication::activePopupWidget()) {
        Left->close();
        ADD_FAILURE() << "the letter did not choose an entry";
    }
}

TEST_F(MenuLettersTest, TheLettersOfTheSeriesMenusChooseTheirEntries) {
    TMDIMainF& Frame = MakeFrame(ProgramWindowHooks());
    Frame.NewData1Click();
    ProcessEvents();
    Series& S = Frame.SeriesList().front()->SeriesRecord();
    ASSERT_EQ(S.Look.Style, 1);
    ChooseByLetters(Frame, Qt::Key_T, Qt::Key_B);
    ProcessEvents();
    EXPECT_EQ(S.Look.Style, 2) << "Type > Bar";

    // Close Data asks before the window goes (the new style is not saved).
    Prompts_->Answers.push_back(MessageButton::Abort);
    ChooseByLetters(Frame, Qt::Key_F, Qt::Key_C);
    ProcessEvents();
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, "Possible data loss. Continue?");
    EXPECT_EQ(Frame.SeriesList().size(), 1u);
}

} // namespace
} // namespace tessel::ui::test
