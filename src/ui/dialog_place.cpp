#include "ui/dialog_place.h"

#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace tessel::ui {

namespace {

// How long a new dialog waits for its frame: 100 looks 10 ms apart.
constexpr int FrameCheckInterval = 10;
constexpr int MaxFrameChecks = 100;
// No window manager draws a frame border wider than this.
constexpr int WidestFrameBorder = 128;
// The series dialogs' distance from the frame window's lower left corner.
constexpr int SeriesDialogInset = 30;

// A frame the window system knows. While it frames a window it may report
// none, or for a moment one that makes no sense.
bool KnownFrame(const QMargins& Frame) {
    if (Frame.isNull()) return false;
    for (const int Border : {Frame.left(), Frame.top(), Frame.right(), Frame.bottom()})
        if (Border < 0 || Border > WidestFrameBorder) return false;
    return true;
}

// The frame of the dialog framed last: dialogs share theirs, which may
// differ from the resizable frame window's.
QMargins& DialogFrame() {
    static QMargins Frame;
    return Frame;
}

} // namespace

QPoint LowerLeftFramePlace(const QRect& MainFrame, const QSize& Outer, int Inset) {
    return {MainFrame.left() + Inset, MainFrame.bottom() + 1 - Inset - Outer.height()};
}

QPoint BesideOrCentredPlace(const QRect& MainFrame, const QSize& Outer, const QRect& Screen) {
    QPoint Corner;
    if (MainFrame.right() + Outer.width() <= Screen.right())
        Corner = QPoint(MainFrame.right() + 1, MainFrame.top());
    else if (MainFrame.left() - Outer.width() >= Screen.left())
        Corner = QPoint(MainFrame.left() - Outer.width(), MainFrame.top());
    else
        Corner = MainFrame.center() - QPoint(Outer.width() / 2, Outer.height() / 2);
    const auto Within = [](int Start, int Length, int First, int Last) {
        return std::max(First, std::min(Start, Last + 1 - Length));
    };
    return {Within(Corner.x(), Outer.width(), Screen.left(), Screen.right()),
            Within(Corner.y(), Outer.height(), Screen.top(), Screen.bottom())};
}

QMargins WindowDecoration(const QWidget& Window) {
    const QRect Inner = Window.geometry(), Outer = Window.frameGeometry();
    return QMargins(Inner.left() - Outer.left(), Inner.top() - Outer.top(),
                    Outer.right() - Inner.right(), Outer.bottom() - Inner.bottom());
}

TLowerLeftPlace::TLowerLeftPlace(QWidget& Dialog, int Inset, ScreenTop Top)
    : QObject(&Dialog), Dialog_(Dialog), Inset_(Inset), Top_(Top), FrameCheck_(new QTimer(this)) {
    FrameCheck_->setInterval(FrameCheckInterval);
    connect(FrameCheck_, &QTimer::timeout, this, &TLowerLeftPlace::PlaceWhenFramed);
}

void TLowerLeftPlace::Place(const QWidget& Main) {
    Main_ = &Main;
    if (QLayout* Layout = Dialog_.layout()) Layout->activate();
    // A dialog shown before keeps its frame while hidden; one never shown
    // has none yet.
    QMargins Frame = WindowDecoration(Dialog_);
    FrameGuessed_ = !KnownFrame(Frame);
    if (FrameGuessed_) {
        Frame = KnownFrame(DialogFrame()) ? DialogFrame() : WindowDecoration(Main);
        FrameChecks_ = 0;
        LastFrame_ = QMargins();
        FrameCheck_->start();
    } else {
        DialogFrame() = Frame;
    }
    QPoint Corner =
        LowerLeftFramePlace(Main.frameGeometry(), Dialog_.size().grownBy(Frame), Inset_);
    // A dialog taller than a small frame near the top of the screen would
    // lose its title bar above the screen, and with it the way to move it.
    if (const QScreen* Screen = Main.screen(); Screen && Top_ == ScreenTop::KeepTitleOnScreen) {
        const QRect Usable = Screen->availableGeometry();
        Corner.setX(std::max(Corner.x(), Usable.left()));
        Corner.setY(std::max(Corner.y(), Usable.top()));
    }
    // A window not made yet is moved by its frame, which the window manager
    // puts there when it maps it; one made but never framed is moved by its
    // client area, around which the frame then comes.
    if (FrameGuessed_ && Dialog_.testAttribute(Qt::WA_WState_Created))
        Corner += QPoint(Frame.left(), Frame.top());
    Dialog_.move(Corner);
}

void TLowerLeftPlace::PlaceWhenFramed() {
    if (!FrameGuessed_ || !Dialog_.isVisible() || !Main_ || ++FrameChecks_ > MaxFrameChecks) {
        FrameCheck_->stop();
        return;
    }
    // The window manager frames a new window a moment after it is shown; the
    // frame counts once two looks in a row see the same one.
    const QMargins Frame = WindowDecoration(Dialog_);
    if (KnownFrame(Frame) && Frame == LastFrame_) {
        FrameCheck_->stop();
        Place(*Main_);
    }
    LastFrame_ = Frame;
}

void PlaceAtLowerLeft(QWidget& Dialog, const QWidget& Main) {
    auto* Placer = Dialog.findChild<TLowerLeftPlace*>(QString(), Qt::FindDirectChildrenOnly);
    if (!Placer)
        Placer = new TLowerLeftPlace(Dialog, SeriesDialogInset, ScreenTop::KeepTitleOnScreen);
    Placer->Place(Main);
}

} // namespace tessel::ui
