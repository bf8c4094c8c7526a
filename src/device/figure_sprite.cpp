/*
 * Turns small painted pictures of a marker into runs of pixels and bit masks, then replays them at
 * many places. The constructor scans the pictures, one for each preceding line direction. PlacesOn
 * works out which origins may use the copy and has to be asked before Stamp, Pass or PassOutside.
 * Those three pick the entry by the writer's present line direction and leave the writer at that
 * entry's exit, so figures must go through in drawing order. DrawnOver compares the masks to find
 * figures that later ones cover.
 */
#include "figure_sprite.h"

#include "device/raster_writer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace tessel {

namespace {

// Beyond this the canvas' fixed-point positions (1/65536 pixel in an int)
// run out; the copies stay well within it.
constexpr int PlaceLimit = 16384;

std::uint64_t Lower(std::uint64_t Bits, int Shift) {
    return Bits << Shift;
}
// The bits Lower loses off the top, for the next word: with Shift 6, bit 60 lands on bit 2 there.
// Shifting a 64-bit value by 64 is undefined, hence the separate case for 0.
std::uint64_t Upper(std::uint64_t Bits, int Shift) {
    return Shift == 0 ? 0 : Bits >> (64 - Shift);
}

} // namespace

int FigureSprite::EntryDirection(int Entry) {
    return Entry == 0 ? 0 : RasterWriter::LineDirections[Entry - 1];
}

int FigureSprite::EntryOf(int Direction) {
    for (int E = 1; E < Entries; ++E)
        if (RasterWriter::LineDirections[E - 1] == Direction) return E;
    return 0;
}

FigureSprite::FigureSprite(const std::array<QImage, Entries>& Painted, QPoint Origin, QRgb PenRgb,
                           QRgb BrushRgb, const std::array<int, Entries>& Exits,
                           const std::array<int, Entries>& OutsideExits, QRect Extent,
                           std::optional<CanvasPoint> End)
    : End_(End) {
    // 0 untouched, 1 the pen's, 2 the brush's.
    const auto Tone = [&](const QImage& Picture, int X, int Y) {
        const QRgb Pixel = Picture.pixel(X, Y);
        return Pixel == PenRgb ? 1 : Pixel == BrushRgb ? 2 : 0;
    };
    const QRect Picture = Painted[0].rect();
    for (const QImage& P : Painted)
        for (int Y = 0; Y < P.height(); ++Y)
            for (int X = 0; X < P.width(); ++X)
                if (Tone(P, X, Y) != 0) Bounds_ |= QRect(X, Y, 1, 1);
    WordsPerRow_ = Bounds_.isEmpty() ? 0 : (Bounds_.width() + 63) / 64;
    const std::size_t Words = std::size_t(WordsPerRow_) * std::max(0, Bounds_.height());
    Some_.assign(Words, 0);
    // All ones, so that the AND over the entries keeps just the common pixels; the first entry
    // also clears the unused bits at each row's end.
    Every_.assign(Words, ~std::uint64_t(0));
    for (int E = 0; E < Entries; ++E) {
        Entry& Made = Entries_[E];
        Made.Exit = Exits[E];
        Made.OutsideExit = OutsideExits[E];
        // One entry without a fixed exit rules out the outside shortcut for the whole sprite, as
        // places are judged without regard to the entry.
        if (OutsideExits[E] == NoExit) OutsideKnown_ = false;
        const QImage& P = Painted[E];
        std::vector<std::uint64_t> Bits(Words, 0);
        for (int Y = Bounds_.top(); Y <= Bounds_.bottom(); ++Y)
            for (int X = Bounds_.left(); X <= Bounds_.right(); ++X) {
                const int T = Tone(P, X, Y);
                if (T == 0) continue;
                // A pixel extends the last run if it is on the same row and directly to its right,
                // whatever its tone. A new run's First is the size of Pen before this pixel is
                // added, so it also indexes the colours ColoursOf makes.
                const bool Joins = !Made.Runs.empty() && Made.Runs.back().DY == Y - Origin.y() &&
                                   Made.Runs.back().DX + Made.Runs.back().Length == X - Origin.x();
                if (Joins)
                    ++Made.Runs.back().Length;
                else
                    Made.Runs.push_back({Y - Origin.y(), X - Origin.x(), 1, int(Made.Pen.size())});
                Made.Pen.push_back(T == 1);
                const int Column = X - Bounds_.left(), Row = Y - Bounds_.top();
                Bits[std::size_t(Row) * WordsPerRow_ + Column / 64] |= std::uint64_t(1)
                                                                       << (Column % 64);
            }
        for (std::size_t I = 0; I < Words; ++I) {
            Some_[I] |= Bits[I];
            Every_[I] &= Bits[I];
        }
    }
    Bounds_.translate(-Origin);
    // The figure's own coordinates and every pixel, with room for the line
    // ends a pixel beyond them, where the canvas looks at the clip.
    Room_ = (Bounds_ | Extent).adjusted(-2, -2, 2, 2);
    // A figure that comes near the edges of its own picture is not copied.
    if (!Picture.translated(-Origin).adjusted(1, 1, -1, -1).contains(Room_)) Room_ = QRect();
}

FigureSprite::Places FigureSprite::PlacesOn(const RasterWriter& Writer) const {
    Places P;
    const QRect& Device = Writer.Device();
    // The default Places has an empty Inside and OutsideKnown false, so At answers Edge
    // everywhere.
    if (Room_.isNull() || Device.width() > PlaceLimit || Device.height() > PlaceLimit) return P;
    P.Allowed = {-PlaceLimit, -PlaceLimit, PlaceLimit, PlaceLimit};
    const QRect Inner = Writer.Clip().adjusted(1, 1, -1, -1);
    // An origin fits when Room_ moved to it lies in Inner. With Room_ from -5 to 5 and a clip from
    // 0 to 99, Inner is 1 to 98 and the origins run from 6 to 93.
    P.Inside = {std::max(Inner.left() - Room_.left(), -PlaceLimit),
                std::max(Inner.top() - Room_.top(), -PlaceLimit),
                std::min(Inner.right() - Room_.right(), PlaceLimit),
                std::min(Inner.bottom() - Room_.bottom(), PlaceLimit)};
    const QRect Guard = Device.adjusted(-2, -2, 2, 2);
    // Origins whose moved Room_ would touch Guard: for the same Room_ and a device from 0 to 99,
    // Guard is -2 to 101 and the origins are -7 to 106.
    P.Near = {Guard.left() - Room_.right(), Guard.top() - Room_.bottom(),
              Guard.right() - Room_.left(), Guard.bottom() - Room_.top()};
    P.OutsideKnown = OutsideKnown_;
    return P;
}

FigureSprite::Colours FigureSprite::ColoursOf(QRgb Pen, QRgb Brush) const {
    Colours C;
    for (int E = 0; E < Entries; ++E)
        for (const bool OfPen : Entries_[E].Pen)
            C[E].push_back(OfPen ? Pen : Brush);
    return C;
}

void FigureSprite::Stamp(RasterWriter& Writer, int X, int Y, const Colours& Colours) const {
    const int E = EntryOf(Writer.LineDirection());
    const QRgb* Pixels = Colours[E].data();
    for (const Run& R : Entries_[E].Runs)
        Writer.CopyInside(X + R.DX, Y + R.DY, Pixels + R.First, R.Length);
    Writer.ContinueLines(Entries_[E].Exit);
}

void FigureSprite::Pass(RasterWriter& Writer) const {
    Writer.ContinueLines(Entries_[EntryOf(Writer.LineDirection())].Exit);
}

// Needs a place that At calls Outside, which it does only when no entry's OutsideExit is NoExit.
void FigureSprite::PassOutside(RasterWriter& Writer) const {
    Writer.ContinueLines(Entries_[EntryOf(Writer.LineDirection())].OutsideExit);
}

// Goes from the last figure to the first, gathering in Painted what the later ones paint. The line
// direction each figure will start from is not known here, so the test takes the widest mask,
// Some_, and the gathering the narrowest, Every_.
std::vector<bool> FigureSprite::DrawnOver(const RasterWriter& Writer,
                                          std::span<const CanvasPoint> At) const {
    std::vector<bool> Over(At.size(), false);
    const Places Where = PlacesOn(Writer);
    if (Where.Inside.Empty() || Bounds_.isEmpty()) return Over;
    // The pixels the later figures paint, a bit each, over the box of the
    // figures inside, with a spare word at the end of each row for the bits
    // shifted past it.
    Origins Box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const CanvasPoint P : At)
        if (Where.Inside.Hold(P.X, P.Y))
            Box = {std::min(Box.Left, P.X), std::min(Box.Top, P.Y), std::max(Box.Right, P.X),
                   std::max(Box.Bottom, P.Y)};
    if (Box.Empty()) return Over;
    const int Width = Box.Right - Box.Left + Bounds_.width();
    const int Height = Box.Bottom - Box.Top + Bounds_.height();
    const int Words = (Width + 63) / 64 + WordsPerRow_ + 1;
    std::vector<std::uint64_t> Painted(std::size_t(Words) * Height, 0);
    const int Rows = Bounds_.height();
    for (std::size_t I = At.size(); I-- > 0;) {
        const CanvasPoint P = At[I];
        if (!Where.Inside.Hold(P.X, P.Y)) continue;
        // Places are counted from the corner of Box by origin; the offset of Bounds_ is the same
        // for each figure and drops out. A Left of 70 gives word 1 and shift 6.
        const int Left = P.X - Box.Left;
        const int Top = P.Y - Box.Top;
        const int Shift = Left % 64;
        std::uint64_t* const First = Painted.data() + std::size_t(Top) * Words + Left / 64;
        bool Covered = true;
        for (int R = 0; R < Rows && Covered; ++R) {
            const std::uint64_t* Row = First + std::size_t(R) * Words;
            const std::uint64_t* Mask = Some_.data() + std::size_t(R) * WordsPerRow_;
            for (int K = 0; K < WordsPerRow_; ++K) {
                const std::uint64_t Low = Lower(Mask[K], Shift), High = Upper(Mask[K], Shift);
                if ((Row[K] & Low) != Low || (Row[K + 1] & High) != High) {
                    Covered = false;
                    break;
                }
            }
        }
        if (Covered) {
            // Its Every_ pixels are among the Some_ pixels just found in Painted, so adding them
            // would change nothing.
            Over[I] = true;
            continue;
        }
        for (int R = 0; R < Rows; ++R) {
            std::uint64_t* Row = First + std::size_t(R) * Words;
            const std::uint64_t* Mask = Every_.data() + std::size_t(R) * WordsPerRow_;
            for (int K = 0; K < WordsPerRow_; ++K) {
                Row[K] |= Lower(Mask[K], Shift);
                Row[K + 1] |= Upper(Mask[K], Shift);
            }
        }
    }
    return Over;
}

} // namespace tessel
