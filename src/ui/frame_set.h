#pragma once

#include "ui/recovery.h"
#include "ui/window_hooks.h"

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessel {
class TDocument;
}

namespace tessel::ui {

class TMDIMainF;

// The frames of the program, each the main window of a chart of its own: its
// document, its windows, its undo history and its crash recovery. What the
// frames share lives elsewhere (preferences, recent files, the frame's place
// for the next run, the printer). The program ends when the last frame
// closes.
class TFrameSet final : public QObject {
    Q_OBJECT

public:
    // Each frame keeps its unsaved work in a session folder under
    // RecoveryRoot (RecoveryRoot() for the program), snapshots taken after
    // Times; its windows come from MakeHooks (the program's by default).
    explicit TFrameSet(std::string RecoveryRoot, RecoveryTimes Times = {},
                       std::function<TWindowHooks()> MakeHooks = {});
    ~TFrameSet() override;

    // A new frame with an empty chart. The first opens where the last run's
    // frame closed, a later one a caption lower and further right than
    // Beside. BeforeShow runs before it shows (what it opens once shown);
    // then it shows, active.
    TMDIMainF& NewFrame(const TMDIMainF* Beside = nullptr,
                        const std::function<void(TMDIMainF&)>& BeforeShow = {});
    // The open frames, in the order they were made.
    std::vector<TMDIMainF*> Frames() const;
    // The crash recovery of Frame, a frame of this set.
    TRecovery& RecoveryOf(const TMDIMainF& Frame) const;
    // The unsaved work of programs that ended without closing, offered in
    // Frame; the other charts of a program whose work is taken back come
    // back each in a new frame.
    bool OfferAbandoned(TMDIMainF& Frame);

private:
    struct Member;
    void FrameClosed(TMDIMainF* Frame);
    // Every frame's title and window list follow the frames that are open.
    void FramesChanged();

    std::string Root_;
    RecoveryTimes Times_;
    std::function<TWindowHooks()> MakeHooks_;
    std::vector<std::unique_ptr<Member>> Members_;
    // Frames that closed, let go once their close is over.
    std::vector<std::unique_ptr<Member>> Closed_;
    int NextNumber_ = 1;
};

} // namespace tessel::ui
