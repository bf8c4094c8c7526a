#include "qt_canvas.h"

#include "device/figure_sprite.h"
#include "xml_text.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QStringDecoder>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace tessel {

namespace {

// The platform's pen styles: a dotted cosmetic pen is three pixels on and
// three off; wider pens are never styled.
constexpr qreal DotLength = 3;

// A one-pixel pen's pattern: on and off, in pixels of its width.
QList<qreal> DashPatternOf(PenStyle) {
    return {DotLength, DotLength};
}

int RoundedPixelSize(int PointSize, int DotsPerInch) {
    // MulDiv(PointSize, DotsPerInch, 72): rounded to nearest, halves away from zero.
    const long long Product = static_cast<long long>(PointSize) * DotsPerInch;
    const long long Rounded = Product >= 0 ? (Product + 36) / 72 : (Product - 36) / 72;
    return Rounded < 1 ? 1 : static_cast<int>(Rounded);
}

QRgb ToRgb(TColor Color) {
    return qRgb(RedOf(Color), GreenOf(Color), BlueOf(Color));
}

} // namespace

QColor ToQColor(TColor Color) {
    return QColor(RedOf(Color), GreenOf(Color), BlueOf(Color));
}

QString ToQString(const std::string& Text) {
    QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString Decoded = Decoder(QByteArrayView(Text.data(), static_cast<qsizetype>(Text.size())));
    if (!Decoder.hasError()) return Decoded;
    return QString::fromLatin1(Text.data(), static_cast<qsizetype>(Text.size()));
}

QtCanvas::QtCanvas(QPainter& Painter, int DotsPerInch)
    : QtCanvas(Painter, Painter.device()->width(), Painter.device()->height(), DotsPerInch) {}

QtCanvas::QtCanvas(QPainter& Painter, int Width, int Height, int DotsPerInch)
    : QtCanvas(Painter, Width, Height, DotsPerInch, CanvasScale{}) {}

QtCanvas::QtCanvas(QPainter& Painter, int Width, int Height, int DotsPerInch, CanvasScale Scale)
    : Painter_(Painter), Width_(Width), Height_(Height), Dpi_(DotsPerInch), Scale_(Scale),
      Raster_(Painter.paintEngine() && Painter.paintEngine()->type() == QPaintEngine::Raster) {
    Painter_.setRenderHint(QPainter::Antialiasing, false);
    Painter_.setBackgroundMode(Qt::TransparentMode);
    Direct_ = RasterWriter::For(Painter_);
    ApplyPen();
    SetBrushColor(Brush_);
    SetFont(Font_);
}

QtCanvas::QtCanvas(QPainter& Painter, Scratch Made)
    : Painter_(Painter), Width_(Painter.device()->width()), Height_(Painter.device()->height()),
      Dpi_(96), Scale_(Made.Scale), Raster_(true) {
    Painter_.setRenderHint(QPainter::Antialiasing, false);
    Direct_ = RasterWriter::For(Painter_);
}

QtCanvas::~QtCanvas() {
    if (Painter_.isActive()) Flush();
}

void QtCanvas::JoinStraightRuns() {
    const QPaintEngine* Engine = Painter_.paintEngine();
    JoinRuns_ = Engine && Engine->type() == QPaintEngine::Pdf && !Direct_ && Scale_.Identity();
}

namespace {

// Qt's paint engines take the lines of one drawLines call this many at a
// time; a PDF page strokes each batch as one path.
constexpr std::size_t LinesPerBatch = 256;

// Whether Next, which starts at the end of the line before it, goes on along
// the row or column of Run, the run of lines so far.
bool GoesOnStraight(const QLine& Run, const QLine& Next) {
    if (Next.p1() == Next.p2() || Run.p1() == Run.p2()) return false;
    if (Run.x1() == Run.x2()) return Next.x1() == Run.x1() && Next.x2() == Run.x1();
    if (Run.y1() == Run.y2()) return Next.y1() == Run.y1() && Next.y2() == Run.y1();
    return false;
}

// Run widened to take in Point, which lies on its row or column.
QLine Widened(const QLine& Run, QPoint Point) {
    if (Run.x1() == Run.x2())
        return {QPoint(Run.x1(), std::min({Run.y1(), Run.y2(), Point.y()})),
                QPoint(Run.x1(), std::max({Run.y1(), Run.y2(), Point.y()}))};
    return {QPoint(std::min({Run.x1(), Run.x2(), Point.x()}), Run.y1()),
            QPoint(std::max({Run.x1(), Run.x2(), Point.x()}), Run.y1())};
}

} // namespace

// The lines held back, in the batches the painter would stroke them in,
// each straight run within a batch joined into one line.
void QtCanvas::DrawJoinedLines() {
    std::vector<QLine> Batch;
    for (std::size_t First = 0; First < PendingLines_.size(); First += LinesPerBatch) {
        const std::size_t Last = std::min(PendingLines_.size(), First + LinesPerBatch);
        Batch.clear();
        QPoint End;
        for (std::size_t I = First; I < Last; ++I) {
            const QLine& L = PendingLines_[I];
            if (!Batch.empty() && L.p1() == End && GoesOnStraight(Batch.back(), L))
                Batch.back() = Widened(Batch.back(), L.p2());
            else
                Batch.push_back(L);
            End = L.p2();
        }
        Painter_.drawLines(Batch.data(), int(Batch.size()));
    }
}

void QtCanvas::Flush() {
    LinesInRun_ = false;
    if (Direct_) Direct_->EndLines();
    if (PendingLines_.empty()) return;
    if (ScaledPattern()) {
        // Lines that join are one path, so that the pattern runs on along
        // them as a one-pixel pen's does.
        QPolygon Path;
        for (const QLine& L : PendingLines_) {
            if (!Path.isEmpty() && Path.last() != L.p1()) {
                Painter_.drawPolyline(Path);
                Path.clear();
            }
            if (Path.isEmpty()) Path << L.p1();
            Path << L.p2();
        }
        Painter_.drawPolyline(Path);
    } else if (JoinRuns_ && Pen_.Style == PenStyle::Solid) {
        DrawJoinedLines();
    } else {
        Painter_.drawLines(PendingLines_.data(), int(PendingLines_.size()));
    }
    PendingLines_.clear();
}

bool QtCanvas::ScaledPattern() const {
    return !Scale_.Identity() && Pen_.Style != PenStyle::Solid && Pen_.Width <= 1 &&
           Scale_.PenWidth(Pen_.Width) > 1;
}

void QtCanvas::ApplyPen() {
    PenRgb_ = ToRgb(Pen_.Color);
    PenWidth_ = Scale_.Identity() ? Pen_.Width : Scale_.PenWidth(Pen_.Width);
    QPen P(ToQColor(Pen_.Color));
    const int W = PenWidth_ < 1 ? 1 : PenWidth_;
    if (ScaledPattern()) {
        // The pattern of a one-pixel pen grown with the pen, as one band: in
        // units of the pen's width.
        P.setWidth(W);
        P.setCapStyle(Qt::FlatCap);
        P.setJoinStyle(Qt::MiterJoin);
        P.setDashPattern(DashPatternOf(Pen_.Style));
    } else if (W == 1 || Raster_) {
        // One pixel; a flat cap leaves out the end pixel of the line.
        P.setWidth(1);
        P.setCapStyle(Qt::FlatCap);
        P.setJoinStyle(Qt::MiterJoin);
        if (W == 1 && Pen_.Style != PenStyle::Solid) P.setDashPattern(DashPatternOf(Pen_.Style));
    } else {
        P.setWidth(W);
        P.setCapStyle(Qt::RoundCap);
        P.setJoinStyle(Qt::RoundJoin);
    }
    Painter_.setPen(P);
}

// A band of Width one-pixel lines across the line's minor direction, with
// square ends standing in for the round caps of a wide pen.
void QtCanvas::BandLine(QPoint From, QPoint To) {
    if (Direct_) {
        Direct_->Band(From, To, PenWidth_, PenRgb_);
        return;
    }
    const int W = PenWidth_, Low = -(W / 2);
    const bool Flat = std::abs(To.x() - From.x()) >= std::abs(To.y() - From.y());
    for (int K = Low; K < Low + W; ++K) {
        const QPoint Shift = Flat ? QPoint(0, K) : QPoint(K, 0);
        PendingLines_.emplace_back(From + Shift, To + Shift);
    }
    BandEnd(From);
    BandEnd(To);
}

// The square end of a band. Only lines of the same colour can be waiting in
// the batch, so painting the square before them gives the same pixels.
void QtCanvas::BandEnd(QPoint At) {
    const int W = PenWidth_, Low = -(W / 2);
    FillRect(QRect(At.x() + Low, At.y() + Low, W, W), PenRgb_);
}

void QtCanvas::FillRect(const QRect& Rect, QRgb Color) {
    if (Direct_)
        Direct_->Fill(Rect, Color);
    else
        Painter_.fillRect(Rect, QColor(Color));
}

// The even-odd fill of the corners in the brush colour, without outline.
void QtCanvas::FillPolygon(const std::vector<QPoint>& Corners) {
    const int N = int(Corners.size());
    if (Direct_ && Direct_->FillPolygon(Corners.data(), N, BrushRgb_)) return;
    const QPen Pen = Painter_.pen();
    Painter_.setPen(Qt::NoPen);
    Painter_.drawPolygon(Corners.data(), N, Qt::OddEvenFill);
    Painter_.setPen(Pen);
}

// The ellipse in Rect filled with Color, without outline.
void QtCanvas::FillEllipse(const QRect& Rect, QRgb Color) {
    if (Direct_ && Direct_->Ellipse(Rect, std::nullopt, Color)) return;
    const QPen Pen = Painter_.pen();
    Painter_.setPen(Qt::NoPen);
    Painter_.setBrush(QColor(Color));
    Painter_.drawEllipse(Rect);
    Painter_.setBrush(ToQColor(Brush_));
    Painter_.setPen(Pen);
}

void QtCanvas::SetPen(const CanvasPen& Pen) {
    if (Pen == Pen_) return;
    Flush();
    Pen_ = Pen;
    ApplyPen();
}

void QtCanvas::SetBrushColor(TColor Color) {
    if (Color == Brush_ && Painter_.brush().style() == Qt::SolidPattern) return;
    Brush_ = Color;
    BrushRgb_ = ToRgb(Color);
    Painter_.setBrush(QBrush(ToQColor(Color)));
}

QFont QtCanvas::QtFont(const CanvasFont& Font, int DotsPerInch) {
    QString Family = ToQString(Font.Name);
    bool Bold = Font.Bold;
    const QString BoldSuffix = QStringLiteral(" Bold");
    if (Family.endsWith(BoldSuffix) && !QFontDatabase::hasFamily(Family)) {
        // The full name of a family's bold face, as the platform's font mapper
        // accepts it; fontconfig knows only family names.
        Family.chop(BoldSuffix.size());
        Bold = true;
    }
    QFont F(Family);
    F.setPixelSize(RoundedPixelSize(Font.PointSize, DotsPerInch));
    F.setBold(Bold);
    F.setUnderline(Font.Underline);
    // Text widths as the platform measures them: no kerning.
    F.setKerning(false);
    // The same glyphs on every surface, whatever the desktop asks of its
    // own text (full hinting moves a glyph's stems by a pixel, coloured
    // fringes widen it, scaled screens turn hinting off): hinted along the
    // height only, greyscale.
    F.setHintingPreference(QFont::PreferVerticalHinting);
    F.setStyleStrategy(QFont::NoSubpixelAntialias);
    return F;
}

void QtCanvas::SetFont(const CanvasFont& Font) {
    // Each series' legend is its own colour in the same face: looking the
    // face up again would cost more than drawing the series.
    const bool SameFace = FontChosen_ && Font.Name == Font_.Name &&
                          Font.PointSize == Font_.PointSize && Font.Bold == Font_.Bold &&
                          Font.Underline == Font_.Underline;
    Font_ = Font;
    if (SameFace) return;
    FontChosen_ = true;
    QFont_ = QtFont(Font, Dpi_);
    // The face's pixels at a scale of 1, grown with the scale.
    if (!Scale_.Identity())
        QFont_.setPixelSize(std::max(1, int(std::lround(QFont_.pixelSize() * Scale_.Factor))));
    Painter_.setFont(QFont_);
}

void QtCanvas::MoveTo(int X, int Y) {
    Position_ = QPoint(X, Y);
}

void QtCanvas::LineTo(int X, int Y) {
    const QPoint End(X, Y);
    if (!Scale_.Identity()) {
        ScaledLine(Position_, End);
        if (End != Position_ || (BandedPen() && Pen_.Width > 1)) LinesInRun_ = true;
        Position_ = End;
        return;
    }
    if (BandedPen())
        BandLine(Position_, End);
    else if (End != Position_ && Direct_ && Pen_.Style == PenStyle::Solid)
        Direct_->Line(Position_, End, PenRgb_);
    else if (End != Position_)
        PendingLines_.emplace_back(Position_, End);
    if (End != Position_ || BandedPen()) LinesInRun_ = true;
    Position_ = End;
}

// A one-pixel pen leaves out the last pixel of its line and draws nothing
// for a line of no length; a wider one draws a band with square ends.
void QtCanvas::ScaledLine(QPoint From, QPoint To) {
    const bool Thin = Pen_.Width <= 1;
    if (Thin && From == To) return;
    if (ScaledPattern()) {
        PendingLines_.emplace_back(Scale_.LineAt(From, 1), Scale_.LineAt(To, 1));
        return;
    }
    if (!BandedPen()) {
        // Still one device pixel wide: that pen's own rule leaves out the end.
        const QPoint A = Scale_.LineAt(From, 1), B = Scale_.LineAt(To, 1);
        if (A == B) return;
        if (Direct_ && Pen_.Style == PenStyle::Solid)
            Direct_->Line(A, B, PenRgb_);
        else
            PendingLines_.emplace_back(A, B);
        return;
    }
    if (Thin) {
        const auto [A, B] = Scale_.ThinLineEnds(From, To);
        BandLine(A, B);
    } else {
        BandLine(Scale_.LineAt(From, Pen_.Width), Scale_.LineAt(To, Pen_.Width));
    }
}

void QtCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    Flush();
    if (X1 > X2) std::swap(X1, X2);
    if (Y1 > Y2) std::swap(Y1, Y2);
    if (X1 == X2 || Y1 == Y2) return;
    if (!Scale_.Identity()) {
        ScaledShape(QRect(QPoint(X1, Y1), QPoint(X2 - 1, Y2 - 1)), Shape::Rectangle);
        return;
    }
    if (Pen_.Width <= 1 && Pen_.Style == PenStyle::Solid) {
        // Exactly the platform's pixels: the outline on the first and last
        // row and column inside (X1, Y1)..(X2 - 1, Y2 - 1), the fill within.
        FillRect(QRect(X1, Y1, X2 - X1, Y2 - Y1), PenRgb_);
        if (X2 - X1 > 2 && Y2 - Y1 > 2)
            FillRect(QRect(X1 + 1, Y1 + 1, X2 - X1 - 2, Y2 - Y1 - 2), BrushRgb_);
        return;
    }
    if (BandedPen()) {
        // The one-pixel outline widened into a band centred on it.
        const int W = Pen_.Width, Low = -(W / 2), High = Low + W - 1;
        FillRect(QRect(QPoint(X1 + Low, Y1 + Low), QPoint(X2 - 1 + High, Y2 - 1 + High)), PenRgb_);
        const QRect Inside(QPoint(X1 + High + 1, Y1 + High + 1),
                           QPoint(X2 - 1 + Low - 1, Y2 - 1 + Low - 1));
        if (Inside.isValid()) FillRect(Inside, BrushRgb_);
        return;
    }
    Painter_.drawRect(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
}

// The pixels of the drawing that a rectangle or an ellipse covers at a
// scale of 1, outline and all, filled at the device's pixels: the outline a
// band of the pen's device width inside them for a one-pixel pen, centred on
// the one-pixel outline for a wider one, as at a scale of 1.
void QtCanvas::ScaledShape(const QRect& Covered, Shape Kind) {
    const auto Fill = [&](const QRect& Pixels, QRgb Color) {
        if (Kind == Shape::Rectangle)
            FillRect(Pixels, Color);
        else
            FillEllipse(Pixels, Color);
    };
    if (Pen_.Width > 1) {
        const int W = Pen_.Width, Low = -(W / 2), High = Low + W - 1;
        Fill(Scale_.Pixels(Covered.adjusted(Low, Low, High, High)), PenRgb_);
        const QRect Inside = Covered.adjusted(High + 1, High + 1, Low - 1, Low - 1);
        if (Inside.isValid()) Fill(Scale_.Pixels(Inside), BrushRgb_);
        return;
    }
    const QRect Outer = Scale_.Pixels(Covered);
    const int W = PenWidth_;
    if (Pen_.Style == PenStyle::Solid) {
        Fill(Outer, PenRgb_);
        const QRect Inside = Outer.adjusted(W, W, -W, -W);
        if (Inside.isValid()) Fill(Inside, BrushRgb_);
        return;
    }
    // A patterned outline: the fill, then the outline's lines over it.
    Fill(Outer, BrushRgb_);
    if (Kind == Shape::Ellipse) {
        Painter_.setBrush(Qt::NoBrush);
        Painter_.drawEllipse(QRectF(Outer).adjusted(W / 2.0, W / 2.0, -W / 2.0, -W / 2.0));
        Painter_.setBrush(ToQColor(Brush_));
        return;
    }
    const QPoint TL = Covered.topLeft(), BR = Covered.bottomRight() + QPoint(1, 1);
    ScaledLine(TL, {BR.x(), TL.y()});
    ScaledLine({BR.x() - 1, TL.y()}, {BR.x() - 1, BR.y()});
    ScaledLine({BR.x(), BR.y() - 1}, {TL.x(), BR.y() - 1});
    ScaledLine({TL.x(), BR.y()}, TL);
    Flush();
}

void QtCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    Flush();
    if (X1 > X2) std::swap(X1, X2);
    if (Y1 > Y2) std::swap(Y1, Y2);
    if (X1 == X2 || Y1 == Y2) return;
    if (!Scale_.Identity()) {
        ScaledShape(QRect(QPoint(X1, Y1), QPoint(X2 - 1, Y2 - 1)), Shape::Ellipse);
        return;
    }
    if (!BandedPen()) {
        const QRect Box(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1);
        const bool Solid = Pen_.Width <= 1 && Pen_.Style == PenStyle::Solid;
        if (!Direct_ || !Solid || !Direct_->Ellipse(Box, PenRgb_, BrushRgb_))
            Painter_.drawEllipse(Box);
        return;
    }
    // A ring of the pen's width around the fill, both painted as fills.
    const int W = Pen_.Width, Low = -(W / 2), High = Low + W - 1;
    FillEllipse(QRect(QPoint(X1 + Low, Y1 + Low), QPoint(X2 - 1 + High, Y2 - 1 + High)), PenRgb_);
    const QRect Inside(QPoint(X1 + High + 1, Y1 + High + 1),
                       QPoint(X2 - 1 + Low - 1, Y2 - 1 + Low - 1));
    if (Inside.isValid()) FillEllipse(Inside, BrushRgb_);
}

// The fill at the device's pixels of the corners, then the outline's edges
// from corner to corner in the pen's device width.
void QtCanvas::ScaledPolygon() {
    std::vector<QPoint> Device;
    for (const QPoint& P : Corners_)
        Device.push_back(Scale_.Edge(P));
    FillPolygon(Device);
    const int N = int(Corners_.size());
    const int Width = Pen_.Width <= 1 ? 1 : Pen_.Width;
    Device.clear();
    for (const QPoint& P : Corners_)
        Device.push_back(Scale_.LineAt(P, Width));
    if (ScaledPattern()) {
        for (int I = 0; I <= N; ++I)
            if (I > 0) PendingLines_.emplace_back(Device[I - 1], Device[I % N]);
        Flush();
        return;
    }
    if (!BandedPen()) {
        if (Direct_ && Pen_.Style == PenStyle::Solid) {
            Direct_->Outline(Device.data(), N, PenRgb_);
        } else {
            Painter_.setBrush(Qt::NoBrush);
            Painter_.drawPolygon(Device.data(), N);
            Painter_.setBrush(ToQColor(Brush_));
        }
        return;
    }
    for (int I = 0; I < N; ++I)
        BandLine(Device[I], Device[(I + 1) % N]);
    Flush();
}

void QtCanvas::Polygon(const std::vector<CanvasPoint>& Points) {
    Flush();
    if (Points.size() < 2) return;
    Corners_.clear();
    for (const CanvasPoint& P : Points)
        Corners_.emplace_back(P.X, P.Y);
    if (!Scale_.Identity()) {
        ScaledPolygon();
        return;
    }
    if (!BandedPen()) {
        const int N = int(Corners_.size());
        if (Direct_ && Pen_.Style == PenStyle::Solid &&
            Direct_->FillPolygon(Corners_.data(), N, BrushRgb_))
            Direct_->Outline(Corners_.data(), N, PenRgb_);
        else
            Painter_.drawPolygon(Corners_.data(), N, Qt::OddEvenFill);
        return;
    }
    FillPolygon(Corners_);
    for (std::size_t I = 0; I < Corners_.size(); ++I)
        BandLine(Corners_[I], Corners_[(I + 1) % Corners_.size()]);
}

void QtCanvas::FillClip() {
    Flush();
    const QRect Area = Painter_.hasClipping() ? Painter_.clipBoundingRect().toAlignedRect()
                                              : Scale_.Pixels(QRect(0, 0, Width_, Height_));
    FillRect(Area, BrushRgb_);
}

void QtCanvas::DrawTextAt(int X, int Y, const std::string& Text, TextAlign Align) {
    Flush();
    if (Text.empty()) return;
    const QString S = XmlText_ ? XmlSafeText(ToQString(Text)) : ToQString(Text);
    const QFontMetrics Metrics(QFont_, Painter_.device());
    const int W = Metrics.horizontalAdvance(S);
    const int H = Metrics.height();
    X = Scale_.Edge(X);
    Y = Scale_.Edge(Y);
    // An empty rectangle at (X, Y): centring divides the negative slack, so
    // it rounds toward zero as the platform's integer arithmetic does.
    int Left = X;
    if (Align == TextAlign::Center)
        Left = X + (0 - W) / 2;
    else if (Align == TextAlign::Right)
        Left = X - W;
    const int Top = Y + (0 - H) / 2;
    FillRect(QRect(Left, Top, W, H), BrushRgb_);
    const QPen Saved = Painter_.pen();
    Painter_.setPen(ToQColor(Font_.Color));
    Painter_.drawText(QPoint(Left, Top + Metrics.ascent()), S);
    Painter_.setPen(Saved);
}

// ---- Figures ----------------------------------------------------------------

namespace {

bool PenCopied(const CanvasPen& Pen) {
    // Thin dotted lines are the painter's.
    return Pen.Width > 1 || Pen.Style == PenStyle::Solid;
}

// Figures reaching further than this from their origin are drawn call by call.
constexpr int SpriteReach = 256;

} // namespace

std::shared_ptr<const FigureSprite> QtCanvas::MakeSprite(const CanvasFigure& Figure,
                                                         const CanvasPen& Pen, CanvasScale Scale) {
    if (!PenCopied(Pen) || Pen.Width > 64) return nullptr;
    QRect Extent;
    std::optional<CanvasPoint> End;
    for (const CanvasFigure::Part& Part : Figure.Parts) {
        for (const CanvasPoint P : Part.Points) {
            if (std::abs(P.X) > SpriteReach || std::abs(P.Y) > SpriteReach) return nullptr;
            Extent |= QRect(P.X, P.Y, 1, 1);
        }
        if (Part.Kind == CanvasFigure::PartKind::Line) End = Part.Points[1];
    }
    const int Margin = std::max(Pen.Width, 1) + 8;
    const int Half = std::max({-Extent.left(), Extent.right(), -Extent.top(), Extent.bottom(), 0});
    const int Side = 2 * (Half + Margin) + 1;
    const QPoint Origin(Half + Margin, Half + Margin);
    // At a whole scale the figure is worked out at the device's pixels,
    // its origin on the device pixel of its own.
    const QPoint DeviceOrigin = Scale.Edge(Origin);
    const int DeviceSide = Scale.Edge(Side);
    // Colours of their own for the pen's pixels, the brush's and the rest.
    const TColor PenColor = RGB(255, 0, 0), BrushColor = RGB(0, 0, 255);
    const QRgb Untouched = qRgb(0, 255, 0);
    std::array<QImage, FigureSprite::Entries> Painted;
    std::array<int, FigureSprite::Entries> Exits{}, OutsideExits{};
    for (int E = 0; E < FigureSprite::Entries; ++E) {
        Painted[E] = QImage(DeviceSide, DeviceSide, QImage::Format_RGB32);
        Painted[E].fill(Untouched);
        QPainter Painter(&Painted[E]);
        QtCanvas Surface(Painter, Scratch{Scale});
        if (!Surface.Direct_) return nullptr;
        Surface.SetPen({PenColor, Pen.Width, Pen.Style});
        Surface.SetBrushColor(BrushColor);
        Surface.Direct_->ContinueLines(FigureSprite::EntryDirection(E));
        Surface.Canvas::DrawFigure(Figure, Origin.x(), Origin.y());
        Exits[E] = Surface.Direct_->LineDirection();
        // Beyond the picture on any side the figure draws nothing, and
        // leaves the line direction as it does on the left.
        const QPoint Beyond[] = {{-2 * Side, Origin.y()},
                                 {3 * Side, Origin.y()},
                                 {Origin.x(), -2 * Side},
                                 {Origin.x(), 3 * Side}};
        for (const QPoint Far : Beyond) {
            Surface.Direct_->ContinueLines(FigureSprite::EntryDirection(E));
            Surface.Canvas::DrawFigure(Figure, Far.x(), Far.y());
            const int Exit = Surface.Direct_->LineDirection();
            if (Far == Beyond[0])
                OutsideExits[E] = Exit;
            else if (Exit != OutsideExits[E])
                OutsideExits[E] = FigureSprite::NoExit;
        }
        if (!Surface.PendingLines_.empty()) return nullptr;
    }
    // The device pixels of the figure's coordinates, and of its pen's band.
    if (!Scale.Identity()) {
        const int W = Scale.PenWidth(Pen.Width);
        Extent = Scale.Pixels(Extent).adjusted(-W, -W, W, W);
    }
    return std::make_shared<const FigureSprite>(Painted, DeviceOrigin, ToRgb(PenColor),
                                                ToRgb(BrushColor), Exits, OutsideExits, Extent,
                                                End);
}

std::shared_ptr<const FigureSprite> QtCanvas::SpriteOf(const CanvasFigure& Figure,
                                                       const CanvasPen& Pen, CanvasScale Scale) {
    struct Kept {
        CanvasFigure Figure;
        int Width;
        PenStyle Style;
        double Scale;
        std::shared_ptr<const FigureSprite> Sprite;
    };
    // The markers of a few charts' series; a figure too large to copy is
    // kept as such too.
    constexpr std::size_t MostKept = 128;
    static std::mutex Lock;
    static std::vector<Kept> Sprites;
    const std::lock_guard<std::mutex> Hold(Lock);
    for (const Kept& K : Sprites)
        if (K.Width == Pen.Width && K.Style == Pen.Style && K.Scale == Scale.Factor &&
            K.Figure == Figure)
            return K.Sprite;
    std::shared_ptr<const FigureSprite> Made = MakeSprite(Figure, Pen, Scale);
    if (Sprites.size() >= MostKept) Sprites.erase(Sprites.begin());
    Sprites.push_back({Figure, Pen.Width, Pen.Style, Scale.Factor, Made});
    return Made;
}

const FigureSprite* QtCanvas::SpriteFor(const CanvasFigure& Figure) {
    // At a scale of fractions a figure is drawn call by call.
    if (!Direct_ || !PendingLines_.empty() || !PenCopied(Pen_) || !Scale_.Whole()) return nullptr;
    if (SpritePen_.Width != Pen_.Width || SpritePen_.Style != Pen_.Style ||
        !(SpriteFigure_ == Figure)) {
        Sprite_ = SpriteOf(Figure, Pen_, Scale_);
        SpriteFigure_ = Figure;
        SpritePen_ = Pen_;
        if (Sprite_) SpritePlaces_ = Sprite_->PlacesOn(*Direct_);
        ColoursOf_.reset();
    }
    return Sprite_.get();
}

// A line that starts a run of lines leaves out its start pixel when it runs
// upwards or to the left, one that follows a line the other way keeps it, so
// a figure's first line differs with what came before. A figure that no
// line leads into is drawn as it is after a figure of its own kind: after
// its own last line, drawn first. Only raster surfaces lose pixels so.
void QtCanvas::LeadIntoFigure(const CanvasFigure& Figure, int X, int Y) {
    if (!Raster_ || LinesInRun_ || Figure.Parts.empty()) return;
    const CanvasFigure::Part& Last = Figure.Parts.back();
    if (Last.Kind != CanvasFigure::PartKind::Line) return;
    MoveTo(X + Last.Points[0].X, Y + Last.Points[0].Y);
    LineTo(X + Last.Points[1].X, Y + Last.Points[1].Y);
}

void QtCanvas::DrawFigureByCalls(const CanvasFigure& Figure, int X, int Y) {
    LeadIntoFigure(Figure, X, Y);
    Canvas::DrawFigure(Figure, X, Y);
}

void QtCanvas::DrawFigure(const CanvasFigure& Figure, int X, int Y) {
    LeadIntoFigure(Figure, X, Y);
    const FigureSprite* Sprite = SpriteFor(Figure);
    // The copy's origin on the device.
    const QPoint At = Scale_.Edge(QPoint(X, Y));
    const FigureSprite::Place Place =
        Sprite ? SpritePlaces_.At(At.x(), At.y()) : FigureSprite::Place::Edge;
    if (Place == FigureSprite::Place::Edge) {
        Canvas::DrawFigure(Figure, X, Y);
        return;
    }
    if (Place == FigureSprite::Place::Inside) {
        const std::pair<QRgb, QRgb> Colours(PenRgb_, BrushRgb_);
        if (ColoursOf_ != Colours) {
            SpriteColours_ = Sprite->ColoursOf(PenRgb_, BrushRgb_);
            ColoursOf_ = Colours;
        }
        Sprite->Stamp(*Direct_, At.x(), At.y(), SpriteColours_);
    } else {
        Sprite->PassOutside(*Direct_);
    }
    if (const std::optional<CanvasPoint>& End = Sprite->End())
        Position_ = QPoint(X + End->X, Y + End->Y);
}

std::vector<bool> QtCanvas::FiguresDrawnOver(const CanvasFigure& Figure, const CanvasPen& Pen,
                                             std::span<const CanvasPoint> At) const {
    if (!Direct_ || !Scale_.Whole()) return {};
    const std::shared_ptr<const FigureSprite> Sprite = SpriteOf(Figure, Pen, Scale_);
    if (!Sprite) return {};
    if (Scale_.Identity()) return Sprite->DrawnOver(*Direct_, At);
    std::vector<CanvasPoint> OnDevice(At.size());
    for (std::size_t I = 0; I < At.size(); ++I)
        OnDevice[I] = {Scale_.Edge(At[I].X), Scale_.Edge(At[I].Y)};
    return Sprite->DrawnOver(*Direct_, OnDevice);
}

void QtCanvas::PassFigure(const CanvasFigure& Figure, int X, int Y) {
    LeadIntoFigure(Figure, X, Y);
    const FigureSprite* Sprite = SpriteFor(Figure);
    const QPoint At = Scale_.Edge(QPoint(X, Y));
    if (!Sprite || SpritePlaces_.At(At.x(), At.y()) != FigureSprite::Place::Inside) {
        DrawFigure(Figure, X, Y);
        return;
    }
    Sprite->Pass(*Direct_);
    if (const std::optional<CanvasPoint>& End = Sprite->End())
        Position_ = QPoint(X + End->X, Y + End->Y);
}

} // namespace tessel
