#include "raster_writer.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tessel {

// The arithmetic below is the raster engine's own, step for step and in the
// same order, because a pixel that lies exactly on an edge goes to one side
// or the other by its rounding: coordinates in 1/64 pixel, positions and
// slopes in 1/65536 pixel, clipping in doubles.

namespace {

using Fixed = std::int64_t; // 1/65536 pixel

constexpr Fixed FixedOne = 65536;
constexpr Fixed FixedHalf = FixedOne / 2;

// Polygons and ellipses beyond this range are cut or drawn as paths by the
// engine; they stay with it.
constexpr int CoordinateLimit = 1 << 20;

Fixed IntToFixed(int I) {
    return Fixed(I) * FixedOne;
}
int FixedToInt(Fixed F) {
    return int(F >> 16);
}
Fixed FixedMultiply(Fixed A, Fixed B) {
    return (A * B) >> 16;
}

bool Holds(const QRect& Rect, QPoint P) {
    return P.x() >= Rect.left() && P.x() <= Rect.right() && P.y() >= Rect.top() &&
           P.y() <= Rect.bottom();
}

// Directions of one-pixel lines.
enum : int {
    TopToBottom = 1,
    BottomToTop = 2,
    LeftToRight = 4,
    RightToLeft = 8,
    VerticalMask = TopToBottom | BottomToTop,
    HorizontalMask = LeftToRight | RightToLeft
};
static_assert(RasterWriter::LineDirections[0] == TopToBottom &&
              RasterWriter::LineDirections[1] == BottomToTop &&
              RasterWriter::LineDirections[2] == LeftToRight &&
              RasterWriter::LineDirections[3] == RightToLeft);

// The slope of a one-pixel line in 1/65536 pixel per row or column.
int SlopeOf(int Delta, int Length) {
    if (std::abs(Delta) > 0x7fff) return int((std::int64_t(Delta) * FixedOne) / Length);
    return (Delta * int(FixedOne)) / Length;
}

} // namespace

std::optional<RasterWriter> RasterWriter::For(QPainter& Painter) {
    if (!Painter.isActive() || !Painter.paintEngine() ||
        Painter.paintEngine()->type() != QPaintEngine::Raster)
        return std::nullopt;
    QPaintDevice* Device = Painter.device();
    if (!Device || Device->devType() != QInternal::Image) return std::nullopt;
    QImage& Image = *static_cast<QImage*>(Device);
    const QImage::Format Format = Image.format();
    if (Format != QImage::Format_RGB32 && Format != QImage::Format_ARGB32 &&
        Format != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    // An image being painted on is never shared (copies of it are deep), so
    // bits() is the painter's own buffer.
    if (Image.devicePixelRatio() != 1.0) return std::nullopt;
    if (Painter.deviceTransform().type() != QTransform::TxNone || Painter.opacity() != 1.0 ||
        Painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    const QRect Bounds = Image.rect();
    QRect Clip = Bounds;
    if (Painter.hasClipping()) {
        const QRegion Region = Painter.clipRegion();
        if (Region.rectCount() > 1) return std::nullopt;
        Clip &= Region.boundingRect();
    }
    return RasterWriter(reinterpret_cast<QRgb*>(Image.bits()), Image.bytesPerLine() / 4, Bounds,
                        Clip);
}

RasterWriter::RasterWriter(QRgb* Bits, qsizetype Stride, QRect Device, QRect Clip)
    : Bits_(Bits), Stride_(Stride), Device_(Device), Clip_(Clip),
      Inner_(Clip.adjusted(1, 1, -1, -1)) {}

void RasterWriter::Span(int X, int Length, int Y, QRgb Color) {
    if (Y < Clip_.top() || Y > Clip_.bottom()) return;
    const int Left = std::max(X, Clip_.left());
    const int Right = std::min(X + Length - 1, Clip_.right());
    QRgb* Row = Bits_ + Stride_ * Y;
    for (int I = Left; I <= Right; ++I)
        Row[I] = Color;
}

void RasterWriter::Fill(const QRect& Rect, QRgb Color) {
    const int Left = std::max(Rect.left(), Clip_.left());
    const int Right = std::min(Rect.right(), Clip_.right());
    const int Top = std::max(Rect.top(), Clip_.top());
    const int Bottom = std::min(Rect.bottom(), Clip_.bottom());
    for (int Y = Top; Y <= Bottom; ++Y) {
        QRgb* Row = Bits_ + Stride_ * Y;
        for (int X = Left; X <= Right; ++X)
            Row[X] = Color;
    }
}

// The engine first cuts a line to the device grown by a pixel, in doubles,
// so that no coordinate overflows its fixed point. False when nothing is
// left; otherwise the ends in 1/64 pixel. A cut end, like nothing left,
// forgets the last pixel drawn.
bool RasterWriter::CutToDevice(QPoint From, QPoint To, int& A1, int& B1, int& A2, int& B2) {
    double X1 = From.x(), Y1 = From.y(), X2 = To.x(), Y2 = To.y();
    const double XMin = Device_.left() - 1, XMax = Device_.right() + 2;
    const double YMin = Device_.top() - 1, YMax = Device_.bottom() + 2;
    const auto Nothing = [&] {
        LastPixel_.rx() = NoPixel;
        return false;
    };
    if (X1 < XMin) {
        if (X2 <= XMin) return Nothing();
        Y1 += (Y2 - Y1) / (X2 - X1) * (XMin - X1);
        X1 = XMin;
    } else if (X1 > XMax) {
        if (X2 >= XMax) return Nothing();
        Y1 += (Y2 - Y1) / (X2 - X1) * (XMax - X1);
        X1 = XMax;
    }
    if (X2 < XMin) {
        LastPixel_.rx() = NoPixel;
        Y2 += (Y2 - Y1) / (X2 - X1) * (XMin - X2);
        X2 = XMin;
    } else if (X2 > XMax) {
        LastPixel_.rx() = NoPixel;
        Y2 += (Y2 - Y1) / (X2 - X1) * (XMax - X2);
        X2 = XMax;
    }
    if (Y1 < YMin) {
        if (Y2 <= YMin) return Nothing();
        X1 += (X2 - X1) / (Y2 - Y1) * (YMin - Y1);
        Y1 = YMin;
    } else if (Y1 > YMax) {
        if (Y2 >= YMax) return Nothing();
        X1 += (X2 - X1) / (Y2 - Y1) * (YMax - Y1);
        Y1 = YMax;
    }
    if (Y2 < YMin) {
        LastPixel_.rx() = NoPixel;
        X2 += (X2 - X1) / (Y2 - Y1) * (YMin - Y2);
        Y2 = YMin;
    } else if (Y2 > YMax) {
        LastPixel_.rx() = NoPixel;
        X2 += (X2 - X1) / (Y2 - Y1) * (YMax - Y2);
        Y2 = YMax;
    }
    A1 = int(X1 * 64);
    B1 = int(Y1 * 64);
    A2 = int(X2 * 64);
    B2 = int(Y2 * 64);
    return true;
}

void RasterWriter::Line(QPoint From, QPoint To, QRgb Color) {
    if (From == To) {
        Span(From.x(), 1, From.y(), Color);
        return;
    }
    Stroke(From, To, Color, false);
}

// Pixel centres sampled along the major axis of the line: the rows (or
// columns) from the upper (left) end's up to, not including, the lower
// (right) end's, each at the minor coordinate where the line crosses it.
// Joined to the line before, a pixel that the two would share is drawn
// once, and one missing between them is added.
void RasterWriter::Stroke(QPoint From, QPoint To, QRgb Color, bool Joined) {
    if (!Joined) LastPixel_ = QPoint(NoPixel, NoPixel);
    // A line whose ends lie a pixel inside the clip has all its pixels in
    // it, and nothing to cut; a joined one can reach a little further.
    const bool Inside = Holds(Inner_, From) && Holds(Inner_, To);
    const bool Unchecked = Inside && !Joined;
    int A1, B1, A2, B2;
    if (Inside) {
        A1 = From.x() * 64;
        B1 = From.y() * 64;
        A2 = To.x() * 64;
        B2 = To.y() * 64;
    } else if (!CutToDevice(From, To, A1, B1, A2, B2)) {
        return;
    }
    const bool Steep = std::abs(A2 - A1) < std::abs(B2 - B1);
    if (!Steep) {
        // Sample columns: swap the axes so that one loop serves both.
        std::swap(A1, B1);
        std::swap(A2, B2);
    }
    const bool Backwards = B1 > B2;
    if (Backwards) {
        std::swap(A1, A2);
        std::swap(B1, B2);
    }
    if (B1 == B2) return;
    const int Slope = A2 == A1 ? 0 : SlopeOf(A2 - A1, B2 - B1);
    int Minor = A1 * 1024;
    const int Direction =
        Steep ? (Backwards ? BottomToTop : TopToBottom) : (Backwards ? RightToLeft : LeftToRight);
    const bool TurnsBack = (LastDirection_ ^ (Steep ? VerticalMask : HorizontalMask)) == Direction;
    if (TurnsBack) {
        // The end where the line meets the one before it grows by half a pixel.
        if (Backwards) {
            B2 += 32;
        } else {
            B1 -= 32;
            Minor -= Slope >> 1;
        }
    }
    int Major = (B1 + 32) >> 6;
    int MajorEnd = (B2 + 32) >> 6;
    // Unless that steps back over the last line's end.
    if (Joined && TurnsBack && !Backwards && (Steep ? LastPixel_.y() : LastPixel_.x()) == Major + 1)
        ++Major;
    if (Major == MajorEnd) return;
    const int Round = Slope > 0 ? 32 : 0;
    Minor += (((Major * 64) + Round - B1)) * Slope >> 6;
    if (Joined) {
        const auto PixelAt = [&](int AtMajor, int AtMinor) {
            return Steep ? QPoint(AtMinor, AtMajor) : QPoint(AtMajor, AtMinor);
        };
        QPoint First = PixelAt(Major, Minor >> 16);
        QPoint Last =
            PixelAt(MajorEnd - 1, int(Minor + (long long)(MajorEnd - Major - 1) * Slope) >> 16);
        if (Backwards) std::swap(First, Last);
        const bool AxisAligned = std::abs(Slope) < (1 << 14);
        if (LastPixel_.x() != NoPixel) {
            if (First == LastPixel_) {
                if (Backwards) {
                    --MajorEnd;
                } else {
                    ++Major;
                    Minor += Slope;
                }
            } else if (LastDirection_ != Direction &&
                       ((AxisAligned && LastAxisAligned_ && LastPixel_.x() != First.x() &&
                         LastPixel_.y() != First.y()) ||
                        std::abs(LastPixel_.x() - First.x()) > 1 ||
                        std::abs(LastPixel_.y() - First.y()) > 1)) {
                if (Backwards) {
                    ++MajorEnd;
                } else {
                    --Major;
                    Minor -= Slope;
                }
            } else if (LastDirection_ == Direction && std::abs(LastPixel_.x() - First.x()) <= 1 &&
                       std::abs(LastPixel_.y() - First.y()) > 1) {
                // Running on past a gap: sampled half a pixel later.
                Minor += Slope >> 1;
                const int EndMinor =
                    Backwards ? Minor >> 16
                              : int(Minor + (long long)(MajorEnd - Major - 1) * Slope) >> 16;
                (Steep ? Last.rx() : Last.ry()) = EndMinor;
            }
        }
        LastAxisAligned_ = AxisAligned;
        LastPixel_ = Last;
    }
    LastDirection_ = Direction;

    // At least one pixel, even when the first was the last line's.
    if (Unchecked) {
        if (Steep) {
            QRgb* P = Bits_ + Stride_ * Major;
            do {
                P[Minor >> 16] = Color;
                Minor += Slope;
                P += Stride_;
            } while (++Major < MajorEnd);
        } else {
            do {
                Bits_[Stride_ * (Minor >> 16) + Major] = Color;
                Minor += Slope;
            } while (++Major < MajorEnd);
        }
        return;
    }
    do {
        const QPoint P = Steep ? QPoint(Minor >> 16, Major) : QPoint(Major, Minor >> 16);
        if (Holds(Clip_, P)) Bits_[Stride_ * P.y() + P.x()] = Color;
        Minor += Slope;
    } while (++Major < MajorEnd);
}

// Where the line would end and in which direction, without drawing it.
void RasterWriter::AimAt(QPoint From, QPoint To) {
    LastPixel_ = QPoint(NoPixel, NoPixel);
    int A1, B1, A2, B2;
    if (!CutToDevice(From, To, A1, B1, A2, B2)) return;
    const bool Steep = std::abs(A2 - A1) < std::abs(B2 - B1);
    if (!Steep) {
        std::swap(A1, B1);
        std::swap(A2, B2);
    }
    const bool Backwards = B1 > B2;
    if (Backwards) {
        std::swap(A1, A2);
        std::swap(B1, B2);
    }
    if (B1 == B2) return;
    const int Slope = A2 == A1 ? 0 : SlopeOf(A2 - A1, B2 - B1);
    const int Major = (B1 + 32) >> 6;
    const int MajorEnd = (B2 + 32) >> 6;
    if (Major == MajorEnd) return;
    const int Round = Slope > 0 ? 32 : 0;
    const int Minor = A1 * 1024 + ((((Major * 64) + Round - B1)) * Slope >> 6);
    const int EndMajor = Backwards ? Major : MajorEnd - 1;
    const int EndMinor =
        Backwards ? Minor >> 16 : int(Minor + (long long)(MajorEnd - Major - 1) * Slope) >> 16;
    LastPixel_ = Steep ? QPoint(EndMinor, EndMajor) : QPoint(EndMajor, EndMinor);
    LastDirection_ =
        Steep ? (Backwards ? BottomToTop : TopToBottom) : (Backwards ? RightToLeft : LeftToRight);
    LastAxisAligned_ = std::abs(Slope) < (1 << 14);
}

void RasterWriter::Outline(const QPoint* Points, int Count, QRgb Color) {
    if (Count < 2) return;
    // The closing edge comes last, but the first joins on to it; when the
    // last corner repeats the first, the edge that leads to it.
    EndLines();
    const bool Repeated = Count > 2 && Points[Count - 1] == Points[0];
    AimAt(Points[Repeated ? Count - 2 : Count - 1], Points[0]);
    for (int I = 1; I < Count; ++I)
        Stroke(Points[I - 1], Points[I], Color, true);
    Stroke(Points[Count - 1], Points[0], Color, true);
    EndLines();
}

namespace {

// Lines side by side across their minor axis, the first Shift pixels off it,
// over the major steps Major .. MajorEnd - 1 from the minor position Minor.
struct Stripes {
    QRgb* Bits;
    qsizetype Stride;
    int Major;
    int MajorEnd;
    int Minor;
    int Slope;
    int Shift;
    QRgb Color;

    // Count lines; Known when the count is known, for tight loops.
    template <bool Flat, int Known> void Draw(int Count) const {
        if constexpr (Known != 0) Count = Known;
        int M = Minor;
        if constexpr (Flat) {
            for (int X = Major; X < MajorEnd; ++X, M += Slope) {
                QRgb* P = Bits + Stride * ((M >> 16) + Shift) + X;
                for (int K = 0; K < Count; ++K, P += Stride)
                    *P = Color;
            }
        } else {
            QRgb* Row = Bits + Stride * Major + Shift;
            for (int Y = Major; Y < MajorEnd; ++Y, M += Slope, Row += Stride) {
                QRgb* P = Row + (M >> 16);
                for (int K = 0; K < Count; ++K)
                    P[K] = Color;
            }
        }
    }
};

} // namespace

void RasterWriter::Band(QPoint From, QPoint To, int Width, QRgb Color) {
    const int Low = -(Width / 2), High = Low + Width - 1;
    const auto Near = [&](long long Value, int Min, int Max) {
        return Value >= Min && Value <= Max;
    };
    const bool Inside =
        Near((long long)std::min(From.x(), To.x()) + Low, Inner_.left(), Inner_.right()) &&
        Near((long long)std::max(From.x(), To.x()) + High, Inner_.left(), Inner_.right()) &&
        Near((long long)std::min(From.y(), To.y()) + Low, Inner_.top(), Inner_.bottom()) &&
        Near((long long)std::max(From.y(), To.y()) + High, Inner_.top(), Inner_.bottom());
    // Wholly beyond the device, as much of a chart drawn larger than its
    // bitmap is: each line is cut away and each square clipped, and the
    // direction of the last line stays.
    const auto Beyond = [&](int A, int B, int Min, int Max) {
        return (long long)std::max(A, B) + High < (long long)Min - 2 ||
               (long long)std::min(A, B) + Low > (long long)Max + 2;
    };
    if (Beyond(From.x(), To.x(), Device_.left(), Device_.right()) ||
        Beyond(From.y(), To.y(), Device_.top(), Device_.bottom())) {
        if (From != To) LastPixel_ = QPoint(NoPixel, NoPixel);
        return;
    }
    const bool Flat = std::abs(To.x() - From.x()) >= std::abs(To.y() - From.y());
    if (!Inside) {
        for (int K = Low; K <= High; ++K) {
            const QPoint Shift = Flat ? QPoint(0, K) : QPoint(K, 0);
            Line(From + Shift, To + Shift, Color);
        }
        Fill(QRect(From + QPoint(Low, Low), QSize(Width, Width)), Color);
        Fill(QRect(To + QPoint(Low, Low), QSize(Width, Width)), Color);
        return;
    }
    if (From != To) {
        // The lines differ only in their minor coordinate, but for the first,
        // which alone can meet a line turning back.
        int A1 = From.x() * 64, B1 = From.y() * 64, A2 = To.x() * 64, B2 = To.y() * 64;
        if (Flat) {
            std::swap(A1, B1);
            std::swap(A2, B2);
        }
        const bool Backwards = B1 > B2;
        if (Backwards) {
            std::swap(A1, A2);
            std::swap(B1, B2);
        }
        const int Slope = A2 == A1 ? 0 : SlopeOf(A2 - A1, B2 - B1);
        const int Round = Slope > 0 ? 32 : 0;
        const int Direction = Flat ? (Backwards ? RightToLeft : LeftToRight)
                                   : (Backwards ? BottomToTop : TopToBottom);
        const bool TurnsBack =
            (LastDirection_ ^ (Flat ? HorizontalMask : VerticalMask)) == Direction;
        // Count of the lines side by side, the first Shift pixels off, from
        // major C1 to C2 starting at minor Minor; false when they are empty.
        const auto Lines = [&](int C1, int C2, int Minor, int Shift, int Count) {
            const int Major = (C1 + 32) >> 6;
            const int MajorEnd = (C2 + 32) >> 6;
            if (Major == MajorEnd) return false;
            Minor += (((Major * 64) + Round - C1)) * Slope >> 6;
            const Stripes S{Bits_, Stride_, Major, MajorEnd, Minor, Slope, Shift, Color};
            if (Flat)
                Count == 1   ? S.Draw<true, 1>(1)
                : Count == 2 ? S.Draw<true, 2>(2)
                             : S.Draw<true, 0>(Count);
            else
                Count == 1   ? S.Draw<false, 1>(1)
                : Count == 2 ? S.Draw<false, 2>(2)
                             : S.Draw<false, 0>(Count);
            return true;
        };
        if (!TurnsBack) {
            if (Lines(B1, B2, A1 * 1024, Low, Width)) LastDirection_ = Direction;
        } else {
            const bool First = Backwards ? Lines(B1, B2 + 32, A1 * 1024, Low, 1)
                                         : Lines(B1 - 32, B2, A1 * 1024 - (Slope >> 1), Low, 1);
            if (First) {
                LastDirection_ = Direction;
                Lines(B1, B2, A1 * 1024, Low + 1, Width - 1);
            }
        }
    }
    const auto Square = [&](QPoint End) {
        QRgb* Row = Bits_ + Stride_ * (End.y() + Low) + End.x() + Low;
        if (Width == 2) {
            Row[0] = Row[1] = Row[Stride_] = Row[Stride_ + 1] = Color;
            return;
        }
        for (int Y = 0; Y < Width; ++Y, Row += Stride_)
            for (int X = 0; X < Width; ++X)
                Row[X] = Color;
    };
    Square(From);
    Square(To);
}

namespace {

// One edge of a polygon over the rows Top .. Bottom it covers, crossing row
// Top at X and moving by Delta each row.
struct Edge {
    Fixed X;
    Fixed Delta;
    int Top;
    int Bottom;
};

// The engine's scan converter: edges cut to the clip's columns become
// vertical edges on its sides, so a polygon reaching past the clip fills up
// to its border.
class EdgeList {
public:
    // Edges has room for three edges for every one added.
    EdgeList(Edge* Edges, int Top, int Bottom, int Left, int Right)
        : Edges_(Edges), Top_(Top), Bottom_(Bottom), LeftFP_(IntToFixed(Left)),
          RightFP_(IntToFixed(Right + 1)) {}

    int Size() const { return Size_; }

    // The edge from A to B, in 1/64 pixel.
    void Add(QPoint A, QPoint B) {
        if (A.y() > B.y()) std::swap(A, B);
        int ITop = std::max(Top_, int((A.y() + 32) >> 6));
        int IBottom = std::min(Bottom_, int((B.y() - 32) >> 6));
        if (ITop > IBottom) return;
        const Fixed AFP = FixedHalf + Fixed(A.x()) * 1024;
        if (B.x() == A.x()) {
            Push({std::clamp(AFP, LeftFP_, RightFP_), 0, ITop, IBottom});
            return;
        }
        const double Slope = (B.x() - A.x()) / double(B.y() - A.y());
        const Fixed SlopeFP = Fixed(Slope * double(FixedOne));
        Fixed XFP =
            AFP + FixedMultiply(SlopeFP, IntToFixed(ITop) + FixedHalf - Fixed(A.y()) * 1024);
        if (Cut(XFP, ITop, IBottom, SlopeFP, LeftFP_)) return;
        if (Cut(XFP, ITop, IBottom, SlopeFP, RightFP_)) return;
        Push({XFP, SlopeFP, ITop, IBottom});
    }

private:
    // Cuts the part of the edge beyond the side at EdgeFP off into a
    // vertical edge on that side; true when nothing is left of it.
    bool Cut(Fixed& XFP, int& ITop, int& IBottom, Fixed SlopeFP, Fixed EdgeFP) {
        const bool Right = EdgeFP == RightFP_;
        if (XFP == EdgeFP) {
            if ((SlopeFP > 0) ^ Right) return false;
            Push({EdgeFP, 0, ITop, IBottom});
            return true;
        }
        const Fixed LastFP = XFP + SlopeFP * (IBottom - ITop);
        if (LastFP == EdgeFP) {
            if ((SlopeFP < 0) ^ Right) return false;
            Push({EdgeFP, 0, ITop, IBottom});
            return true;
        }
        if ((LastFP < EdgeFP) ^ (XFP < EdgeFP)) {
            const Fixed DeltaY = Fixed(double(EdgeFP - XFP) / (double(SlopeFP) * (1. / 65536.)));
            if ((XFP < EdgeFP) ^ Right) {
                const int IHeight = FixedToInt(DeltaY + 1);
                const int IMiddle = ITop + IHeight;
                Push({EdgeFP, 0, ITop, IMiddle});
                if (IMiddle == IBottom) return true;
                XFP += SlopeFP * (IHeight + 1);
                ITop = IMiddle + 1;
            } else {
                const int IHeight = FixedToInt(DeltaY);
                const int IMiddle = ITop + IHeight;
                if (IMiddle != IBottom) {
                    Push({EdgeFP, 0, IMiddle + 1, IBottom});
                    IBottom = IMiddle;
                }
            }
            return false;
        }
        if ((XFP < EdgeFP) ^ Right) {
            Push({EdgeFP, 0, ITop, IBottom});
            return true;
        }
        return false;
    }

    void Push(const Edge& E) { Edges_[Size_++] = E; }

    Edge* Edges_;
    int Size_ = 0;
    int Top_;
    int Bottom_;
    Fixed LeftFP_;
    Fixed RightFP_;
};

} // namespace

bool RasterWriter::FillPolygon(const QPoint* Points, int Count, QRgb Color) {
    if (Count < 3) return true;
    int MinY = Points[0].y(), MaxY = MinY;
    for (int I = 0; I < Count; ++I) {
        const QPoint P = Points[I];
        if (std::abs(P.x()) > CoordinateLimit || std::abs(P.y()) > CoordinateLimit) return false;
        MinY = std::min(MinY, P.y());
        MaxY = std::max(MaxY, P.y());
    }
    if (Clip_.isEmpty()) return true;
    // Rows whose centre lies inside the polygon's height.
    const int Top = std::max(Clip_.top(), MinY);
    const int Bottom = std::min(Clip_.bottom(), MaxY - 1);
    if (Top > Bottom) return true;

    // Markers have a handful of corners and rows: their edges and crossings
    // stay on the stack.
    constexpr int FewCorners = 8, FewRows = 64, FewCrossings = 512;
    Edge NearEdges[3 * FewCorners];
    std::vector<Edge> FarEdges(Count > FewCorners ? std::size_t(3) * Count : 0);
    Edge* const Edges = Count > FewCorners ? FarEdges.data() : NearEdges;
    EdgeList List(Edges, Top, Bottom, Clip_.left(), Clip_.right());
    for (int I = 0; I < Count; ++I)
        List.Add(Points[I] * 64, Points[I + 1 < Count ? I + 1 : 0] * 64);

    // The crossings of every row, gathered edge by edge into one array in
    // the order of the rows. Ends[R] first holds how many more edges cross
    // row Top + R than the row before, then, summed up, where the row's
    // crossings start, and once they are gathered where they end.
    const int Rows = Bottom - Top + 1;
    int NearEnds[FewRows + 1];
    std::vector<int> FarEnds(Rows > FewRows ? Rows + 1 : 0);
    int* const Ends = Rows > FewRows ? FarEnds.data() : NearEnds;
    std::fill(Ends, Ends + Rows + 1, 0);
    for (int I = 0; I < List.Size(); ++I) {
        ++Ends[Edges[I].Top - Top];
        --Ends[Edges[I].Bottom - Top + 1];
    }
    long long Covering = 0, Total = 0;
    for (int R = 0; R < Rows; ++R) {
        Covering += Ends[R];
        Ends[R] = int(Total);
        Total += Covering;
    }
    // Beyond all reason: a shape of millions of corners.
    if (Total > (1 << 26)) return false;
    int NearCrossings[FewCrossings];
    std::vector<int> FarCrossings(Total > FewCrossings ? std::size_t(Total) : 0);
    int* const Crossings = Total > FewCrossings ? FarCrossings.data() : NearCrossings;
    for (int I = 0; I < List.Size(); ++I) {
        const Edge& E = Edges[I];
        Fixed X = E.X;
        for (int R = E.Top - Top; R <= E.Bottom - Top; ++R, X += E.Delta)
            Crossings[Ends[R]++] = FixedToInt(X);
    }
    // Even-odd: inside from every odd crossing to the next one. The cut
    // edges keep the crossings within the clip; the bounds make sure.
    const int Left = Clip_.left(), Right = Clip_.right() + 1;
    int* First = Crossings;
    QRgb* Row = Bits_ + Stride_ * Top;
    for (int R = 0; R < Rows; ++R, Row += Stride_) {
        int* const Last = Crossings + Ends[R];
        if (Last - First == 2) {
            // Most rows of most shapes.
            const int From = std::max(std::min(First[0], First[1]), Left);
            const int To = std::min(std::max(First[0], First[1]), Right);
            for (int X = From; X < To; ++X)
                Row[X] = Color;
        } else {
            std::sort(First, Last);
            for (int* P = First + 1; P < Last; P += 2) {
                const int To = std::min(P[0], Right);
                for (int X = std::max(P[-1], Left); X < To; ++X)
                    Row[X] = Color;
            }
        }
        First = Last;
    }
    return true;
}

// The engine's midpoint ellipse: row by row from the top and bottom towards
// the middle, each row's outline run on both sides and the fill between.
bool RasterWriter::Ellipse(const QRect& Rect, std::optional<QRgb> Outline, QRgb Inside) {
    if (Rect.isEmpty() || std::abs(Rect.left()) > CoordinateLimit ||
        std::abs(Rect.top()) > CoordinateLimit || Rect.width() > CoordinateLimit ||
        Rect.height() > CoordinateLimit)
        return false;
    const double A = double(Rect.width()) / 2;
    const double B = double(Rect.height()) / 2;
    double D = B * B - (A * A * B) + 0.25 * A * A;
    int X = 0;
    int Y = (Rect.height() + 1) / 2;
    int StartX = X;
    while (A * A * (2 * Y - 1) > 2 * B * B * (X + 1)) {
        if (D < 0) {
            D += B * B * (2 * X + 3);
            ++X;
        } else {
            D += B * B * (2 * X + 3) + A * A * (-2 * Y + 2);
            EllipseRows(Rect, StartX, Y, X - StartX + 1, Outline, Inside);
            StartX = ++X;
            --Y;
        }
    }
    EllipseRows(Rect, StartX, Y, X - StartX + 1, Outline, Inside);
    D = B * B * (X + 0.5) * (X + 0.5) + A * A * ((Y - 1) * (Y - 1) - B * B);
    const int MinY = Rect.height() & 1;
    while (Y > MinY) {
        if (D < 0) {
            D += B * B * (2 * X + 2) + A * A * (-2 * Y + 3);
            ++X;
        } else {
            D += A * A * (-2 * Y + 3);
        }
        --Y;
        EllipseRows(Rect, X, Y, 1, Outline, Inside);
    }
    return true;
}

// The run of Length outline pixels at (X, Y) from the centre, mirrored into
// the four quarters, and the fill between the runs of the upper and lower row.
void RasterWriter::EllipseRows(const QRect& Rect, int X, int Y, int Length,
                               std::optional<QRgb> Outline, QRgb Inside) {
    if (Length == 0) return;
    const int MidX = Rect.x() + (Rect.width() + 1) / 2;
    const int MidY = Rect.y() + (Rect.height() + 1) / 2;
    X += MidX;
    Y = MidY - Y;
    const int LeftX = MidX + (MidX - X) - (Length - 1) - (Rect.width() & 1);
    const int LeftLength = std::min(Length, X - LeftX);
    const int LowerY = MidY + (MidY - Y) - (Rect.height() & 1);
    if (LeftX + LeftLength < X) {
        const int FillX = LeftX + LeftLength - 1;
        const int FillLength = std::max(0, X - FillX);
        Span(FillX, FillLength, Y, Inside);
        if (Y < LowerY) Span(FillX, FillLength, LowerY, Inside);
    }
    if (!Outline) return;
    Span(LeftX, LeftLength, Y, *Outline);
    Span(X, Length, Y, *Outline);
    if (Y < LowerY) {
        Span(LeftX, LeftLength, LowerY, *Outline);
        Span(X, Length, LowerY, *Outline);
    }
}

} // namespace tessel
