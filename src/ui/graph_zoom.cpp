#include "ui/graph_zoom.h"

#include "core/document.h"
#include "core/undo_history.h"
#include "render/chart_zoom.h"
#include "render/redraw_graph.h"
#include "ui/data_cursor.h"
#include "ui/graph_window.h"
#include "ui/help_topics.h"
#include "ui/main_window.h"
#include "ui/menu_groups.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QRubberBand>
#include <QWheelEvent>
#include <cmath>
#include <optional>

namespace tessel::ui {

namespace {

// New settings for the chart as one step, and the chart drawn with them
// while the step records, so that what the drawing writes back belongs to it.
bool ApplySettingsStep(TMDIMainF& Main, const char* Name, const TGraphSettings& Settings) {
    TDocument& Doc = Main.Doc();
    // Constructed before the assignment, so that the old settings are still in the document when
    // the step begins.
    TUndoRecorder Step(Doc, Name, {}, TUndoRecorder::Scope::WithSettings);
    Doc.GraphSettings = Settings;
    Step.DrawWhenDone();
    return true;
}

} // namespace

bool ZoomChartToRect(TMDIMainF& Main, const RedrawResult& Chart, QPoint From, QPoint To) {
    const TDocument& Doc = Main.Doc();
    const std::optional<TGraphSettings> Zoomed = ZoomedToRect(
        Doc.GraphSettings, Chart, Doc.SeriesList(), From.x(), From.y(), To.x(), To.y());
    // An empty result skips ApplySettingsStep, so a rectangle that gives no zoom records no step.
    return Zoomed && ApplySettingsStep(Main, "Zoom", *Zoomed);
}

bool ZoomChartAbout(TMDIMainF& Main, const RedrawResult& Chart, QPoint At, Extended Factor) {
    const TDocument& Doc = Main.Doc();
    const std::optional<TGraphSettings> Zoomed =
        ZoomedAbout(Doc.GraphSettings, Chart, Doc.SeriesList(), At.x(), At.y(), Factor);
    return Zoomed && ApplySettingsStep(Main, "Zoom", *Zoomed);
}

bool FullRangeChart(TMDIMainF& Main) {
    // Worked out on a copy and compared, so that choosing Full Range on a chart already at full
    // range adds no undo step.
    TGraphSettings Full = Main.Doc().GraphSettings;
    SetFullRange(Full, Main.Doc().SeriesList());
    if (Full == Main.Doc().GraphSettings) return false;
    return ApplySettingsStep(Main, "Full Range", Full);
}

namespace {

// The mouse over the graph window's picture.
class TGraphMouse final : public QObject {
public:
    explicit TGraphMouse(TGraphF& Graph) : QObject(&Graph), Graph_(Graph) {
        // Without tracking, moves would arrive only while a button is held, and the readout would
        // stand still between drags.
        Graph_.Image1->setMouseTracking(true);
        Graph_.Image1->installEventFilter(this);
    }

    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // True consumes the event, false lets Image1 have it too. Paint in particular must return
        // false, or the picture would not be drawn.
        if (Watched != Graph_.Image1) return false;
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
            return Pressed(*static_cast<QMouseEvent*>(Event));
        case QEvent::MouseMove:
            Moved(*static_cast<QMouseEvent*>(Event));
            return false;
        case QEvent::MouseButtonRelease:
            return Released(*static_cast<QMouseEvent*>(Event));
        case QEvent::Wheel:
            return Wheeled(*static_cast<QWheelEvent*>(Event));
        case QEvent::Leave:
            ShowCursorReadout(Graph_.MainF(), {});
            return false;
        case QEvent::Paint:
            // A new picture (an undone zoom, a changed series) under a
            // pointer that stays where it is.
            if (Graph_.Image1->underMouse() && !Dragging_)
                ReadAt(Graph_.Image1->mapFromGlobal(QCursor::pos()));
            return false;
        default:
            return false;
        }
    }

private:
    // A point of the window as a pixel of the chart, which is laid out in
    // the window's own pixels at any device pixel ratio.
    static QPoint PicturePixel(QPointF At) {
        return QPoint(int(std::floor(At.x())), int(std::floor(At.y())));
    }

    bool InPlot(QPoint Pixel) const {
        const ChartLayout& L = Graph_.LastChart().Layout;
        return Pixel.x() >= L.PlotLeft && Pixel.x() <= L.PlotRight() && Pixel.y() >= L.PlotTop() &&
               Pixel.y() <= L.PlotBottom;
    }

    bool Pressed(const QMouseEvent& Event) {
        // Only the start of a drag has to lie in the plot; its end is passed on wherever the
        // button is released.
        if (Event.button() != Qt::LeftButton || !InPlot(PicturePixel(Event.position())))
            return false;
        Origin_ = Event.position().toPoint();
        if (!Band_) Band_ = new QRubberBand(QRubberBand::Rectangle, Graph_.Image1);
        Band_->setGeometry(QRect(Origin_, QSize()));
        Band_->show();
        Dragging_ = true;
        return true;
    }

    void Moved(const QMouseEvent& Event) {
        const QPoint At = Event.position().toPoint();
        // Normalized because a drag may go up or left: from (50, 50) to (20, 30) would otherwise
        // have a negative size.
        if (Dragging_) Band_->setGeometry(QRect(Origin_, At).normalized());
        ReadAt(Event.position());
    }

    // The readout for the pointer at a point of the window, on the chart as
    // last drawn.
    void ReadAt(QPointF At) {
        const QPoint Pixel = PicturePixel(At);
        ShowCursorReadout(Graph_.MainF(),
                          CursorReadout(Graph_.LastChart(), Graph_.MainF().Doc().SeriesList(),
                                        Pixel.x(), Pixel.y(), PointHoverRadius));
    }

    bool Released(const QMouseEvent& Event) {
        if (Event.button() != Qt::LeftButton || !Dragging_) return false;
        // Cleared before the zoom, because the Paint case gives no readout while a drag is on.
        Dragging_ = false;
        if (Band_) Band_->hide();
        // The chart the rectangle was drawn over; the zoom redraws it.
        const RedrawResult Chart = Graph_.LastChart();
        if (ZoomChartToRect(Graph_.MainF(), Chart, PicturePixel(Origin_),
                            PicturePixel(Event.position())))
            ReadAt(Event.position());
        return true;
    }

    bool Wheeled(const QWheelEvent& Event) {
        const QPoint Pixel = PicturePixel(Event.position());
        if (!InPlot(Pixel)) return false;
        // A touchpad turns in small steps: they zoom once they add up to a
        // notch of a wheel.
        WheelTurn_ += Event.angleDelta().y();
        // Division truncates towards zero, so the rest keeps its sign: three turns of 50 make 150,
        // which is one notch with 30 left over; -150 gives -1 and -30.
        const int Notches = WheelTurn_ / 120;
        WheelTurn_ -= Notches * 120;
        if (Notches == 0) return true;
        // A copy, because the zoom redraws the chart that LastChart() refers to.
        const RedrawResult Chart = Graph_.LastChart();
        // Two notches give 1.25 squared, 1.5625, and show 0.64 of the range; one notch back gives
        // 0.8 and shows 1.25 times the range.
        if (ZoomChartAbout(Graph_.MainF(), Chart, Pixel, std::pow(WheelZoomFactor, Notches)))
            ReadAt(Event.position());
        return true;
    }

    TGraphF& Graph_;
    QPointer<QRubberBand> Band_;
    // In window pixels, as the rubber band needs them; converted to picture pixels only on
    // release.
    QPoint Origin_;
    bool Dragging_ = false;
    int WheelTurn_ = 0;
};

QAction* AddFullRangeItem(TGraphF& Graph, QMenu* Menu, const char* Name) {
    QAction* Item = AddMenuItem(Menu, QStringLiteral("&Full Range"), {}, TopicScale,
                                [&Graph] { FullRangeChart(Graph.MainF()); });
    Item->setObjectName(QString::fromLatin1(Name));
    return Item;
}

} // namespace

// Image1, Settings2 and PopupMenu1 must already be built, since they are used at once. Call it
// once per window, as each call adds both menu items again.
void InstallGraphZoom(TGraphF& Graph) {
    AddFullRangeItem(Graph, Graph.Settings2, "FullRange2");
    AddFullRangeItem(Graph, Graph.PopupMenu1, "FullRange1");
    // Owned by Graph as its QObject parent, so no pointer is kept.
    new TGraphMouse(Graph);
}

} // namespace tessel::ui
