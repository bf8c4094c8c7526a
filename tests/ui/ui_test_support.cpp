/*
 * Sets up and takes down what a ui test runs in: a new document, scripted answers to prompts, a
 * temporary folder and a main frame. The frame can be given hooks that open small fake windows and
 * note their calls in a log the test reads afterwards. Work that menus and closing windows leave
 * for the event loop is done by ProcessEvents, so tests call it before they look. Modal dialogs
 * block their caller, so their handlers are queued beforehand with WhenModalShown.
 */
#include "ui_test_support.h"

#include "core/graph_settings.h"
#include "core/series_numbers.h"
#include "core/undo_history.h"
#include "test_document.h"
#include "ui/graph_window.h"
#include "ui/help_window.h"
#include "ui/program_state.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <memory>

namespace tessel::ui::test {

FakeSeriesWindow::FakeSeriesWindow(TMDIMainF& Main, Series& S) : TSeriesForm(Main, S), Record(S) {
    SetCaption(QString::fromStdString(Record.Caption));
}

FakeGraphWindow::FakeGraphWindow(TMDIMainF& Main) : TGraphForm(Main) {
    SetCaption(QStringLiteral("Graph"));
}

TGraphForm* FrameGraph() {
    return MDIMainF ? MDIMainF->GraphForm() : nullptr;
}

TGraphF* GraphWindow() {
    // The call with an argument goes to a different overload, so this does not recurse.
    return MDIMainF ? GraphWindow(*MDIMainF) : nullptr;
}

// The hooks keep a reference to Log, which must outlive the frame that holds them.
TWindowHooks FakeHooks(HookLog& Log) {
    TWindowHooks Hooks;
    Hooks.NewSeriesWindow = [](TMDIMainF& Main, Series& S) -> TSeriesForm* {
        auto* Window = new FakeSeriesWindow(Main, S);
        Window->show();
        return Window;
    };
    Hooks.OpenDataFile = [&Log](TMDIMainF&, const QString& FileName) {
        Log.DataFiles.push_back(FileName);
        return OpenOutcome::Read;
    };
    Hooks.ReadGraphFile = [&Log](TMDIMainF& Main, const QString& FileName) {
        Log.GraphFiles.push_back(FileName);
        // Noted before the outcome is decided, so a failed read is logged too.
        Log.GraphFileNames.push_back(Doc().GraphFileName);
        if (Log.GraphReadFails) return OpenOutcome::Failed;
        // Old windows go first; closing them later would take the new data and graph windows
        // along.
        Main.CloseAllWindows(TextWindows::Keep);
        Main.NewData1Click();
        Main.ShowGraph();
        return OpenOutcome::Read;
    };
    Hooks.NewGraphWindow = [](TMDIMainF& Main) -> TGraphForm* {
        auto* Window = new FakeGraphWindow(Main);
        Window->show();
        return Window;
    };
    Hooks.ShowPreferences = [&Log](TMDIMainF&) { ++Log.Preferences; };
    return Hooks;
}

void ChangeAsTheUser(Series& S) {
    const TUndoRecorder Step(S.Doc(), "Typing", {&S});
    // Picks a value the cell does not hold: 12345 at first, 54321 on a second call, then 12345
    // again. Each call is thus a real change.
    S.SetCellValue(Series::ColX, 1, S.DataCell(Series::ColX, 1) == "12345" ? 54321 : 12345);
}

void UiTest::SetUp() {
    NewTestDocument();
    auto Scripted = std::make_unique<ScriptedPrompts>();
    // The plain pointer is taken before ownership moves to InstallPrompts.
    Prompts_ = Scripted.get();
    Previous_ = InstallPrompts(std::move(Scripted));
    Dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(Dir_->isValid());
}

void UiTest::TearDown() {
    // The frame closes while the scripted prompts are still installed, so a question asked on
    // closing gets its scripted answer. The check for unused answers follows that, and comes
    // before the old prompts return and Prompts_ stops being valid.
    Frame_.reset();
    CloseHelpWindow();
    ProcessEvents();
    EXPECT_TRUE(Prompts_->AllAnswersUsed()) << "a scripted answer was never asked for";
    InstallPrompts(std::move(Previous_));
    Prompts_ = nullptr;
}

TMDIMainF& UiTest::MakeFrame(TWindowHooks Hooks) {
    // A second call builds the new frame before the old one is destroyed. Reset Frame_ first where
    // two must not overlap.
    Frame_ = std::make_unique<TMDIMainF>(Doc(), std::move(Hooks));
    Frame_->show();
    QApplication::setActiveWindow(Frame_.get());
    ProcessEvents();
    return *Frame_;
}

TMDIMainF& UiTest::MakeFakeFrame() {
    return MakeFrame(FakeHooks(Log_));
}

QString UiTest::PathOf(const QString& Name) const {
    return QDir(Dir_->path()).filePath(Name);
}

void UiTest::WriteBytes(const QString& Name, const QByteArray& Bytes) const {
    QFile File(PathOf(Name));
    // A failed ASSERT leaves this function but not the calling test, which goes on.
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    ASSERT_EQ(File.write(Bytes), Bytes.size());
}

QByteArray UiTest::ReadBytes(const QString& Name) const {
    QFile File(PathOf(Name));
    // A file that cannot be opened reads the same as an empty one.
    if (!File.open(QIODevice::ReadOnly)) return {};
    return File.readAll();
}

void UiTest::ProcessEvents() {
    // Repeated because handling one event or deletion can post another.
    for (int I = 0; I < 3; ++I) {
        QCoreApplication::processEvents();
        // Closed windows delete themselves later; the tests look at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Returns at once. The timer ticks in the event loop the dialog runs, so call this before opening
// the dialog. Without a dialog it reports a failure on the 501st tick and stops.
void UiTest::WhenModalShown(std::function<void(QWidget*)> Inspect) {
    auto* Poll = new QTimer(qApp);
    auto Tries = std::make_shared<int>(0);
    QObject::connect(Poll, &QTimer::timeout, Poll, [Poll, Tries, Inspect = std::move(Inspect)] {
        QWidget* Modal = QApplication::activeModalWidget();
        if (!Modal) {
            if (++*Tries > 500) {
                ADD_FAILURE() << "no modal dialog was shown";
                Poll->deleteLater();
                Poll->stop();
            }
            return;
        }
        // Stopped before Inspect runs, since Inspect may run events itself and a further tick
        // would call it again. The timer is deleted later because this code is running from its
        // own signal.
        Poll->stop();
        Poll->deleteLater();
        Inspect(Modal);
        if (auto* Dialog = qobject_cast<QDialog*>(Modal); Dialog && Dialog->isVisible())
            Dialog->reject();
    });
    Poll->start(1);
}

QStringList UiTest::Captions(const QList<QAction*>& Actions) {
    QStringList Texts;
    for (const QAction* Action : Actions)
        Texts << (Action->isSeparator() ? QStringLiteral("-") : Action->text());
    return Texts;
}

QStringList UiTest::MenuBarCaptions(const TMDIMainF& Frame) {
    return Captions(Frame.menuBar()->actions());
}

// Compares the whole text, including any & that marks a shortcut key, and returns the first match.
// Submenus are not searched.
QAction* UiTest::ActionNamed(QMenu* Menu, const QString& Caption) {
    for (QAction* Action : Menu->actions())
        if (Action->text() == Caption) return Action;
    return nullptr;
}

} // namespace tessel::ui::test
