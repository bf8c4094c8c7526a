#pragma once

#include "device/chart_export.h"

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

// The choice "Paper Colours" of the graph window's Graph menu: pictures on
// white in the colours and layout of Print Graph. Kept in the user's
// settings; off until chosen.
bool PaperColoursChosen();
void SetPaperColours(bool On);
QAction* AddPaperColoursItem(QMenu* Menu);

// The chart as the graph window shows it, drawn afresh for a picture: the
// drawing area of the window's last redraw (Shown: its size less the two
// menu bars), in screen colours or, when chosen, in paper colours.
ChartDrawing ExportDrawing(const TDocument& Doc, const ScreenSurface& Shown);

// Writes the picture FileName in Format. A BMP or PNG in screen colours is
// the window's last picture (Shown, cut to the window's size in Surface,
// black strip and all); everything else is drawn afresh. A failure is
// reported in the standard error box.
void WriteChartPicture(const TDocument& Doc, const QImage& Shown, const ScreenSurface& Surface,
                       const QString& FileName, PictureFormat Format);

// Copy Graph: the chart on the clipboard as an image and as SVG
// (image/svg+xml), in the colours chosen.
void CopyGraphToClipboard(const TDocument& Doc, const ScreenSurface& Shown);

} // namespace tessel::ui
