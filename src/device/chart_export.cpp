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
#include <algorithm>
#include <cmath>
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

// A smooth picture is drawn at this many times its size across and down, as
// far as MostScaledPixels allow, and brought down to its own size by
// averaging.
constexpr int SmoothSampling = 4;

enum class ChartTexts { AsGiven, XmlSafe };

// How a drawing is put on a device: laid out on Layout pixels of Dpi to the
// inch with Profile, each of them Factor device pixels across and down.
struct DrawingPlan {
    QSize Layout;
    int Dpi = PictureDotsPerInch;
    double Factor = 1;
    ChartProfile Profile;
};

// The plan on a vector surface; a picture's device has as many pixels to
// each of the picture's as it is sampled at, times Factor.
DrawingPlan PlanOf(const ChartDrawing& D) {
    DrawingPlan P{LayoutSize(D), PictureDotsPerInch, 1, D.Profile};
    if (D.Figure) {
        P.Dpi = FigureLayoutDpi;
        P.Factor = double(D.Figure->DotsPerInch) / FigureLayoutDpi;
        P.Profile.Figure = true;
        // A figure in screen colours is laid out as a window of its size.
        P.Profile.Screen.WindowWidth = P.Layout.width();
        P.Profile.Screen.WindowHeight = P.Layout.height();
        P.Profile.Screen.MenuBarHeight = 0;
    } else if (const int Scale = ScaleOf(D); Scale != 1) {
        P.Layout *= Scale;
        P.Dpi *= Scale;
        P.Factor = 1.0 / Scale;
    }
    return P;
}

void DrawOn(QPainter& Painter, const DrawingPlan& P, const TDocument& Doc, double Factor,
            ChartTexts Texts = ChartTexts::AsGiven) {
    QtCanvas Surface(Painter, P.Layout.width(), P.Layout.height(), P.Dpi, CanvasScale{Factor});
    if (Texts == ChartTexts::XmlSafe) Surface.KeepTextXmlSafe();
    RedrawGraph(Surface, Doc, P.Profile);
}

bool Drawable(const ChartDrawing& D) {
    return D.Width > 0 && D.Height > 0;
}

// How many device pixels across and down each of the picture's are drawn
// on: the paper picture's two, a smooth picture's SmoothSampling, as far as
// MostScaledPixels allow.
int SamplingOf(const ChartDrawing& D) {
    int Sampling = D.Smooth ? SmoothSampling : D.Figure ? 1 : ScaleOf(D);
    while (Sampling > 1 &&
           std::int64_t(D.Width) * D.Height * Sampling * Sampling > MostScaledPixels)
        --Sampling;
    return Sampling;
}

} // namespace

QSize FigureSize::Pixels() const {
    return {std::max(1, int(std::lround(WidthMm * DotsPerInch / 25.4))),
            std::max(1, int(std::lround(HeightMm * DotsPerInch / 25.4)))};
}

FigureSize FigureSize::OfPixels(int Width, int Height, int DotsPerInch) {
    return {Width * 25.4 / DotsPerInch, Height * 25.4 / DotsPerInch, DotsPerInch};
}

ChartDrawing FigureDrawing(const TDocument& Doc, const ChartProfile& Profile, FigureSize Size,
                           bool Smooth) {
    const QSize Pixels = Size.Pixels();
    return {Doc, Profile, Pixels.width(), Pixels.height(), Size, Smooth};
}

QSize LayoutSize(const ChartDrawing& D) {
    if (!D.Figure || D.Figure->DotsPerInch <= 0) return {D.Width, D.Height};
    // Enough pixels to cover the figure's at its resolution.
    const auto Cover = [&](int Pixels) {
        const std::int64_t Dpi = D.Figure->DotsPerInch;
        return int((std::int64_t(Pixels) * FigureLayoutDpi + Dpi - 1) / Dpi);
    };
    return {Cover(D.Width), Cover(D.Height)};
}

ChartProfile PaperColoursProfile(int Width, int Height) {
    PrinterSurface Printer;
    Printer.ColorPrinter = true;
    Printer.Portrait = Width <= Height;
    return ChartProfile::ForPaper(Printer);
}

QImage ChartImage(const ChartDrawing& D) {
    if (!Drawable(D)) return {};
    DrawingPlan P = PlanOf(D);
    const int Sampling = SamplingOf(D);
    // A paper picture too big to draw at twice its size is laid out at its own.
    if (!D.Figure && Sampling < ScaleOf(D))
        P = {{D.Width, D.Height}, PictureDotsPerInch, 1, D.Profile};
    QImage Picture = PopulatedImage(D.Width * Sampling, D.Height * Sampling, QImage::Format_RGB32);
    if (Picture.isNull()) return Picture;
    {
        QPainter Painter(&Picture);
        DrawOn(Painter, P, D.Doc, P.Factor * Sampling);
    }
    if (Sampling == 1) return Picture;
    return Picture.scaled(D.Width, D.Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray ChartSvg(const ChartDrawing& D) {
    if (!Drawable(D)) return {};
    const DrawingPlan P = PlanOf(D);
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QSvgGenerator Svg;
    Svg.setOutputDevice(&Buffer);
    // Drawn in units of the layout, shown at the picture's size: the
    // resolution gives its size in millimetres (fonts are sized in units of
    // the layout, so it is not theirs). A figure's size to a hundredth of a
    // millimetre.
    if (D.Figure) {
        constexpr int UnitsPerMm = 100;
        Svg.setSize(QSize(int(std::lround(D.Figure->WidthMm * UnitsPerMm)),
                          int(std::lround(D.Figure->HeightMm * UnitsPerMm))));
        Svg.setResolution(int(std::lround(25.4 * UnitsPerMm)));
    } else {
        Svg.setSize(QSize(D.Width, D.Height));
        Svg.setResolution(PictureDotsPerInch);
    }
    Svg.setViewBox(QRect(QPoint(0, 0), P.Layout));
    // The generator writes the title into the file as it is given, markup
    // and all: a title such as "A & B < C" would break the file, and one
    // that closes the element could put a script into it.
    Svg.setTitle(XmlSafeText(ToQString(D.Doc.GraphSettings.TitTop1)).toHtmlEscaped());
    Svg.setDescription(QString::fromLatin1(Creator));
    QPainter Painter;
    if (!Painter.begin(&Svg)) return {};
    DrawOn(Painter, P, D.Doc, 1, ChartTexts::XmlSafe);
    Painter.end();
    return Bytes;
}

QByteArray ChartPdf(const ChartDrawing& D) {
    if (!Drawable(D)) return {};
    const DrawingPlan P = PlanOf(D);
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QPdfWriter Pdf(&Buffer);
    Pdf.setCreator(QString::fromLatin1(Creator));
    Pdf.setTitle(QString::fromStdString(D.Doc.GraphSettings.TitTop1));
    Pdf.setResolution(P.Dpi);
    // A page of exactly the picture's or the figure's size, without margins.
    const QPageSize Page = D.Figure
                               ? QPageSize(QSizeF(D.Figure->WidthMm, D.Figure->HeightMm),
                                           QPageSize::Millimeter, QString(), QPageSize::ExactMatch)
                               : QPageSize(QSizeF(D.Width * 72.0 / PictureDotsPerInch,
                                                  D.Height * 72.0 / PictureDotsPerInch),
                                           QPageSize::Point, QString(), QPageSize::ExactMatch);
    Pdf.setPageLayout(QPageLayout(Page, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter Painter;
    if (!Painter.begin(&Pdf)) return {};
    DrawOn(Painter, P, D.Doc, 1);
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
