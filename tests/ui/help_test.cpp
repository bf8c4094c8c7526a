/*
 * Checks the help pages, the window that shows them and the ways to reach them. Some tests read
 * the HTML straight from the resources with PageText and compare it with the topic list and the
 * table of fit equations. Others open help by ShowHelp, a menu item, a link or F1, then ask
 * HelpWindow() what it shows. Before a test measures or clicks in a window it lets pending events
 * run, so that the layout has settled.
 */
#include "core/fit_equations.h"
#include "ui/dialog_place.h"
#include "ui/help_window.h"
#include "ui/text_memo.h"
#include "ui/text_window.h"
#include "ui_test_support.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

namespace tessel::ui::test {
namespace {

class HelpTest : public UiTest {};

// A page that cannot be opened gives an empty string, so it is the checks of the callers that
// fail.
QString PageText(int Topic) {
    QFile Page(QStringLiteral(":/help/topic%1.html").arg(Topic));
    if (!Page.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(Page.readAll());
}

TEST_F(HelpTest, EveryTopicTheProgramOpensHasAPageWithATitleAndWorkingLinks) {
    // Compared whole and in order, so a topic added or dropped has to be changed here too.
    ASSERT_EQ(HelpTopics(), (std::vector<int>{100, 200, 300, 400, 500, 550, 700, 800, 900, 1000,
                                              1100, 1200, 1300, 1400, 1500}));
    // Matches only where the closing quote follows .html directly, so a link with an anchor after
    // the page name is not followed up.
    static const QRegularExpression Link(QStringLiteral("href=\"topic(\\d+)\\.html\""));
    for (int Topic : HelpTopics()) {
        ASSERT_TRUE(HelpTopicExists(Topic)) << Topic;
        const QString Html = PageText(Topic);
        QTextDocument Document;
        Document.setHtml(Html);
        EXPECT_FALSE(Document.metaInformation(QTextDocument::DocumentTitle).isEmpty()) << Topic;
        EXPECT_GT(Document.toPlainText().size(), 400) << Topic;
        for (auto It = Link.globalMatch(Html); It.hasNext();) {
            const int Target = It.next().captured(1).toInt();
            EXPECT_TRUE(HelpTopicExists(Target)) << Topic << " links to " << Target;
        }
    }
}

// The regression page writes each equation as the explorer does and names
// the values its logarithms need above zero.
TEST_F(HelpTest, TheRegressionTopicWritesEachEquationWithItsDomain) {
    const QString Html = PageText(1400);
    const auto Latin1 = [](std::string_view Text) {
        return QString::fromLatin1(Text.data(), qsizetype(Text.size()));
    };
    for (const FitEquation& E : FitEquations) {
        if (!E.LogX && !E.LogY) continue;
        // The last branch is also reached when neither value has to be positive, so the test
        // relies on each equation with a logarithm needing at least one.
        const QString Domain = E.NeedsPositiveX() && E.NeedsPositiveY() ? "X and Y"
                               : E.NeedsPositiveX()                     ? "X"
                                                                        : "Y";
        EXPECT_TRUE(Html.contains(Latin1(E.Sample) + " (" + Domain + " above zero)")) << E.Caption;
    }
    // The page shortens the polynomials to the whole quadratic sample, dots, and the last term of
    // the fifth degree with its plus sign. Samples ending in + C and + F would give ... + C + ...
    // + F.
    const QString Fifth = Latin1(FitEquations[FitFifth].Sample);
    EXPECT_TRUE(Html.contains(Latin1(FitEquations[FitQuad].Sample) + " + ... " +
                              Fifth.mid(Fifth.lastIndexOf('+'))));
}

TEST_F(HelpTest, ContentsLinksToEveryOtherTopic) {
    const QString Contents = PageText(100);
    for (int Topic : HelpTopics()) {
        if (Topic != 100) {
            EXPECT_TRUE(Contents.contains(QStringLiteral("topic%1.html").arg(Topic))) << Topic;
        }
    }
}

TEST_F(HelpTest, HelpOpensAtTheTopicAskedFor) {
    struct Case {
        int Topic;
        // Differs from Topic where the number has no page: 4242 falls back to the contents, 100.
        int Shown;
        const char* Title;
        const char* Mentions;
    };
    for (const Case& C : std::vector<Case>{{1200, 1200, "Preferences", "Max Data Index"},
                                           {1500, 1500, "Scale", "Find All"},
                                           {500, 500, "Files and Text Windows", "99 998"},
                                           {4242, 100, "Contents", "Getting started"}}) {
        ShowHelp(C.Topic);
        THelpF* Help = HelpWindow();
        ASSERT_NE(Help, nullptr);
        EXPECT_TRUE(Help->isVisible());
        EXPECT_EQ(Help->Topic(), C.Shown);
        EXPECT_EQ(Help->Browser->documentTitle(), C.Title);
        EXPECT_EQ(Help->windowTitle(), QStringLiteral("Tessel Graphics Help - ") + C.Title);
        EXPECT_TRUE(Help->Browser->toPlainText().contains(C.Mentions)) << C.Topic;
    }
}

TEST(HelpPlaceTest, BesideTheFrameWhereTheScreenHasRoomElseCentredOverIt) {
    const QRect Screen(0, 0, 1600, 1000);
    const QSize Help(624, 564);
    struct Case {
        QRect Main;
        QPoint Expected;
    };
    // The first help window spans 100 + 700 = 800 to 1424, within 1600. The second frame ends at
    // 1576, so help goes left to 976 - 624 = 352. The third would reach down to 500 + 564 = 1064
    // and moves up to 1000 - 564 = 436. The fifth frame covers columns 100 to 1499, whose
    // whole-number centre is 799, and 799 - 312 = 487.
    const Case Cases[] = {
        {QRect(100, 50, 700, 500), QPoint(800, 50)},     // right of it
        {QRect(976, 50, 600, 500), QPoint(352, 50)},     // no room on the right: left of it
        {QRect(300, 500, 600, 400), QPoint(900, 436)},   // right of it, up to stay on the screen
        {QRect(-300, -200, 1000, 600), QPoint(700, 0)},  // right of it, down onto the screen
        {QRect(100, 80, 1400, 800), QPoint(487, 197)},   // no room beside it: centred over it
        {QRect(-400, 600, 2400, 800), QPoint(487, 436)}, // centred, and on the screen
    };
    for (const Case& C : Cases)
        EXPECT_EQ(BesideOrCentredPlace(C.Main, Help, Screen), C.Expected) << C.Main.x();
}

TEST_F(HelpTest, HelpComesUpOverTheMiddleOfAFrameWithNoRoomBesideIt) {
    TMDIMainF& Frame = MakeFrame();
    const QRect Usable = Frame.screen()->availableGeometry();
    // Leaves 60 pixels on the left and 20 on the right, too few for the help window, so it has to
    // be centred.
    Frame.setGeometry(Usable.adjusted(60, 80, -20, -20));
    ProcessEvents();
    Frame.Contents1Click();
    ProcessEvents();
    THelpF* Help = HelpWindow();
    ASSERT_NE(Help, nullptr);
    const QRect Main = Frame.frameGeometry(), Box = Help->frameGeometry();
    EXPECT_LE((Box.center() - Main.center()).manhattanLength(), 2)
        << Box.center().x() << "," << Box.center().y();
    EXPECT_TRUE(Usable.contains(Box));
}

// Where the link to Href is shown in the help window's page.
QPoint LinkPosition(QTextBrowser* Browser, const QString& Href) {
    for (QTextBlock Block = Browser->document()->begin(); Block.isValid(); Block = Block.next()) {
        for (auto It = Block.begin(); !It.atEnd(); ++It) {
            const QTextFragment Fragment = It.fragment();
            if (Fragment.charFormat().anchorHref() != Href) continue;
            QTextCursor Cursor(Browser->document());
            // One character into the link, so that the point falls on its text rather than at its
            // very start.
            Cursor.setPosition(Fragment.position() + 1);
            // cursorRect counts from the viewport, so the click has to go to the viewport as well.
            return Browser->cursorRect(Cursor).center();
        }
    }
    // Marks a link that was not found; the caller tests for a negative y.
    return {-1, -1};
}

TEST_F(HelpTest, LinksBackAndContentsMoveBetweenPages) {
    ShowHelp(100);
    THelpF* Help = HelpWindow();
    ASSERT_NE(Help, nullptr);
    // Tall enough to bring the link into view without scrolling, as a click reaches only what is
    // visible.
    Help->resize(700, 900);
    ProcessEvents();
    EXPECT_FALSE(Help->BackButton->isEnabled());
    const QPoint Link = LinkPosition(Help->Browser, "topic1400.html");
    ASSERT_GE(Link.y(), 0);
    QTest::mouseClick(Help->Browser->viewport(), Qt::LeftButton, {}, Link);
    EXPECT_EQ(Help->Topic(), 1400);
    EXPECT_EQ(Help->Browser->documentTitle(), "Regression");
    EXPECT_TRUE(Help->BackButton->isEnabled());
    Help->BackButton->click();
    EXPECT_EQ(Help->Topic(), 100);
    Help->ForwardButton->click();
    EXPECT_EQ(Help->Topic(), 1400);
    Help->ContentsButton->click();
    EXPECT_EQ(Help->Topic(), 100);
}

// While a modal dialog runs, Qt blocks input to other windows but not to the dialog's own child
// windows. Help therefore has to be its child to take clicks and keys.
TEST_F(HelpTest, HelpAskedForInAModalDialogBelongsToItSoThatItCanBeUsed) {
    QDialog Dialog(&MakeFrame());
    SetHelpContext(&Dialog, 1500);
    bool Seen = false;
    WhenModalShown([&](QWidget* Modal) {
        // Proves that the checks in here ran; without it the test would pass if the dialog was
        // never seen.
        Seen = true;
        QTest::keyClick(Modal, Qt::Key_F1);
        ASSERT_NE(HelpWindow(), nullptr);
        EXPECT_EQ(HelpWindow()->Topic(), 1500);
        EXPECT_EQ(HelpWindow()->parentWidget(), Modal);
        EXPECT_TRUE(HelpWindow()->isWindow());
        EXPECT_TRUE(HelpWindow()->isVisible());
    });
    Dialog.exec();
    EXPECT_TRUE(Seen);
    // With the dialog closed, help has no parent again, although the Dialog object still exists.
    ShowHelp(200);
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_EQ(HelpWindow()->parentWidget(), nullptr);
    EXPECT_EQ(HelpWindow()->Topic(), 200);
}

TEST_F(HelpTest, HelpMenuItemsOpenTheirTopics) {
    TMDIMainF& Frame = MakeFrame();
    struct Case {
        const char* Caption;
        int Topic;
    };
    // Each topic differs from the one before, so an item that did nothing would leave the wrong
    // topic showing.
    for (const Case& C :
         std::vector<Case>{{"&Overview", 200}, {"&Getting Started", 300}, {"&Contents", 100}}) {
        ActionNamed(Frame.HelpMenu(), C.Caption)->trigger();
        ASSERT_NE(HelpWindow(), nullptr);
        EXPECT_EQ(HelpWindow()->Topic(), C.Topic) << C.Caption;
    }
}

TEST_F(HelpTest, F1OpensTheTopicOfTheWindowInUse) {
    TMDIMainF& Frame = MakeFrame();
    QTest::keyClick(&Frame, Qt::Key_F1);
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_EQ(HelpWindow()->Topic(), 100);

    TTextF* Text = Frame.NewTextWindow();
    ProcessEvents();
    QTest::keyClick(Text->TextMemo, Qt::Key_F1);
    EXPECT_EQ(HelpWindow()->Topic(), 500);
    // F1 is not typed into the text.
    EXPECT_EQ(Text->TextMemo->toPlainText(), "");
}

TEST_F(HelpTest, F1InAnOpenMenuOpensTheTopicOfItsItem) {
    TMDIMainF& Frame = MakeFrame();
    QMenu* Window = Frame.WindowMenu();
    Window->popup(Frame.mapToGlobal(QPoint(20, 20)));
    ProcessEvents();
    Window->setActiveAction(Window->actions().at(0));
    QTest::keyClick(Window, Qt::Key_F1);
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_EQ(HelpWindow()->Topic(), 800);
    // An open popup menu keeps keyboard and mouse to itself, so it is closed before the next one
    // opens.
    Window->hide();

    QMenu* Help = Frame.HelpMenu();
    Help->popup(Frame.mapToGlobal(QPoint(20, 20)));
    ProcessEvents();
    Help->setActiveAction(Help->actions().at(1));
    QTest::keyClick(Help, Qt::Key_F1);
    EXPECT_EQ(HelpWindow()->Topic(), 300);
    Help->hide();
}

} // namespace
} // namespace tessel::ui::test
