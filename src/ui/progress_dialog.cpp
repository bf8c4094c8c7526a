#include "ui/progress_dialog.h"

#include "core/file_names.h"
#include "ui/file_names.h"

#include <QApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QWidget>

namespace tessel::ui {

namespace {

// The bar's scale: the work's own units can exceed an int.
constexpr int Steps = 1000;
// Events wait at most this long between two reports of quick work.
constexpr int EventsEveryMs = 20;

// The seam through which tests change when the bar comes up.
TProgressPolicy* InstalledPolicy = nullptr;

} // namespace

// While work runs, the windows the user asks to close stay: the work would
// go on with windows, series or a dialog gone from under it. The bar itself
// may close, which is Cancel.
class TProgressDialog::CloseBlocker final : public QObject {
public:
    explicit CloseBlocker(const TProgressDialog& Owner) : Owner_(Owner) {
        qApp->installEventFilter(this);
    }
    ~CloseBlocker() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* Target, QEvent* Event) override {
        if (Event->type() != QEvent::Close || Target == Owner_.Bar_) return false;
        const auto* Widget = qobject_cast<QWidget*>(Target);
        if (Widget == nullptr || !Widget->isWindow()) return false;
        Event->ignore();
        return true;
    }

private:
    const TProgressDialog& Owner_;
};

QString FileProgressLabel(const QString& Verb, const QString& FileName) {
    return Verb + QLatin1Char(' ') +
           FromFileSystemName(CaptionFileName(ToFileSystemName(FileName)));
}

void InstallProgressPolicy(TProgressPolicy* Policy) {
    InstalledPolicy = Policy;
}

TProgressDialog::TProgressDialog(QWidget* Parent, const QString& Label)
    : Policy_(InstalledPolicy), Parent_(Parent), Label_(Label),
      Blocker_(std::make_unique<CloseBlocker>(*this)) {
    Running_.start();
    SinceEvents_.start();
}

TProgressDialog::~TProgressDialog() {
    delete Bar_;
}

void TProgressDialog::Show() {
    Bar_ = new QProgressDialog(Label_, QStringLiteral("Cancel"), 0, Steps, Parent_);
    Bar_->setObjectName(QStringLiteral("ProgressF"));
    Bar_->setWindowTitle(QStringLiteral("Tessel Graphics"));
    Bar_->setWindowModality(Qt::ApplicationModal);
    Bar_->setAutoReset(false);
    Bar_->setAutoClose(false);
    Bar_->setMinimumDuration(0);
    // Wide enough for the caption and a file name.
    Bar_->setMinimumWidth(360);
    Bar_->setValue(0);
    Bar_->show();
    Shown_ = true;
}

bool TProgressDialog::Advance(std::uint64_t Done, std::uint64_t Total) {
    if (Cancelled_) return false;
    const int ShowAfter = Policy_ ? Policy_->ShowAfterMs() : ShowAfterMs;
    if (!Bar_ && Running_.elapsed() >= ShowAfter) Show();
    if (Bar_) {
        const double Share = Total == 0 ? 0.0 : double(std::min(Done, Total)) / double(Total);
        // The modal bar lets events through as it takes the value.
        Bar_->setValue(int(Share * Steps));
        if (Policy_) Policy_->Reported(*Bar_, Done, Total);
        QCoreApplication::processEvents();
        SinceEvents_.restart();
        Cancelled_ = Bar_->wasCanceled();
    } else if (SinceEvents_.elapsed() >= EventsEveryMs) {
        // Before the bar blocks the other windows they repaint, but what the
        // user types or clicks waits: no command may start in the middle.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        SinceEvents_.restart();
    }
    return !Cancelled_;
}

} // namespace tessel::ui
