#pragma once

#include "bitmap_file.h"
#include "render/chart_profile.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <optional>
#include <string>

namespace tessel {

class TDocument;

// The kinds of picture the chart is exported as.
enum class PictureFormat { Bmp, Png, Svg, Pdf };

// The resolution a figure is laid out at: the one the paper layout was made
// for (markers of 10 dots, fonts of 10 to 12 points on a page of 300 dots per
// inch).
inline constexpr int FigureLayoutDpi = 300;
inline constexpr int MinFigureDpi = 72;
inline constexpr int MaxFigureDpi = 1200;

// The physical size of a figure and the resolution of its pixels.
struct FigureSize {
    double WidthMm = 0;
    double HeightMm = 0;
    int DotsPerInch = FigureLayoutDpi;

    // Its pixels at its resolution, rounded.
    QSize Pixels() const;
    static FigureSize OfPixels(int Width, int Height, int DotsPerInch);
};

// The chart of Doc drawn afresh with Profile (the screen's or the paper's
// colours and layout). Without Figure, on Width x Height pixels of 96 per
// inch (the paper layout on a surface twice the size, shown at this one).
// With Figure, Width x Height are its pixels and the chart is laid out for
// its physical size: on as many pixels of FigureLayoutDpi to the inch as
// cover it, with the figure layout (each text row as high as its font), in
// the profile's colours (the screen's as for a window of that size), drawn at the
// figure's resolution, so that its texts, lines and markers keep their size
// in print at any resolution. Smooth antialiases lines, markers and text;
// without it the pixels are the drawing's own. The document is only read:
// what the drawing would write back stays out.
struct ChartDrawing {
    const TDocument& Doc;
    ChartProfile Profile;
    int Width = 0;
    int Height = 0;
    std::optional<FigureSize> Figure = std::nullopt;
    bool Smooth = false;
};

// The drawing of a figure of Size.
ChartDrawing FigureDrawing(const TDocument& Doc, const ChartProfile& Profile, FigureSize Size,
                           bool Smooth);

// The pixels a drawing is laid out on: a figure's at FigureLayoutDpi, else
// its own.
QSize LayoutSize(const ChartDrawing& Drawing);

// The print profile for a picture: the paper colours of a colour printer and
// the page layout, portrait unless the picture is wider than high.
ChartProfile PaperColoursProfile(int Width, int Height);

// As a 32-bit picture.
QImage ChartImage(const ChartDrawing& Drawing);
// As an SVG document: texts stay texts, lines stay lines; shown at the
// picture's size at 96 per inch, or at the figure's physical size.
QByteArray ChartSvg(const ChartDrawing& Drawing);
// As a PDF document of one page the size of the picture (at 96 per inch) or
// of the figure.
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
