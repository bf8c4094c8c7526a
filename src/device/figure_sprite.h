#pragma once

#include "render/canvas.h"

#include <QImage>
#include <QRect>
#include <QRgb>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tessel {

class RasterWriter;

// The pixels of a figure (a point marker) as the canvas writes them on a
// 32-bit image, worked out once on a small picture of its own and copied to
// every place the figure is drawn at. Away from the edges of the clip the
// canvas' arithmetic gives the same pixels, moved, at every whole-pixel
// place; away from the device it gives none. A figure's first line may start
// differently after a line that runs the other way, so there is a copy for
// each direction the line before can have (none among them).
class FigureSprite {
public:
    // None (after a shape), then RasterWriter::LineDirections in order.
    static constexpr int Entries = 5;
    static int EntryDirection(int Entry);
    // An exit that is not the same wherever the figure lies.
    static constexpr int NoExit = -1;

    // Painted[E]: the figure drawn at Origin after a line of
    // EntryDirection(E), its pen's pixels PenRgb and its brush's BrushRgb
    // on a picture of another colour; Exits[E] the direction of the last
    // line after it, OutsideExits[E] after it drawn beyond the device.
    // Extent holds every coordinate of the figure, around the origin; End is
    // the current position it leaves, if it moves it.
    FigureSprite(const std::array<QImage, Entries>& Painted, QPoint Origin, QRgb PenRgb,
                 QRgb BrushRgb, const std::array<int, Entries>& Exits,
                 const std::array<int, Entries>& OutsideExits, QRect Extent,
                 std::optional<CanvasPoint> End);

    // The current position the figure leaves, around its origin.
    const std::optional<CanvasPoint>& End() const { return End_; }

    enum class Place {
        Inside,  // well inside the clip: the copy's pixels
        Outside, // well beyond the device: no pixels
        Edge,    // drawn call by call
    };
    // Origins from (Left, Top) to (Right, Bottom); none when Left > Right
    // or Top > Bottom.
    struct Origins {
        int Left = 0, Top = 0, Right = -1, Bottom = -1;
        bool Hold(int X, int Y) const { return X >= Left && X <= Right && Y >= Top && Y <= Bottom; }
        bool Empty() const { return Left > Right || Top > Bottom; }
    };
    // Where the origins of the figure lie on a writer's image.
    struct Places {
        Origins Inside;  // the origins of Place::Inside
        Origins Near;    // those of Place::Edge are in here
        Origins Allowed; // and none beyond this is copied
        bool OutsideKnown = false;
        Place At(int X, int Y) const {
            if (Inside.Hold(X, Y)) return Place::Inside;
            if (OutsideKnown && Allowed.Hold(X, Y) && !Near.Hold(X, Y)) return Place::Outside;
            return Place::Edge;
        }
    };
    Places PlacesOn(const RasterWriter& Writer) const;

    // The copy's pixels in the colours of a pen and a brush.
    using Colours = std::array<std::vector<QRgb>, Entries>;
    Colours ColoursOf(QRgb Pen, QRgb Brush) const;
    // Writes the figure at (X, Y), a place inside, in Colours after the
    // writer's last line, and goes on from the figure's last line.
    void Stamp(RasterWriter& Writer, int X, int Y, const Colours& Colours) const;
    // Goes on from the figure's last line, inside, without writing it.
    void Pass(RasterWriter& Writer) const;
    // Goes on as the figure does where it lies outside.
    void PassOutside(RasterWriter& Writer) const;
    // Canvas::FiguresDrawnOver for the figure at each of At: those inside
    // whose pixels after any line are among the pixels the later ones
    // inside paint after every line.
    std::vector<bool> DrawnOver(const RasterWriter& Writer, std::span<const CanvasPoint> At) const;

private:
    // Touched pixels side by side in a row, their tones from First on.
    struct Run {
        int DY, DX, Length, First;
    };
    struct Entry {
        std::vector<Run> Runs;
        std::vector<bool> Pen; // each pixel's: the pen's or the brush's
        int Exit = 0, OutsideExit = NoExit;
    };
    static int EntryOf(int Direction);

    std::array<Entry, Entries> Entries_;
    QRect Bounds_; // every pixel of any entry, around the origin
    QRect Room_;   // what must lie inside the clip less its border; null when nowhere
    bool OutsideKnown_ = true;
    // The pixels painted after some line and after every line: bit per
    // pixel, row by row over Bounds_, WordsPerRow_ words a row.
    std::vector<std::uint64_t> Some_, Every_;
    int WordsPerRow_ = 0;
    std::optional<CanvasPoint> End_;
};

} // namespace tessel
