#pragma once

#include "bitmap_file.h"
#include "render/chart_profile.h"

#include <QByteArray>
#include <QImage>
#include <string>

namespace tessel {

class TDocument;

// The kinds of picture the chart is exported as.
enum class PictureFormat { Bmp, Png, Svg, Pdf };

// The chart of Doc drawn afresh on Width x Height pixels of 96 per inch,
// with Profile (the screen's or the paper's colours and layout; the paper
// layout on a surface twice the size, shown at this one). The document is
// only read: what the drawing would write back stays out.
struct ChartDrawing {
    const TDocument& Doc;
    ChartProfile Profile;
    int Width = 0;
    int Height = 0;
};

// The print profile for a picture: the paper colours of a colour printer and
// the page layout, portrait unless the picture is wider than high.
ChartProfile PaperColoursProfile(int Width, int Height);

// As a 32-bit picture.
QImage ChartImage(const ChartDrawing& Drawing);
// As an SVG document: texts stay texts, lines stay lines.
QByteArray ChartSvg(const ChartDrawing& Drawing);
// As a PDF document of one page the size of the picture.
QByteArray ChartPdf(const ChartDrawing& Drawing);

// The chart in Format, replacing FileName atomically.
DeviceWriteResult WriteChartFile(const ChartDrawing& Drawing, PictureFormat Format,
                                 const std::string& FileName);

// BMP and PNG are the raster kinds, the others are written as vectors.
constexpr ImageFormat RasterKind(PictureFormat Format) {
    return Format == PictureFormat::Png ? ImageFormat::Png : ImageFormat::Bmp;
}
constexpr bool IsRaster(PictureFormat Format) {
    return Format == PictureFormat::Bmp || Format == PictureFormat::Png;
}

} // namespace tessel
