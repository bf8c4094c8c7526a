#include "ui/key_script.h"

#include "ui/main_window.h"
#include "ui/program_state.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The window system's entry for a key, as the platform hands it on: the
// same function Qt's own test library types with (exported by Qt Gui).
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* Window, QEvent::Type Type, int Key,
                                    Qt::KeyboardModifiers Modifiers, const QString& Text,
                                    bool AutoRepeat, ushort Count);

namespace tessel::ui {

namespace {

constexpr int RetryMs = 20;
constexpr int KeyGapMs = 5;

QWindow* KeyWindow() {
    if (QWindow* Focus = QGuiApplication::focusWindow()) return Focus;
    if (QWidget* Modal = QApplication::activeModalWidget()) return Modal->windowHandle();
    if (QWidget* Active = QApplication::activeWindow()) return Active->windowHandle();
    return nullptr;
}

bool Press(int Key, Qt::KeyboardModifiers Modifiers, const QString& Text) {
    QWindow* Window = KeyWindow();
    if (Window == nullptr) return false;
    qt_handleKeyEvent(Window, QEvent::KeyPress, Key, Modifiers, Text, false, 1);
    // The press may have closed the window (a dialog's Return).
    if (QWindow* Still = KeyWindow())
        qt_handleKeyEvent(Still, QEvent::KeyRelease, Key, Modifiers, Text, false, 1);
    return true;
}

// The key that types Character on a keyboard: Qt's codes of the printable
// ASCII characters are their codes, letters in upper case.
int KeyOf(QChar Character) {
    return Character.toUpper().unicode();
}

QAction* ActionNamed(const QList<QAction*>& Actions, const QString& Name) {
    for (QAction* A : Actions) {
        if (A->objectName() == Name) return A;
        if (A->menu() != nullptr)
            if (QAction* Found = ActionNamed(A->menu()->actions(), Name)) return Found;
    }
    return nullptr;
}

} // namespace

TKeyScript::TKeyScript(QMainWindow& Frame, const QString& Path) : Frame_(&Frame) {
    const QByteArray Name = Path.toLocal8Bit();
    // A FIFO is held open for writing too, so that it never reads as ended
    // between two writers.
    struct stat Info {};
    const bool Fifo = ::stat(Name.constData(), &Info) == 0 && S_ISFIFO(Info.st_mode);
    Fd_ = ::open(Name.constData(), (Fifo ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    if (Fd_ < 0) return;
    Notifier_ = std::make_unique<QSocketNotifier>(Fd_, QSocketNotifier::Read);
    connect(Notifier_.get(), &QSocketNotifier::activated, this, [this] { ReadMore(); });
    Retry_.setSingleShot(true);
    connect(&Retry_, &QTimer::timeout, this, [this] { RunNext(); });
}

TKeyScript::~TKeyScript() {
    Notifier_.reset();
    if (Fd_ >= 0) ::close(Fd_);
}

void TKeyScript::ReadMore() {
    char Buffer[4096];
    for (;;) {
        const ssize_t N = ::read(Fd_, Buffer, sizeof Buffer);
        if (N > 0) {
            Pending_.append(Buffer, N);
            continue;
        }
        if (N < 0 && errno == EINTR) continue;
        // A file read to its end.
        if (N == 0) Notifier_->setEnabled(false);
        break;
    }
    for (qsizetype End; (End = Pending_.indexOf('\n')) >= 0;) {
        const QString Command = QString::fromUtf8(Pending_.left(End));
        Pending_.remove(0, End + 1);
        // Typed a character at a time, each a key of its own.
        if (Command.startsWith(QLatin1String("type "))) {
            for (const QChar C : Command.mid(5))
                Commands_.push_back(QStringLiteral("type ") + C);
        } else {
            Commands_.push_back(Command);
        }
    }
    if (!Retry_.isActive()) Retry_.start(0);
}

// One command a turn of the event loop, a few milliseconds apart, as keys
// come from a keyboard: what a key leaves for the event loop (a window the
// menu opens, an editor) is there before the next key.
void TKeyScript::RunNext() {
    if (Commands_.empty()) return;
    const QString Command = Commands_.front();
    Commands_.pop_front();
    // A key may open a modal window, whose own event loop then runs the
    // commands after it.
    Retry_.start(KeyGapMs);
    if (!Run(Command)) {
        Commands_.push_front(Command);
        Retry_.start(RetryMs);
    }
}

// The window keys go to is the active one, as when the user clicked it.
void TKeyScript::Activate() {
    QWidget* Top = QApplication::activeModalWidget();
    if (Top == nullptr) Top = QApplication::activePopupWidget();
    if (Top == nullptr) Top = QApplication::activeWindow();
    // Between windows (a dialog just closed), the frame worked in last.
    if (Top == nullptr) Top = MDIMainF;
    if (Top == nullptr) Top = Frame_;
    if (Top == nullptr) return;
    if (QApplication::activeWindow() != Top) {
        Top->activateWindow();
        QApplication::setActiveWindow(Top);
    }
}

bool TKeyScript::Run(const QString& Command) {
    Activate();
    const qsizetype Blank = Command.indexOf(QLatin1Char(' '));
    const QString Verb = Blank < 0 ? Command : Command.left(Blank);
    const QString Rest = Blank < 0 ? QString() : Command.mid(Blank + 1);
    if (Verb == QLatin1String("wait-modal")) return QApplication::activeModalWidget() != nullptr;
    if (Verb == QLatin1String("type")) {
        for (const QChar C : Rest)
            Press(KeyOf(C), Qt::NoModifier, QString(C));
    } else if (Verb == QLatin1String("key")) {
        const QKeySequence Keys = QKeySequence::fromString(Rest, QKeySequence::PortableText);
        if (!Keys.isEmpty()) {
            const QKeyCombination Combination = Keys[0];
            const Qt::KeyboardModifiers Modifiers = Combination.keyboardModifiers();
            const int Key = int(Combination.key());
            QString Text;
            if (Key == Qt::Key_Return) Text = QStringLiteral("\r");
            if (Key == Qt::Key_Tab) Text = QStringLiteral("\t");
            Press(Key, Modifiers, Text);
        }
    } else if (Verb == QLatin1String("menu")) {
        // Once the frame is free for it and the item is there.
        QMainWindow* Frame = qobject_cast<QMainWindow*>(QApplication::activeWindow());
        if (Frame == nullptr) Frame = MDIMainF;
        if (Frame == nullptr) Frame = Frame_;
        if (Frame == nullptr) return false;
        QAction* A = ActionNamed(Frame->menuBar()->actions(), Rest);
        if (A == nullptr || !A->isEnabled() || QApplication::activeModalWidget() != nullptr)
            return false;
        A->trigger();
    }
    return true;
}

std::unique_ptr<TKeyScript> KeyScriptFromEnvironment(QMainWindow& Frame) {
    const char* Path = std::getenv("TESSEL_KEY_SCRIPT");
    if (Path == nullptr || *Path == '\0') return nullptr;
    auto Script = std::make_unique<TKeyScript>(Frame, QString::fromLocal8Bit(Path));
    if (!Script->Opened()) return nullptr;
    return Script;
}

} // namespace tessel::ui
