#pragma once

#include "device/chart_export.h"
#include "device/figure_choice.h"

#include <QImage>
#include <QString>
#include <span>

class QAction;
class QMenu;

namespace tessel {
class TDocument;
}

namespace tessel::ui {

struct FileChoice;

// The kinds of picture Save Bitmap writes, in the order of its dialog's
// filters: "Bitmap File", "PNG File", "SVG File", "PDF File".
struct PictureKind {
    const char* Filter;
    const char* Extension;
    PictureFormat Format;
};
std::span<const PictureKind> PictureKinds();

struct PictureFile {
    QString Name;
    PictureFormat Format;
};

// What Save Bitmap writes for the dialog's choice. A typed extension of one
// of the kinds says the format; any other name is written in the format of
// the filter chosen, and a name without extension gets that filter's, as the
// dialog's default extension gives it.
PictureFile PictureFileFor(const FileChoice& Choice);

// The choice "Paper Colours" of the graph window's Graph menu: the chart
// drawn on screen, and its pictures made, on white in the colours and layout
// of Print Graph. Each chart's own, kept in its graph file; a step of the
// chart's history.
bool PaperColoursChosen(const TDocument& Doc);
void SetPaperColours(TDocument& Doc, bool On);
QAction* AddPaperColoursItem(QMenu* Menu, TDocument& Doc);

// The preference "Draw new charts on paper colours": what a new chart
// starts with. Kept in the user's settings; off until chosen.
bool NewChartsOnPaper();
void SetNewChartsOnPaper(bool On);

// The chart as the graph window shows it, drawn afresh for a picture: the
// drawing area of the window's last redraw (Shown: its size less the two
// menu bars), in screen colours or, when chosen, in paper colours.
ChartDrawing ExportDrawing(const TDocument& Doc, const ScreenSurface& Shown);

// What the export dialog proposes: the unit, resolution, aspect lock and
// smoothness chosen last (kept in the user's settings), the physical size
// chosen last or, in pixels, the window's drawing area as it is now; in the
// colours the chart is drawn in.
FigureChoice ProposedFigure(const TDocument& Doc, const ScreenSurface& Shown);
void RememberFigure(const FigureChoice& Choice);

// The chart drawn afresh as Choice asks: a size in pixels as the window
// lays the chart out on that drawing area, a physical size as a figure.
ChartDrawing FigureExportDrawing(const TDocument& Doc, const ScreenSurface& Shown,
                                 const FigureChoice& Choice);

// Writes the picture FileName in Format as Choice asks. A BMP or PNG of the
// window's drawing area in pixels, in screen colours and not smooth, is the
// window's last picture (Shown, cut to the window's size in Surface, black
// strip and all); everything else is drawn afresh. A failure is reported in
// the standard error box.
void WriteChartPicture(const TDocument& Doc, const QImage& Shown, const ScreenSurface& Surface,
                       const QString& FileName, PictureFormat Format, const FigureChoice& Choice);

// Copy Graph: the chart on the clipboard as an image, as SVG
// (image/svg+xml) and as PDF (application/pdf), in the colours chosen.
void CopyGraphToClipboard(const TDocument& Doc, const ScreenSurface& Shown);

} // namespace tessel::ui
