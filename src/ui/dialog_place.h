#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QTimer;
class QWidget;

namespace tessel::ui {

// Whether a dialog may leave the screen at its top edge.
enum class ScreenTop { Free, KeepTitleOnScreen };

// The top left of a window frame of Outer size whose left edge is Inset to
// the right of MainFrame's and whose bottom edge is Inset above MainFrame's.
QPoint LowerLeftFramePlace(const QRect& MainFrame, const QSize& Outer, int Inset);

// The top left of a window frame of Outer size that leaves MainFrame in
// view: beside it on the right, else on the left, top edges level, where
// Screen has room; else centred over it. As far as it fits, on Screen.
QPoint BesideOrCentredPlace(const QRect& MainFrame, const QSize& Outer, const QRect& Screen);

// The frame Window has around its client area; none before the window
// manager has framed it.
QMargins WindowDecoration(const QWidget& Window);

// Places a dialog at the lower left of the frame window, measured over both
// window frames, each time it comes up. The window manager frames a window a
// moment after it first shows: until then the frame of the dialog framed
// last (else the frame window's) stands in, and the dialog is placed again
// once its own frame is known, so that every showing comes up at one place.
class TLowerLeftPlace : public QObject {
    Q_OBJECT

public:
    TLowerLeftPlace(QWidget& Dialog, int Inset, ScreenTop Top);

    void Place(const QWidget& Main);

private:
    void PlaceWhenFramed();

    QWidget& Dialog_;
    const QWidget* Main_ = nullptr;
    int Inset_ = 0;
    ScreenTop Top_ = ScreenTop::Free;
    bool FrameGuessed_ = false;
    int FrameChecks_ = 0;
    QMargins LastFrame_;
    QTimer* FrameCheck_ = nullptr;
};

// Puts Dialog 30 pixels inside the lower left corner of Main, where the
// series dialogs come up so that the graph stays in view above them; never
// with its title bar above the screen.
void PlaceAtLowerLeft(QWidget& Dialog, const QWidget& Main);

} // namespace tessel::ui
