#pragma once

#include "core/progress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace tessel::ui {

// When the progress bar comes up and who hears of its reports. Without one
// installed the bar comes up after TProgressDialog::ShowAfterMs and nobody
// hears; a test installs its own to show the bar at once and to choose
// Cancel part way.
class TProgressPolicy {
public:
    virtual ~TProgressPolicy() = default;
    // The work runs this long before the bar comes up (0: at the first report).
    virtual int ShowAfterMs() const = 0;
    // Every report once the bar shows, after the bar took its value.
    virtual void Reported(QProgressDialog& Bar, std::uint64_t Done, std::uint64_t Total) = 0;
};

// The policy of the progress bars made from now on; nullptr puts the usual
// behaviour back. The policy must outlive the bars made under it.
void InstallProgressPolicy(TProgressPolicy* Policy);

// The progress of long work done on the user-interface thread (opening,
// saving, a fit, Math, Print Data): once the work has run half a second, a
// bar with a Cancel button. Every report lets the windows repaint and
// timers run; while the bar shows it is application-modal, so no other
// command can start, and Cancel asks the work to stop. No window but the
// bar closes while the object lives. The bar goes with the object.
class TProgressDialog final : public TProgress {
public:
    // Label says what runs, "Opening DATA.GRA"; Parent is the window the bar
    // is centred over.
    TProgressDialog(QWidget* Parent, const QString& Label);
    ~TProgressDialog() override;
    TProgressDialog(const TProgressDialog&) = delete;
    TProgressDialog& operator=(const TProgressDialog&) = delete;

    bool Advance(std::uint64_t Done, std::uint64_t Total) override;

    // Whether the bar came up.
    bool Shown() const { return Shown_; }

    // The work runs this long before the bar comes up.
    static constexpr int ShowAfterMs = 500;

private:
    class CloseBlocker;
    void Show();

    TProgressPolicy* Policy_;
    QPointer<QWidget> Parent_;
    QString Label_;
    QProgressDialog* Bar_ = nullptr;
    QElapsedTimer Running_;
    QElapsedTimer SinceEvents_;
    bool Shown_ = false;
    bool Cancelled_ = false;
    std::unique_ptr<CloseBlocker> Blocker_;
};

// "Opening " and the file-name part of FileName in upper case, as captions
// show it: the bar's label for work on a file.
QString FileProgressLabel(const QString& Verb, const QString& FileName);

} // namespace tessel::ui
