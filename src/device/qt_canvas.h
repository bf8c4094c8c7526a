#pragma once

#include "device/canvas_scale.h"
#include "device/figure_sprite.h"
#include "device/raster_writer.h"
#include "render/canvas.h"

#include <QBrush>
#include <QFont>
#include <QLine>
#include <QPoint>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace tessel {

// The chart's drawing surface over any QPainter: the screen bitmap (a
// QImage), a printer page or a PDF page. It keeps the pixel rules of the
// drawing primitives the chart was laid out for: no antialiasing, lines that
// leave out their end pixel, rectangles without their right and bottom edge,
// even-odd polygons, fonts sized by points at the surface's resolution.
// On a 32-bit image (RasterWriter) the solid lines, the bands of wide pens,
// rectangles, polygon fills and ellipses are written into its pixels
// directly, the same pixels the painter gives; dotted lines and text stay
// with the painter. There a figure (a point marker) is drawn once on a
// picture of its own and copied to its places away from the clip's edges,
// which gives the very same pixels. The painter's clip and transform when the canvas is
// made hold for its life. A canvas of a scale other than 1 (CanvasScale) takes
// the drawing in the pixels of its own measure and draws it on that many
// device pixels to each: fonts, pens and markers grow with it, lines stay
// sharp.
class QtCanvas final : public Canvas {
public:
    // The surface is the painter's whole device.
    QtCanvas(QPainter& Painter, int DotsPerInch);
    // The surface is the top-left Width x Height part of the device.
    QtCanvas(QPainter& Painter, int Width, int Height, int DotsPerInch);
    // The surface is Width x Height pixels of the drawing (DotsPerInch of
    // them to the inch), each Scale.Factor device pixels across and down.
    QtCanvas(QPainter& Painter, int Width, int Height, int DotsPerInch, CanvasScale Scale);

    // Draws what is held back; painting on the painter directly, ending it
    // or turning the page must come after this (the destructor does it too).
    ~QtCanvas() override;
    void Flush();

    int Width() const override { return Width_; }
    int Height() const override { return Height_; }
    int DotsPerInch() const override { return Dpi_; }

    void SetPen(const CanvasPen& Pen) override;
    void SetBrushColor(TColor Color) override;
    void SetFont(const CanvasFont& Font) override;

    void MoveTo(int X, int Y) override;
    void LineTo(int X, int Y) override;
    void Rectangle(int X1, int Y1, int X2, int Y2) override;
    bool WritesPixelsDirectly() const override { return Direct_.has_value(); }
    void Ellipse(int X1, int Y1, int X2, int Y2) override;
    void Polygon(const std::vector<CanvasPoint>& Points) override;
    void FillClip() override;
    void DrawTextAt(int X, int Y, const std::string& Text, TextAlign Align) override;
    void DrawFigure(const CanvasFigure& Figure, int X, int Y) override;
    std::vector<bool> FiguresDrawnOver(const CanvasFigure& Figure, const CanvasPen& Pen,
                                       std::span<const CanvasPoint> At) const override;
    void PassFigure(const CanvasFigure& Figure, int X, int Y) override;
    // Figure at (X, Y) as DrawFigure draws it, every call of it in turn,
    // never from a copy.
    void DrawFigureByCalls(const CanvasFigure& Figure, int X, int Y);

    // Texts drawn from now on leave out the characters an XML file cannot
    // hold (the surface is an SVG document).
    void KeepTextXmlSafe() { XmlText_ = true; }
    // From now on, when the surface is a PDF page at a scale of 1, a run of
    // solid lines held back for the painter that goes on along one row or
    // column, each line starting where the one before it ended, is stroked
    // as one line from the run's one end to its other: the page strokes the
    // lines of a batch as one path, painting once all that the pen covers
    // along any of them, and that is the same for the one line. The lines
    // are stroked in the same batches as before, so that the page is the
    // same however finely it is rasterised, with far fewer lines in it.
    void JoinStraightRuns();

    // The font Font stands for on this surface: the named family (a name
    // such as "Times New Roman Bold" that no installed family carries means
    // that family in bold), its pixel size rounded from points at the
    // surface's resolution.
    static QFont QtFont(const CanvasFont& Font, int DotsPerInch);

private:
    struct Scratch {
        CanvasScale Scale;
    };
    // A canvas for working out a figure's copy: no font is chosen.
    QtCanvas(QPainter& Painter, Scratch Made);

    void ApplyPen();
    // A line of the current pen at a scale other than 1.
    void ScaledLine(QPoint From, QPoint To);
    bool ScaledPattern() const;
    void DrawJoinedLines();
    enum class Shape { Rectangle, Ellipse };
    void ScaledShape(const QRect& Covered, Shape Kind);
    void ScaledPolygon();
    void LeadIntoFigure(const CanvasFigure& Figure, int X, int Y);
    // The copy of Figure in a pen of Pen's width and style, made once for
    // every canvas; null when the pen's lines are left to the painter or
    // the figure is too large to copy.
    static std::shared_ptr<const FigureSprite> SpriteOf(const CanvasFigure& Figure,
                                                        const CanvasPen& Pen, CanvasScale Scale);
    static std::shared_ptr<const FigureSprite> MakeSprite(const CanvasFigure& Figure,
                                                          const CanvasPen& Pen, CanvasScale Scale);
    // The copy of Figure in the current pen, when the canvas copies it.
    const FigureSprite* SpriteFor(const CanvasFigure& Figure);
    // Wide pens on a raster surface are drawn as bands of one-pixel strokes
    // and fills: the same pixels as stroking to within one, many times faster.
    bool BandedPen() const { return Raster_ && PenWidth_ > 1; }
    void BandLine(QPoint From, QPoint To);
    void BandEnd(QPoint At);
    void FillRect(const QRect& Rect, QRgb Color);
    void FillPolygon(const std::vector<QPoint>& Corners);
    void FillEllipse(const QRect& Rect, QRgb Color);
    // One-pixel segments are collected and drawn together: the chart draws
    // hundreds of thousands of them, and one drawLines call per batch costs
    // a fraction of one drawLine call each. Every other drawing call, a pen
    // change and Flush draw the batch first, so the painting order stays.
    // With direct pixels only dotted lines wait here.
    std::vector<QLine> PendingLines_;
    std::optional<RasterWriter> Direct_;
    std::vector<QPoint> Corners_;

    QPainter& Painter_;
    int Width_;
    int Height_;
    int Dpi_;
    CanvasScale Scale_;
    bool Raster_;
    CanvasPen Pen_;
    int PenWidth_ = 0; // the pen's width in device pixels
    QRgb PenRgb_ = 0;
    TColor Brush_ = 0;
    QRgb BrushRgb_ = qRgb(0, 0, 0);
    CanvasFont Font_;
    bool FontChosen_ = false;
    bool XmlText_ = false;
    bool JoinRuns_ = false;
    QFont QFont_;
    QPoint Position_;
    // Whether a line was drawn since the run of lines began.
    bool LinesInRun_ = false;
    // The last figure copied, its pen, its copy, where the copy goes on
    // this surface and its pixels in the last colours.
    CanvasFigure SpriteFigure_;
    CanvasPen SpritePen_;
    std::shared_ptr<const FigureSprite> Sprite_;
    FigureSprite::Places SpritePlaces_;
    FigureSprite::Colours SpriteColours_;
    std::optional<std::pair<QRgb, QRgb>> ColoursOf_;
};

// The QColor of a TColor (red in the low byte).
QColor ToQColor(TColor Color);

// The program's texts are bytes: UTF-8 when they are valid UTF-8, otherwise
// one character per byte (files written by older versions).
QString ToQString(const std::string& Text);

} // namespace tessel
