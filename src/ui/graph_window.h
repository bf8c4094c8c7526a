#pragma once

#include "device/bitmap_file.h"
#include "device/chart_export.h"
#include "device/figure_choice.h"
#include "render/redraw_cache.h"
#include "render/redraw_graph.h"
#include "ui/graph_form.h"
#include "ui/graph_place.h"
#include "ui/window_hooks.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class QAction;
class QMenu;
class QPrinter;

namespace tessel {
struct PrinterSurface;
}

namespace tessel::ui {

// Smaller windows are enlarged to this by the next redraw.
inline constexpr int MinGraphWidth = 160;
inline constexpr int MinGraphHeight = 120;

// The graph window's picture: shows the copy of the frame's graph bitmap the last redraw
// handed it, top-left aligned, black beyond it. Painting never redraws the
// chart.
class TChartDialog;

class TGraphImage final : public QWidget {
    Q_OBJECT

public:
    explicit TGraphImage(QWidget* Parent);

    const QImage& Picture() const { return Picture_; }
    void SetPicture(const QImage& Picture);
    // Drops the picture without repainting; SetPicture follows at once.
    void ReleasePicture();

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QImage Picture_;
};

// The graph window: every open series on one chart, drawn off screen into
// GraphBitmap and shown by Image1. It holds no data of its own.
class TGraphF final : public TGraphForm {
    Q_OBJECT

public:
    explicit TGraphF(TMDIMainF& Main);
    ~TGraphF() override;

    void RedrawGraph() override;
    void FormActivate() override;

    // Save Graph: the save dialog with its overwrite question, then the
    // graph file. Also run by the series windows' Save Graph.
    void SaveGraph();
    // Save Bitmap (and Graph > Export Figure): the file, then the export
    // dialog; the picture of the last redraw as a .bmp or .png file, or the
    // chart drawn afresh as .svg or .pdf, in paper colours, smooth or at
    // another size.
    void SaveBitmap();
    // Print Graph: the print dialog, then PrintGraph if it was confirmed.
    void PrintGraph1Click();
    // Print Data of the first series window.
    void PrintData1Click();
    // The print dialog alone; true when the user confirmed printing.
    bool RunPrintDialog();
    // The chart on one page of ProgramPrinter(), in its paper profile.
    void PrintGraph();
    void PrintSetup1Click();

    // The chart as the last redraw drew it, in the window's own pixels: the
    // picture has PictureRatio() device pixels across and down to each.
    const RedrawResult& LastChart() const { return LastChart_; }
    // Device pixels of the picture to a pixel of the window (2 on a screen of
    // double density).
    double PictureRatio() const { return PictureRatio_; }

    TGraphImage* Image1 = nullptr;
    QMenu* File1 = nullptr;
    QMenu* Settings2 = nullptr;
    // Graph > Show Equations, checked while the chart shows them.
    QAction* ShowEquations2 = nullptr;
    QMenu* PopupMenu1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void BuildMenus();
    void BuildPopupMenu();
    // A chart dialog shown modally, then this window redrawn.
    void ShowAndRedraw(TChartDialog& Dialog);
    void FormResize();
    void WriteGraph(const QString& FileName);
    void WriteBitmapFile(const QString& FileName, PictureFormat Format, const FigureChoice& Figure);
    void RememberNormalPlace();
    // The size the chart is laid out for: the window's own, or the size it
    // returns to while it is minimized.
    QSize ChartWindowSize() const;
    // The surface of the last redraw, for pictures drawn afresh.
    ScreenSurface ShownSurface() const;

    // The window's place while it is neither minimized nor maximized; that is
    // what opening it again restores.
    QRect NormalPlace_;
    RedrawResult LastChart_;
    // What one redraw on screen keeps for the next.
    TRedrawCache RedrawCache_;
    double PictureRatio_ = 1;
};

// The graph window of Main, as this class; none while it is closed.
TGraphF* GraphWindow(const TMDIMainF& Main);

// The two facts about a printer that the chart's paper profile reads.
PrinterSurface PrinterSurfaceOf(const QPrinter& Printer);

// The frame's hooks for the graph window and for opening a graph file.
TGraphForm* NewGraphWindow(TMDIMainF& Main);
OpenOutcome ReadGraphFileIntoWindows(TMDIMainF& Main, const QString& FileName);

// A file name without the extension of its last path element ("NoName.gra"
// gives "NoName"): what Save Graph and Save Bitmap propose.
QString WithoutExtension(const QString& FileName);

} // namespace tessel::ui
