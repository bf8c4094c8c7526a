#include "chart_export.h"

#include "core/document.h"
#include "core/safe_file.h"
#include "populated_image.h"
#include "qt_canvas.h"
#include "render/redraw_graph.h"
#include "xml_text.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cstdint>

namespace tessel {

namespace {

constexpr int PictureDotsPerInch = 96;
// The paper layout was made for a page of 300 dots per inch: its markers are
// 10 dots, its fonts of 10 to 12 points. A picture in paper colours is drawn
// at twice its size in both directions (192 per inch) and shown at its own,
// so that it looks like the printed page made small.
constexpr int PaperPictureScale = 2;
constexpr std::int64_t MostScaledPixels = 64'000'000;
const char* const Creator = "Tessel Graphics";

int ScaleOf(const ChartDrawing& D) {
    return D.Profile.Medium == ChartMedium::Paper ? PaperPictureScale : 1;
}

enum class ChartTexts { AsGiven, XmlSafe };

// The chart on Painter's device, which is Scale times the picture's size.
void DrawOn(QPainter& Painter, const ChartDrawing& D, int Scale,
            ChartTexts Texts = ChartTexts::AsGiven) {
    QtCanvas Surface(Painter, D.Width * Scale, D.Height * Scale, PictureDotsPerInch * Scale);
    if (Texts == ChartTexts::XmlSafe) Surface.KeepTextXmlSafe();
    RedrawGraph(Surface, D.Doc, D.Profile);
}

bool Drawable(const ChartDrawing& D) {
    return D.Width > 0 && D.Height > 0;
}

} // namespace

ChartProfile PaperColoursProfile(int Width, int Height) {
    PrinterSurface Printer;
    Printer.ColorPrinter = true;
    Printer.Portrait = Width <= Height;
    return ChartProfile::ForPaper(Printer);
}

QImage ChartImage(const ChartDrawing& D) {
    if (!Drawable(D)) return {};
    int Scale = ScaleOf(D);
    // A picture too big to draw at twice its size is drawn at its own.
    if (std::int64_t(D.Width) * D.Height * Scale * Scale > MostScaledPixels) Scale = 1;
    QImage Picture = PopulatedImage(D.Width * Scale, D.Height * Scale, QImage::Format_RGB32);
    if (Picture.isNull()) return Picture;
    {
        QPainter Painter(&Picture);
        DrawOn(Painter, D, Scale);
    }
    if (Scale == 1) return Picture;
    return Picture.scaled(D.Width, D.Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray ChartSvg(const ChartDrawing& D) {
    if (!Drawable(D)) return {};
    const int Scale = ScaleOf(D);
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QSvgGenerator Svg;
    Svg.setOutputDevice(&Buffer);
    // Shown at the picture's size, drawn in units of the scaled surface.
    Svg.setSize(QSize(D.Width, D.Height));
    Svg.setViewBox(QRect(0, 0, D.Width * Scale, D.Height * Scale));
    // The resolution gives the size in millimetres: the picture's at 96 per
    // inch. Fonts are sized in units of the surface, so it is not theirs.
    Svg.setResolution(PictureDotsPerInch);
    // The generator writes the title into the file as it is given, markup
    // and all: a title such as "A & B < C" would break the file, and one
    // that closes the element could put a script into it.
    Svg.setTitle(XmlSafeText(ToQString(D.Doc.GraphSettings.TitTop1)).toHtmlEscaped());
    Svg.setDescription(QString::fromLatin1(Creator));
    QPainter Painter;
    if (!Painter.begin(&Svg)) return {};
    DrawOn(Painter, D, Scale, ChartTexts::XmlSafe);
    Painter.end();
    return Bytes;
}

QByteArray ChartPdf(const ChartDrawing& D) {
    if (!Drawable(D)) return {};
    const int Scale = ScaleOf(D);
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QPdfWriter Pdf(&Buffer);
    Pdf.setCreator(QString::fromLatin1(Creator));
    Pdf.setTitle(QString::fromStdString(D.Doc.GraphSettings.TitTop1));
    Pdf.setResolution(PictureDotsPerInch * Scale);
    // A page of exactly the picture's size, in points, without margins.
    const QSizeF Points(D.Width * 72.0 / PictureDotsPerInch, D.Height * 72.0 / PictureDotsPerInch);
    Pdf.setPageLayout(
        QPageLayout(QPageSize(Points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter Painter;
    if (!Painter.begin(&Pdf)) return {};
    DrawOn(Painter, D, Scale);
    if (!Painter.end()) return {};
    return Bytes;
}

DeviceWriteResult WriteChartFile(const ChartDrawing& D, PictureFormat Format,
                                 const std::string& FileName) {
    if (IsRaster(Format)) return WriteImageFile(ChartImage(D), RasterKind(Format), FileName);
    const QByteArray Bytes = Format == PictureFormat::Svg ? ChartSvg(D) : ChartPdf(D);
    if (Bytes.isEmpty()) return CannotCreate(FileName, FileName + ": the picture is empty");
    return SavePictureBytes(FileName, Bytes);
}

} // namespace tessel
