/*
 * Keeps one help window for the program and opens it at a topic page, on a call of ShowHelp or on
 * F1. The key passes an application-wide event filter, which looks for a topic in the open menu,
 * then around the focused widget, and hands it to ShowHelp. That makes the window or reuses the
 * one held by a shared QPointer, and loads the page from the built-in resources. The browser's
 * current URL is the only record of the page shown: Topic() parses it, and the window title is set
 * anew when it changes. The resources must be registered before a page is looked up, which the
 * topic check and the window's constructor both see to.
 */
#include "ui/help_window.h"

#include "ui/dialog_place.h"
#include "ui/help_topics.h"
#include "ui/main_window.h"
#include "ui/menu_groups.h"
#include "ui/program_state.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QResource>
#include <QScreen>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// The help pages live in a resource of this library; a static library's
// resources must be registered by name, from outside any namespace.
static void RegisterHelpResources() {
    Q_INIT_RESOURCE(help);
}

namespace tessel::ui {

namespace {

// The window can go by being closed or along with a dialog that owns it. The QPointer turns null
// either way, so callers test it at each use.
QPointer<THelpF>& TheHelpWindow() {
    static QPointer<THelpF> Window;
    return Window;
}

// The initialiser of a local static runs once, so this can be called before every lookup.
void EnsureHelpResources() {
    static const bool Registered = [] {
        RegisterHelpResources();
        return true;
    }();
    (void)Registered;
}

// The path carries no scheme: HelpTopicUrl adds qrc and HelpTopicExists a colon. 700 gives
// /help/topic700.html. THelpF::Topic() parses this same form, so the two must change together.
QString TopicPath(int Topic) {
    return QStringLiteral("/help/topic%1.html").arg(Topic);
}

// F1 for the whole program.
class HelpKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() != QEvent::KeyPress) return QObject::eventFilter(Watched, Event);
        const auto* Key = static_cast<QKeyEvent*>(Event);
        // F1 with a modifier such as Shift goes on to its receiver as usual.
        if (Key->key() != Qt::Key_F1 || Key->modifiers() != Qt::NoModifier) return false;
        ShowHelp(TopicInFocus(Watched));
        // True ends the delivery; a key left unhandled would be offered to the parent widgets and
        // pass this filter again for each.
        return true;
    }

private:
    static int TopicInFocus(QObject* Watched) {
        // An open menu is asked first, its highlighted item before the menu itself. 0 means no
        // topic, so each test falls through to the next.
        if (auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            if (const int Topic = HelpContextOf(Menu->activeAction())) return Topic;
            if (const int Topic = HelpContextOf(Menu)) return Topic;
        }
        // The key goes to the focused widget, so the receiver is the place
        // the user asks about.
        auto* Focus = qobject_cast<QWidget*>(Watched);
        // The receiver need not be a widget: Qt hands a key to the native window object before the
        // focused widget.
        if (!Focus) Focus = QApplication::focusWidget();
        if (!Focus) Focus = QApplication::activeWindow();
        const int Topic = HelpContextAround(Focus);
        return Topic ? Topic : TopicContents;
    }
};

// A new help window leaves the frame in view: beside it where the screen has
// room, else centred over it. Its own frame is not known before it shows;
// the frame window's stands in.
void PlaceBesideTheFrame(THelpF& Help) {
    const QWidget* Main = MDIMainF;
    if (!Main || !Main->isVisible()) Main = QApplication::activeWindow();
    if (!Main || Main == &Help) return;
    const QScreen* Screen = Main->screen();
    if (!Screen) return;
    // Help.size() leaves out the title bar and borders. With 620 by 560 and a decoration of 8 at
    // the left, right and bottom and 31 at the top, Outer is 636 by 599.
    const QSize Outer = Help.size().grownBy(WindowDecoration(*Main));
    Help.move(BesideOrCentredPlace(Main->frameGeometry(), Outer, Screen->availableGeometry()));
}

} // namespace

// HelpTopicExists searches this list, so a new HelpTopicId must be entered here too, or its links
// from the program lead to the contents page.
const std::vector<int>& HelpTopics() {
    static const std::vector<int> Topics{
        TopicContents, TopicOverview,    TopicGettingStarted, TopicSeries,     TopicFiles,
        TopicGraph,    TopicGrid,        TopicWindows,        TopicTitles,     TopicLogScale,
        TopicMath,     TopicPreferences, TopicPrinting,       TopicRegression, TopicScale};
    return Topics;
}

bool HelpTopicExists(int Topic) {
    EnsureHelpResources();
    const auto& Topics = HelpTopics();
    return std::find(Topics.begin(), Topics.end(), Topic) != Topics.end() &&
           QResource(QLatin1Char(':') + TopicPath(Topic)).isValid();
}

QUrl HelpTopicUrl(int Topic) {
    QUrl Url;
    Url.setScheme(QStringLiteral("qrc"));
    Url.setPath(TopicPath(HelpTopicExists(Topic) ? Topic : TopicContents));
    return Url;
}

THelpF::THelpF(QWidget* Parent) : QWidget(Parent, Qt::Window) {
    EnsureHelpResources();
    setObjectName(QStringLiteral("HelpF"));
    setWindowTitle(QStringLiteral("Tessel Graphics Help"));
    // The help never keeps the program running once the frame has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Closing destroys the window and its browsing history; the next ShowHelp starts with a new
    // one.
    setAttribute(Qt::WA_DeleteOnClose);
    SetHelpContext(this, TopicContents);
    resize(620, 560);

    Browser = new QTextBrowser(this);
    Browser->setOpenExternalLinks(false);
    ContentsButton = new QToolButton(this);
    ContentsButton->setText(QStringLiteral("&Contents"));
    BackButton = new QToolButton(this);
    BackButton->setText(QStringLiteral("&Back"));
    ForwardButton = new QToolButton(this);
    ForwardButton->setText(QStringLiteral("&Forward"));

    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(ContentsButton);
    Buttons->addWidget(BackButton);
    Buttons->addWidget(ForwardButton);
    Buttons->addStretch();
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(4, 4, 4, 4);
    Layout->addLayout(Buttons);
    Layout->addWidget(Browser);

    connect(ContentsButton, &QToolButton::clicked, this, [this] { ShowTopic(TopicContents); });
    connect(BackButton, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(ForwardButton, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::sourceChanged, this, [this] { SourceChanged(); });
    // The two signals above tell of changes in the history, and none has come yet.
    BackButton->setEnabled(false);
    ForwardButton->setEnabled(false);
}

void THelpF::ShowTopic(int Topic) {
    Browser->setSource(HelpTopicUrl(Topic));
}

int THelpF::Topic() const {
    static const QRegularExpression Page(QStringLiteral("^/help/topic(\\d+)\\.html$"));
    const QRegularExpressionMatch Match = Page.match(Browser->source().path());
    return Match.hasMatch() ? Match.captured(1).toInt() : 0;
}

void THelpF::SourceChanged() {
    const QString Title = Browser->documentTitle();
    setWindowTitle(Title.isEmpty() ? QStringLiteral("Tessel Graphics Help")
                                   : QStringLiteral("Tessel Graphics Help - ") + Title);
}

void ShowHelp(int Topic) {
    QPointer<THelpF>& Window = TheHelpWindow();
    // A modal dialog blocks every window but its own, so while one is shown
    // the help window becomes one of its windows.
    QWidget* Owner = QApplication::activeModalWidget();
    // Owner is null when no modal dialog is shown, which makes the window independent again.
    // setParent() hides the window and loses its position, hence the saved geometry here and the
    // show() further down.
    if (Window && Window->parentWidget() != Owner) {
        const QRect Place = Window->geometry();
        Window->setParent(Owner, Qt::Window);
        Window->setGeometry(Place);
    }
    if (!Window) {
        Window = new THelpF(Owner);
        PlaceBesideTheFrame(*Window);
    }
    Window->ShowTopic(Topic);
    Window->show();
    Window->raise();
    Window->activateWindow();
}

THelpF* HelpWindow() {
    return TheHelpWindow().data();
}

// close() leads to deletion through WA_DeleteOnClose, but Qt defers that to the event loop, so
// HelpWindow() may still return the window right after this call.
void CloseHelpWindow() {
    if (THelpF* Window = HelpWindow()) Window->close();
}

void InstallHelpKey() {
    static QPointer<HelpKeyFilter> Filter;
    // A second call changes nothing. The filter is a child of qApp and the pointer clears when it
    // goes, so a later application object gets its own filter.
    if (Filter || !qApp) return;
    Filter = new HelpKeyFilter(qApp);
    qApp->installEventFilter(Filter);
}

} // namespace tessel::ui
