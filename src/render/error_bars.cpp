#include "error_bars.h"

#include "core/parallel.h"
#include "value_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace tessel {

bool ShowsErrorBars(const Series& W) {
    if (!W.Errors().Any() || !W.Look.ShowErrorBars) return false;
    const std::int32_t Style = W.Look.Style;
    return W.Look.ShowPoints || (Style != StyleFit && Style != StyleNone);
}

namespace {

// A pixel along an axis as the points are placed (Origin + Sign x
// trunc(Offset)), in a wide integer: an end far beyond the plot stays far
// beyond it instead of failing. Nothing for a value that is no number.
std::optional<std::int64_t> WidePixel(int Origin, int Sign, int Length, Extended Value,
                                      const AxisScale& Scale) {
    Extended Offset = Extended(Length) * (Value - Scale.Base) / Scale.Span;
    if (std::isnan(Offset)) return std::nullopt;
    constexpr Extended Far = 1E12L;
    Offset = std::clamp(Offset, -Far, Far);
    return std::int64_t(Origin) + Sign * std::int64_t(Offset);
}

// Where one axis places the bars: the transform of the axis and the plot's
// pixels along it, Low the pixel of its lower end.
struct AxisPlace {
    bool Log = false;
    int Origin = 0, Sign = 1, Length = 0;
    std::int64_t Low = 0, High = 0; // the plot's first and last pixel, Low <= High
    const AxisScale* Scale = nullptr;

    std::optional<std::int64_t> Of(Extended Value) const {
        return WidePixel(Origin, Sign, Length, Log ? std::log(Value) : Value, *Scale);
    }
    bool Holds(std::int64_t Pixel) const { return Pixel >= Low && Pixel <= High; }
};

// A bar from Value - Below to Value + Above along an axis, cut at the plot:
// its first and last pixel (First <= Last) and whether each is a true end.
struct Span {
    int First = 0, Last = 0;
    bool FirstCap = false, LastCap = false;
};

std::optional<Span> BarSpan(const AxisPlace& A, Extended Value, Extended Below, Extended Above) {
    const Extended LowEnd = Value - Below, HighEnd = Value + Above;
    std::optional<std::int64_t> LowPixel, HighPixel;
    bool LowCapped = true;
    if (A.Log && !(LowEnd > 0)) {
        // Down to the axis' lower end, which is no end of the bar.
        LowPixel = A.Sign > 0 ? A.Low : A.High;
        LowCapped = false;
    } else {
        LowPixel = A.Of(LowEnd);
    }
    HighPixel = A.Of(HighEnd);
    if (!LowPixel || !HighPixel) return std::nullopt;
    std::int64_t First = *LowPixel, Last = *HighPixel;
    bool FirstCap = LowCapped, LastCap = true;
    if (First > Last) {
        std::swap(First, Last);
        std::swap(FirstCap, LastCap);
    }
    if (Last < A.Low || First > A.High) return std::nullopt;
    if (First < A.Low) {
        First = A.Low;
        FirstCap = false;
    }
    if (Last > A.High) {
        Last = A.High;
        LastCap = false;
    }
    return Span{int(First), int(Last), FirstCap, LastCap};
}

std::optional<ErrorBarPixels> BarsOfPoint(const Series& W, const AxisPlace& AX, const AxisPlace& AY,
                                          Extended X, Extended Y, std::int32_t Row) {
    if (Row <= 0) return std::nullopt;
    if ((AX.Log && !(X > 0)) || (AY.Log && !(Y > 0))) return std::nullopt;
    ErrorBarPixels Bar;
    Extended Below = 0, Above = 0;
    if (W.YErrorBar(Row, Below, Above) && (Below > 0 || Above > 0)) {
        const std::optional<std::int64_t> Column = AX.Of(X);
        if (Column && AX.Holds(*Column))
            if (const std::optional<Span> S = BarSpan(AY, Y, Below, Above)) {
                Bar.Vertical = true;
                Bar.Column = int(*Column);
                // Y grows upwards, pixels downwards: the span's first pixel
                // is the bar's top.
                Bar.Top = S->First;
                Bar.Bottom = S->Last;
                Bar.TopCap = S->FirstCap;
                Bar.BottomCap = S->LastCap;
            }
    }
    if (W.XErrorBar(Row, Below, Above) && (Below > 0 || Above > 0)) {
        const std::optional<std::int64_t> PixelRow = AY.Of(Y);
        if (PixelRow && AY.Holds(*PixelRow))
            if (const std::optional<Span> S = BarSpan(AX, X, Below, Above)) {
                Bar.Horizontal = true;
                Bar.Row = int(*PixelRow);
                Bar.Left = S->First;
                Bar.Right = S->Last;
                Bar.LeftCap = S->FirstCap;
                Bar.RightCap = S->LastCap;
            }
    }
    if (!Bar.Vertical && !Bar.Horizontal) return std::nullopt;
    return Bar;
}

struct BarHash {
    std::size_t operator()(const ErrorBarPixels& B) const {
        std::uint64_t H = 0;
        const auto Mix = [&H](std::uint64_t V) { H = (H ^ V) * 0x100000001B3ULL + (H >> 29); };
        Mix(std::uint64_t(std::uint32_t(B.Column)) << 32 | std::uint32_t(B.Top));
        Mix(std::uint64_t(std::uint32_t(B.Bottom)) << 32 | std::uint32_t(B.Row));
        Mix(std::uint64_t(std::uint32_t(B.Left)) << 32 | std::uint32_t(B.Right));
        Mix(std::uint64_t(B.Vertical) | std::uint64_t(B.TopCap) << 1 |
            std::uint64_t(B.BottomCap) << 2 | std::uint64_t(B.Horizontal) << 3 |
            std::uint64_t(B.LeftCap) << 4 | std::uint64_t(B.RightCap) << 5);
        // Every bit of the fields into the low bits, which pick the slot.
        H ^= H >> 33;
        H *= 0xFF51AFD7ED558CCDULL;
        H ^= H >> 33;
        H *= 0xC4CEB9FE1A85EC53ULL;
        H ^= H >> 33;
        return std::size_t(H);
    }
};

// Each bar once, in the order of its first appearance: the bars kept so far
// are looked up in a table of their places, open to the next free slot.
void LeaveOutRepeats(std::vector<ErrorBarPixels>& Bars) {
    if (Bars.size() < 2) return;
    std::size_t Size = 16;
    while (Size < 2 * Bars.size())
        Size *= 2;
    constexpr std::uint32_t Free = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> Slots(Size, Free);
    const BarHash Hash;
    std::size_t Kept = 0;
    for (std::size_t I = 0; I < Bars.size(); ++I) {
        const ErrorBarPixels Bar = Bars[I];
        std::size_t Slot = Hash(Bar) & (Size - 1);
        bool Seen = false;
        while (Slots[Slot] != Free) {
            if (Bars[Slots[Slot]] == Bar) {
                Seen = true;
                break;
            }
            Slot = (Slot + 1) & (Size - 1);
        }
        if (Seen) continue;
        Slots[Slot] = std::uint32_t(Kept);
        Bars[Kept++] = Bar;
    }
    Bars.resize(Kept);
}

// The points are taken in blocks of a fixed size, on several threads for a
// large series; a bar is left out when one before it in its block is the
// same, so that the bars drawn depend on the points alone.
constexpr std::size_t BlockPoints = 65536;

} // namespace

std::vector<ErrorBarPixels> ErrorBarsOf(const TGraphSettings& G, const ChartLayout& L,
                                        const Series& W, const SortedPoints& Sorted,
                                        const SeriesScales& Scales, BarThinning Thinning) {
    const AxisPlace AX{G.LogX, L.PlotLeft, 1, L.PlotWidth, L.PlotLeft, L.PlotRight(), &Scales.X};
    const AxisPlace AY{G.LogY,      L.PlotBottom, -1,       L.PlotHeight,
                       L.PlotTop(), L.PlotBottom, &Scales.Y};
    const std::size_t Blocks = (Sorted.Count + BlockPoints - 1) / BlockPoints;
    struct Block {
        std::vector<ErrorBarPixels> Bars;
        std::optional<ErrorBarPixels> Last; // before any is left out
    };
    std::vector<Block> Parts(Blocks);
    ForEachItem(Blocks, WorkThreads(), [&](std::size_t K) {
        // A value whose transform fails (a logarithm too large) is no
        // number or lies far out; the flags it raises are nobody's concern.
        const FloatGuard Guard;
        Block& Part = Parts[K];
        const std::size_t First = K * BlockPoints,
                          Last = std::min(Sorted.Count, First + BlockPoints);
        for (std::size_t I = First; I < Last; ++I)
            if (const std::optional<ErrorBarPixels> Bar =
                    BarsOfPoint(W, AX, AY, Sorted.X(I), Sorted.Y(I), Sorted.Row(I)))
                Part.Bars.push_back(*Bar);
        if (Part.Bars.empty()) return;
        Part.Last = Part.Bars.back();
        if (Thinning == BarThinning::Repeats) LeaveOutRepeats(Part.Bars);
    });
    std::size_t Count = 0;
    std::optional<ErrorBarPixels> Last;
    for (const Block& Part : Parts) {
        Count += Part.Bars.size();
        if (Part.Last) Last = Part.Last;
    }
    std::vector<ErrorBarPixels> Bars;
    if (Parts.size() == 1) {
        Bars = std::move(Parts[0].Bars);
    } else {
        Bars.reserve(Count + 1);
        for (const Block& Part : Parts)
            Bars.insert(Bars.end(), Part.Bars.begin(), Part.Bars.end());
    }
    // The last bar is drawn last, as without leaving any out, so that what
    // the series draws next starts alike.
    if (Last && !(Bars.back() == *Last)) Bars.push_back(*Last);
    return Bars;
}

void DrawErrorBars(Canvas& Surface, const ChartLayout& L, std::span<const ErrorBarPixels> Bars) {
    // A one-pixel pen leaves out the lower or right end pixel of a line: the
    // bar runs a pixel on to cover it. A wider pen's square ends cover it.
    const int Reach = L.SeriesPenWidth <= 1 ? 1 : 0;
    const int S = L.MarkerSize;
    const int Right = L.PlotRight() + Reach, Bottom = L.PlotBottom + Reach;
    for (const ErrorBarPixels& B : Bars) {
        if (B.Vertical) {
            Surface.MoveTo(B.Column, B.Top);
            Surface.LineTo(B.Column, B.Bottom + Reach);
            const int CapLeft = std::max(B.Column - S, L.PlotLeft);
            const int CapRight = std::min(B.Column + S, Right);
            const auto Cap = [&](int Y) {
                Surface.MoveTo(CapLeft, Y);
                Surface.LineTo(CapRight, Y);
            };
            if (B.TopCap) Cap(B.Top);
            if (B.BottomCap) Cap(B.Bottom);
        }
        if (B.Horizontal) {
            Surface.MoveTo(B.Left, B.Row);
            Surface.LineTo(B.Right + Reach, B.Row);
            const int CapTop = std::max(B.Row - S, L.PlotTop());
            const int CapBottom = std::min(B.Row + S, Bottom);
            const auto Cap = [&](int X) {
                Surface.MoveTo(X, CapTop);
                Surface.LineTo(X, CapBottom);
            };
            if (B.LeftCap) Cap(B.Left);
            if (B.RightCap) Cap(B.Right);
        }
    }
}

} // namespace tessel
