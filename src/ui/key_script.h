#pragma once

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <deque>
#include <memory>

class QMainWindow;

namespace tessel::ui {

// Keys typed into the program from outside it, as a keyboard types them:
// each goes through the window system's key path to the window that has
// the focus (shortcuts, menus, editors, dialogs alike). A process test
// starts the real program with TESSEL_KEY_SCRIPT naming a FIFO and writes
// one command a line to it:
//   type TEXT    each character of TEXT, pressed and released
//   key KEYS     one key with its modifiers, as QKeySequence spells it
//                ("Return", "Tab", "Ctrl+N", "Alt+Y")
//   wait-modal   waits until a modal window (a dialog, a question) is up
//   menu NAME    chooses the menu item of that object name in the menu bar
//                of the active frame (else of the frame worked in last, else
//                of Frame), as a click on it does, once it is there and no
//                modal window is up
// The commands are carried out in order, each once the ones before it are
// done or have opened a window of their own.
class TKeyScript final : public QObject {
    Q_OBJECT

public:
    // Reads from Path, a FIFO or a file; false when it cannot be opened.
    TKeyScript(QMainWindow& Frame, const QString& Path);
    ~TKeyScript() override;
    bool Opened() const { return Fd_ >= 0; }

private:
    void ReadMore();
    void RunNext();
    bool Run(const QString& Command);
    void Activate();

    QPointer<QMainWindow> Frame_;
    int Fd_ = -1;
    std::unique_ptr<QSocketNotifier> Notifier_;
    QTimer Retry_;
    QByteArray Pending_;
    std::deque<QString> Commands_;
};

// The key script the environment names, if any (see TKeyScript).
std::unique_ptr<TKeyScript> KeyScriptFromEnvironment(QMainWindow& Frame);

} // namespace tessel::ui
