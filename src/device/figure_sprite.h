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
    Place PlaceOf(const RasterWriter& Writer, int X, int Y) const;
    // Writes the figure at (X, Y), where it lies inside, after the writer's
    // last line, and goes on from its last line.
    void Stamp(RasterWriter& Writer, int X, int Y, QRgb Pen, QRgb Brush) const;
    // Goes on from the figure's last line, inside, without writing it.
    void Pass(RasterWriter& Writer) const;
    // Goes on as the figure does where it lies outside.
    void PassOutside(RasterWriter& Writer) const;
    // Canvas::FiguresDrawnOver for the figure at each of At: those inside
    // whose pixels after any line are among the pixels the later ones
    // inside paint after every line.
    std::vector<bool> DrawnOver(const RasterWriter& Writer, std::span<const CanvasPoint> At) const;

private:
    struct Run {
        int DY, DX, Length;
        bool Pen;
    };
    struct Entry {
        std::vector<Run> Runs;
        int Exit = 0, OutsideExit = NoExit;
    };
    static int EntryOf(int Direction);
    bool Inside(const QRect& Clip, int X, int Y) const;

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
