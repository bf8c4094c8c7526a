#include "ui/frame_set.h"

#include "core/document.h"
#include "ui/constant_dialog.h"
#include "ui/fit_dialog.h"
#include "ui/grid_dialog.h"
#include "ui/log_scale_dialog.h"
#include "ui/main_window.h"
#include "ui/prefer_dialog.h"
#include "ui/program_windows.h"
#include "ui/scale_dialog.h"
#include "ui/series_title_dialog.h"
#include "ui/title_dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace tessel::ui {

struct TFrameSet::Member {
    int Number = 0;
    std::unique_ptr<TDocument> Doc;
    std::unique_ptr<TMDIMainF> Frame;
    // Goes first: it watches the frame and its document.
    std::unique_ptr<TRecovery> Recovery;

    ~Member() {
        Recovery.reset();
        Frame.reset();
    }
};

namespace {

// Beside's place, a caption lower and further right, back at the top left of
// the screen's area once it would leave it.
void PlaceBeside(TMDIMainF& Frame, const TMDIMainF& Beside) {
    if (Beside.isMaximized()) {
        Frame.setWindowState(Frame.windowState() | Qt::WindowMaximized);
        return;
    }
    Frame.setWindowState(Frame.windowState() & ~Qt::WindowMaximized);
    const int Step = Frame.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    QRect Place = Beside.geometry().translated(Step, Step);
    if (const QScreen* Screen = Beside.screen()) {
        const QRect Area = Screen->availableGeometry();
        if (!Area.contains(Place)) Place.moveTopLeft(Area.topLeft());
    }
    Frame.setGeometry(Place);
}

} // namespace

TFrameSet::TFrameSet(std::string RecoveryRoot, RecoveryTimes Times,
                     std::function<TWindowHooks()> MakeHooks)
    : Root_(std::move(RecoveryRoot)), Times_(Times), MakeHooks_(std::move(MakeHooks)) {
    if (!MakeHooks_) MakeHooks_ = ProgramWindowHooks;
}

TFrameSet::~TFrameSet() {
    // The frames go in the order they came, each with its questions answered.
    Closed_.clear();
    Members_.clear();
}

TMDIMainF& TFrameSet::NewFrame(const TMDIMainF* Beside,
                               const std::function<void(TMDIMainF&)>& BeforeShow) {
    auto Made = std::make_unique<Member>();
    Made->Number = NextNumber_++;
    Made->Doc = std::make_unique<TDocument>();
    TWindowHooks Hooks = MakeHooks_();
    Hooks.NewFrame = [this](TMDIMainF& From) { return &NewFrame(&From); };
    Hooks.Frames = [this] { return Frames(); };
    Made->Frame = std::make_unique<TMDIMainF>(*Made->Doc, std::move(Hooks));
    TMDIMainF& Frame = *Made->Frame;
    // The dialogs of the frame are made at once, hidden, in this order, and
    // kept while it is open.
    TPreferF::Instance(Frame);
    ConstantF(Frame);
    TScaleF::Instance(Frame);
    TLogScaleF::Instance(Frame);
    TGridF::Instance(Frame);
    TTitleTF::Instance(Frame);
    TTitleXF::Instance(Frame);
    TTitleYF::Instance(Frame);
    TitleSerF(Frame);
    FitF(Frame);
    // Unsaved work goes to the user's state folder as it is typed.
    Made->Recovery = std::make_unique<TRecovery>(Frame, Root_, Times_, Made->Number);
    connect(&Frame, &TMDIMainF::Closed, this, [this](TMDIMainF* F) { FrameClosed(F); });
    Frame.KeepPlaceAcrossRuns();
    if (Beside) PlaceBeside(Frame, *Beside);
    // Where the pointer's readout over the chart goes.
    Frame.statusBar()->show();
    Members_.push_back(std::move(Made));
    FramesChanged();
    if (BeforeShow) BeforeShow(Frame);
    Frame.show();
    Frame.raise();
    Frame.activateWindow();
    QApplication::setActiveWindow(&Frame);
    return Frame;
}

std::vector<TMDIMainF*> TFrameSet::Frames() const {
    std::vector<TMDIMainF*> Open;
    for (const auto& M : Members_)
        Open.push_back(M->Frame.get());
    return Open;
}

TRecovery& TFrameSet::RecoveryOf(const TMDIMainF& Frame) const {
    const auto It = std::find_if(Members_.begin(), Members_.end(),
                                 [&Frame](const auto& M) { return M->Frame.get() == &Frame; });
    return *(*It)->Recovery;
}

bool TFrameSet::OfferAbandoned(TMDIMainF& Frame) {
    const QPointer<TMDIMainF> First(&Frame);
    return RecoveryOf(Frame).OfferAbandoned([this, First]() -> TRecovery* {
        TMDIMainF& Beside = NewFrame(First.data());
        return &RecoveryOf(Beside);
    });
}

void TFrameSet::FrameClosed(TMDIMainF* Frame) {
    const auto It = std::find_if(Members_.begin(), Members_.end(),
                                 [Frame](const auto& M) { return M->Frame.get() == Frame; });
    if (It == Members_.end()) return;
    Closed_.push_back(std::move(*It));
    Members_.erase(It);
    FramesChanged();
    // The frame is let go once its close event is over.
    QTimer::singleShot(0, this, [this] { Closed_.clear(); });
    // The program ends with its last frame, whatever else is still shown.
    if (Members_.empty()) QCoreApplication::quit();
}

void TFrameSet::FramesChanged() {
    for (const auto& M : Members_) {
        M->Frame->UpdateTitle();
        M->Frame->RebuildMenuBar();
    }
}

} // namespace tessel::ui
