#include "auto_axes.h"

#include "axis_numbers.h"
#include "axis_scale.h"
#include "checked_math.h"
#include "core/number_parser.h"
#include "core/numeric.h"
#include "core/range_find.h"
#include "core/series.h"
#include "error_bar_reach.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace tessel {

namespace {

constexpr int MostSteps = 10;
// Candidates tried from the finest step on before the plain range is taken.
constexpr int MostCandidates = 100;
// Quotients this close to a whole number are taken as whole: the data's own
// round values come out a hair beside it after division.
constexpr Extended WholeTolerance = 1E-9L;

// A step of Mantissas[Index] x 10^Exponent.
constexpr std::array<Extended, 4> Mantissas = {1, 2, 2.5L, 5};
// Minor divisions a step may take, finest first, each a round value: fifths
// or halves of 1, quarters or halves of 2, fifths of 2.5, fifths or halves
// of 5. The finest that keeps the grid to MostGridCells cells is taken.
constexpr std::array<std::array<std::int32_t, 2>, 4> MinorChoices = {
    {{5, 2}, {4, 2}, {5, 1}, {5, 2}}};
constexpr std::int32_t MostGridCells = 25;

std::int32_t MinorCount(int Index, std::int32_t Steps) {
    for (const std::int32_t Minor : MinorChoices[std::size_t(Index)])
        if (std::int64_t(Minor) * Steps <= MostGridCells) return Minor;
    return 1;
}

struct Step {
    int Index = 0;
    int Exponent = 0;

    // Mantissa x 10^Exponent; negative powers divide, so that 0.1 and 0.2
    // are the nearest extended values to the decimals.
    Extended Times(Extended Multiple) const {
        const Extended M = Multiple * Mantissas[std::size_t(Index)];
        if (Exponent >= 0) return M * std::pow(10.0L, Extended(Exponent));
        return M / std::pow(10.0L, Extended(-Exponent));
    }
    Extended Size() const { return Times(1); }
    void Grow() {
        if (++Index == int(Mantissas.size())) {
            Index = 0;
            ++Exponent;
        }
    }
    // The decimals its multiples need in fixed notation.
    int Decimals() const {
        const int Fraction = Mantissas[std::size_t(Index)] == 2.5L ? 1 : 0;
        return std::max(0, Fraction - Exponent);
    }
};

// The range a single value gets: a tenth of its size on either side, or
// 0 to 1 for 0.
void WidenSingleValue(Extended& Lo, Extended& Hi) {
    if (Hi > Lo) return;
    if (Lo == 0) {
        Hi = 1;
        return;
    }
    const Extended Margin = std::fabs(Lo) / 10;
    Lo -= Margin;
    Hi += Margin;
}

// Whether the axis' own format rules write every number of Choice as the
// exact value; they may lower the decimals or ask for exponent notation,
// and Choice takes what they leave.
bool NumbersAreRound(LinearAxisChoice& Choice, Extended StepSize, NumberRow Row) {
    std::int32_t Decimals = Choice.Decimals;
    std::int32_t Ticks = Choice.Ticks;
    const bool ExponentMode = Row == NumberRow::X
                                  ? XNumberFormat(Choice.Max, Choice.Min, Decimals, Ticks, false)
                                  : YNumberFormat(Choice.Max, Choice.Min, Decimals);
    if (Ticks != Choice.Ticks) return false;
    for (int I = 0; I <= Ticks; ++I) {
        // The value the axis computes for its I-th number.
        const Extended Drawn =
            Extended(I) * (Choice.Max - Choice.Min) / Extended(Ticks) + Choice.Min;
        const Extended Meant = Choice.Min + Extended(I) * StepSize;
        // The text drawn must be the multiple's own, and that must say it.
        const std::optional<std::string> Text = LinearNumberText(Drawn, Decimals, ExponentMode);
        if (!Text || Text != LinearNumberText(Meant, Decimals, ExponentMode)) return false;
        Extended Read = 0;
        if (!ParseNumber(*Text, Read) || std::fabs(Read - Meant) > StepSize * 1E-6L) return false;
    }
    Choice.Decimals = Decimals;
    return true;
}

// The first and last multiples of the step S that enclose Lo..Hi.
struct Multiples {
    Extended First, Last;
};
Multiples Enclosing(Extended Lo, Extended Hi, const Step& S) {
    const Extended Size = S.Size();
    const Extended First = std::floor(Lo / Size + WholeTolerance);
    Extended Last = std::ceil(Hi / Size - WholeTolerance);
    if (Last <= First) Last = First + 1;
    return {First, Last};
}

// The finest step that covers Lo..Hi in at most Most steps.
Step FinestStep(Extended Lo, Extended Hi, int Most) {
    Step S;
    S.Exponent = LogFloor(Log10((Hi - Lo) / Most)) - 1;
    for (int Tried = 0; Tried < MostCandidates; ++Tried, S.Grow()) {
        const Multiples M = Enclosing(Lo, Hi, S);
        if (M.Last - M.First <= Most) break;
    }
    return S;
}

// Steps wanted: exactly that many (the last bound moves up to make them), or
// as many as the range takes.
LinearAxisChoice ChoiceFor(Extended Lo, Extended Hi, const Step& S, std::optional<int> Steps) {
    Multiples M = Enclosing(Lo, Hi, S);
    if (Steps && M.Last - M.First < *Steps) M.Last = M.First + *Steps;
    LinearAxisChoice C;
    C.Min = S.Times(M.First);
    C.Max = S.Times(M.Last);
    C.Ticks = TruncToInt(M.Last - M.First);
    C.Major = C.Ticks;
    C.Minor = MinorCount(S.Index, C.Ticks);
    C.Decimals = std::min(S.Decimals(), int(DecMax));
    return C;
}

} // namespace

std::optional<LinearAxisChoice> ChooseLinearAxis(Extended Lo, Extended Hi, NumberRow Row,
                                                 std::optional<int> Steps) {
    if (Lo > Hi) std::swap(Lo, Hi);
    WidenSingleValue(Lo, Hi);
    if (!std::isfinite(Lo) || !std::isfinite(Hi) || !std::isfinite(Hi - Lo)) return std::nullopt;
    Step S = FinestStep(Lo, Hi, Steps.value_or(MostSteps));
    for (int Tried = 0; Tried < MostCandidates; ++Tried, S.Grow()) {
        LinearAxisChoice C = ChoiceFor(Lo, Hi, S, Steps);
        if (!std::isfinite(C.Min) || !std::isfinite(C.Max)) break;
        if (NumbersAreRound(C, S.Size(), Row)) return C;
    }
    // No step gives round numbers: the data's own range in one step.
    LinearAxisChoice Plain;
    Plain.Min = Lo;
    Plain.Max = Hi;
    return Plain;
}

namespace {

bool NearWhole(Extended Quotient) {
    return std::fabs(Quotient - std::round(Quotient)) <= WholeTolerance;
}

// The finest round step that numbers Min..Max as it stands in at most Most
// steps.
std::optional<RangeNumbers> RoundNumbersFor(Extended Min, Extended Max, NumberRow Row, int Most) {
    Step S = FinestStep(Min, Max, Most);
    for (int Tried = 0; Tried < MostCandidates && S.Size() <= Max - Min; ++Tried, S.Grow()) {
        if (!NearWhole(Min / S.Size()) || !NearWhole(Max / S.Size())) continue;
        LinearAxisChoice C = ChoiceFor(Min, Max, S, std::nullopt);
        C.Min = Min;
        C.Max = Max;
        if (NumbersAreRound(C, S.Size(), Row))
            return RangeNumbers{C.Ticks, C.Decimals, true, C.Major, C.Minor};
    }
    return std::nullopt;
}

// Whether the Ticks + 1 numbers of Min..Max with Decimals, as the axis'
// format rules write them, all differ; Decimals takes what the rules leave.
bool NumbersDiffer(Extended Min, Extended Max, NumberRow Row, std::int32_t Ticks,
                   std::int32_t& Decimals) {
    std::int32_t Count = Ticks;
    const bool ExponentMode = Row == NumberRow::X ? XNumberFormat(Max, Min, Decimals, Count, false)
                                                  : YNumberFormat(Max, Min, Decimals);
    std::vector<std::string> Texts;
    for (int I = 0; I <= Count; ++I) {
        const Extended Value = Extended(I) * (Max - Min) / Extended(Count) + Min;
        const std::optional<std::string> Text = LinearNumberText(Value, Decimals, ExponentMode);
        if (!Text) return false;
        Texts.push_back(*Text);
    }
    std::sort(Texts.begin(), Texts.end());
    return std::adjacent_find(Texts.begin(), Texts.end()) == Texts.end();
}

} // namespace

RangeNumbers NumbersForRange(Extended Min, Extended Max, NumberRow Row, std::int32_t Ticks) {
    if (Min > Max) std::swap(Min, Max);
    RangeNumbers Numbers;
    if (!std::isfinite(Min) || !std::isfinite(Max) || !(Max > Min)) return Numbers;
    // An axis numbered more finely now may keep as many steps.
    const int Most = std::max(MostSteps, int(Ticks));
    if (const std::optional<RangeNumbers> Round = RoundNumbersFor(Min, Max, Row, Most))
        return *Round;
    for (std::int32_t Count = std::max(Ticks, std::int32_t(1)); Count >= 1; --Count) {
        for (std::int32_t Decimals = DecMin; Decimals <= DecMax; ++Decimals) {
            std::int32_t Left = Decimals;
            Numbers = RangeNumbers{Count, Left};
            if (NumbersDiffer(Min, Max, Row, Count, Left)) {
                Numbers.Decimals = Left;
                return Numbers;
            }
            Numbers.Decimals = Left;
            // The rules cut the decimals: more of them change nothing.
            if (Left < Decimals) break;
        }
    }
    // Not even the two ends differ (exponent notation's two digits): the
    // most the axis can write.
    return Numbers;
}

LogAxisChoice ChooseLogAxis(Extended Lo, Extended Hi) {
    const int Bottom = LogFloor(Log10(Lo));
    const Extended G = Log10(Hi);
    int Top = FractionNearZero(G) ? TruncToInt(std::round(G)) : TruncToInt(std::floor(G)) + 1;
    if (Top <= Bottom) Top = Bottom + 1;
    return {Power(10, Bottom), Power(10, Top)};
}

namespace {

struct DataUse {
    bool X = false, Left = false, Right = false;
    // The smallest X above 0, for a logarithmic X axis.
    std::optional<Extended> LeastPositiveX;
    // Series drawn with bars on either side, and half the widest mean
    // spacing of their points: the room a bar at either end of X takes.
    bool BarsLeft = false, BarsRight = false;
    Extended BarMargin = 0;
};

bool HasBars(std::int32_t Style) {
    return Style == StyleBar || Style == StyleLineBar || Style == StyleBarFit;
}

DataUse UseOf(std::span<Series* const> SeriesList) {
    DataUse Use;
    for (Series* S : SeriesList) {
        if (S->ValidCount == 0) continue;
        Use.X = true;
        (S->Look.LeftAxis ? Use.Left : Use.Right) = true;
        Extended Least = 0, Most = 0;
        // The points as the drawing takes them, whether or not a working
        // copy of them is held. They are in ascending X: the ends are the
        // extremes, and the first X above 0 is found by halving, so a chart
        // of millions of points costs no pass over them.
        const SortedPoints Points = S->SortedAscending();
        if (Points.Count > 0) {
            Least = Points.X(0);
            Most = Points.X(Points.Count - 1);
            std::size_t Low = 0, High = Points.Count;
            while (Low < High) {
                const std::size_t Middle = Low + (High - Low) / 2;
                if (Points.X(Middle) > 0)
                    High = Middle;
                else
                    Low = Middle + 1;
            }
            if (Low < Points.Count && (!Use.LeastPositiveX || Points.X(Low) < *Use.LeastPositiveX))
                Use.LeastPositiveX = Points.X(Low);
        }
        if (!HasBars(S->Look.Style)) continue;
        (S->Look.LeftAxis ? Use.BarsLeft : Use.BarsRight) = true;
        if (S->ValidCount >= 2)
            Use.BarMargin = std::max(Use.BarMargin, (Most - Least) / (S->ValidCount - 1) / 2);
    }
    return Use;
}

// The drawn error bars widen the data's ranges (Found) to their ends.
void TakeErrorBars(std::span<Series* const> SeriesList, bool LogX, bool LogY, TGraphSettings& Found,
                   DataUse& Use) {
    for (Series* S : SeriesList) {
        if (S->ValidCount == 0) continue;
        const ErrorBarReach R = ErrorBarReachOf(*S, LogX, LogY);
        if (R.XLow) {
            Found.MinX = std::min(Found.MinX, *R.XLow);
            if (LogX && (!Use.LeastPositiveX || *R.XLow < *Use.LeastPositiveX))
                Use.LeastPositiveX = R.XLow;
        }
        if (R.XHigh) Found.MaxX = std::max(Found.MaxX, *R.XHigh);
        Extended& MinY = S->Look.LeftAxis ? Found.MinYL : Found.MinYR;
        Extended& MaxY = S->Look.LeftAxis ? Found.MaxYL : Found.MaxYR;
        if (R.YLow) MinY = std::min(MinY, *R.YLow);
        if (R.YHigh) MaxY = std::max(MaxY, *R.YHigh);
    }
}

void Store(const LinearAxisChoice& C, Extended& Min, Extended& Max, bool& MultiScale,
           std::int32_t& Ticks, std::int32_t& Decimals) {
    Min = C.Min;
    Max = C.Max;
    MultiScale = false;
    Ticks = C.Ticks;
    Decimals = C.Decimals;
}

void StoreGrid(const LinearAxisChoice& C, std::int32_t& Major, std::int32_t& Minor) {
    Major = C.Major;
    Minor = C.Minor;
}

// The share of an axis the data leave empty.
Extended Waste(const LinearAxisChoice& C, Extended Lo, Extended Hi) {
    const Extended Span = C.Max - C.Min;
    return Span > 0 ? 1 - (Hi - Lo) / Span : 1;
}

struct YPair {
    LinearAxisChoice Left, Right;
};

// Two Y axes on one grid: the same count of steps, the one from 4 to 10
// that leaves the least of both axes empty (the more steps on a tie).
std::optional<YPair> ChooseYPair(Extended LoL, Extended HiL, Extended LoR, Extended HiR) {
    std::optional<YPair> Best;
    Extended BestWaste = 0;
    for (int Steps = MostSteps; Steps >= 4; --Steps) {
        const std::optional<LinearAxisChoice> L = ChooseLinearAxis(LoL, HiL, NumberRow::Y, Steps);
        const std::optional<LinearAxisChoice> R = ChooseLinearAxis(LoR, HiR, NumberRow::Y, Steps);
        if (!L || !R || L->Ticks != Steps || R->Ticks != Steps) continue;
        const Extended W = Waste(*L, LoL, HiL) + Waste(*R, LoR, HiR);
        if (!Best || W < BestWaste) {
            Best = YPair{*L, *R};
            BestWaste = W;
        }
    }
    return Best;
}

// The ends a logarithmic axis takes, as its redraw repairs them.
void SetLog(Extended Lo, Extended Hi, Extended& Min, Extended& Max, bool& MultiScale) {
    if (!(Hi > 0)) Hi = 10;
    if (!(Lo > 0)) Lo = std::min(0.1L, Hi / 10);
    const LogAxisChoice C = ChooseLogAxis(Lo, Hi);
    Min = C.Min;
    Max = C.Max;
    MultiScale = false;
}

} // namespace

void AutoAxes(std::span<Series* const> SeriesList, TGraphSettings& G) {
    TGraphSettings Found = G;
    FindAllRanges(SeriesList, Found);
    DataUse Use = UseOf(SeriesList);
    TakeErrorBars(SeriesList, G.LogX, G.LogY, Found, Use);
    if (Use.X) {
        if (G.LogX) {
            SetLog(Use.LeastPositiveX.value_or(0), Found.MaxX, G.MinX, G.MaxX, G.MultiScaleX);
        } else if (const std::optional<LinearAxisChoice> C = ChooseLinearAxis(
                       Found.MinX - Use.BarMargin, Found.MaxX + Use.BarMargin, NumberRow::X)) {
            Store(*C, G.MinX, G.MaxX, G.MultiScaleX, G.XTicks, G.XDec);
            StoreGrid(*C, G.XMajor, G.XMinor);
        }
    }
    if (G.LogY) {
        if (Use.Left) SetLog(Found.MinYL, Found.MaxYL, G.MinYL, G.MaxYL, G.MultiScaleYL);
        if (Use.Right) SetLog(Found.MinYR, Found.MaxYR, G.MinYR, G.MaxYR, G.MultiScaleYR);
        return;
    }
    // Bars stand on the bottom of the plot: their axis starts at 0 at most.
    if (Use.BarsLeft && Found.MinYL > 0) Found.MinYL = 0;
    if (Use.BarsRight && Found.MinYR > 0) Found.MinYR = 0;
    // Both Y axes share the grid, so their numbers stand on the same lines.
    if (Use.Left && Use.Right) {
        if (const std::optional<YPair> P =
                ChooseYPair(Found.MinYL, Found.MaxYL, Found.MinYR, Found.MaxYR)) {
            Store(P->Left, G.MinYL, G.MaxYL, G.MultiScaleYL, G.YLTicks, G.YLDec);
            Store(P->Right, G.MinYR, G.MaxYR, G.MultiScaleYR, G.YRTicks, G.YRDec);
            StoreGrid(P->Left, G.YMajor, G.YMinor);
            return;
        }
    }
    if (Use.Left) {
        if (const std::optional<LinearAxisChoice> C =
                ChooseLinearAxis(Found.MinYL, Found.MaxYL, NumberRow::Y)) {
            Store(*C, G.MinYL, G.MaxYL, G.MultiScaleYL, G.YLTicks, G.YLDec);
            StoreGrid(*C, G.YMajor, G.YMinor);
        }
    }
    if (Use.Right) {
        if (const std::optional<LinearAxisChoice> C =
                ChooseLinearAxis(Found.MinYR, Found.MaxYR, NumberRow::Y)) {
            Store(*C, G.MinYR, G.MaxYR, G.MultiScaleYR, G.YRTicks, G.YRDec);
            if (!Use.Left) StoreGrid(*C, G.YMajor, G.YMinor);
        }
    }
}

} // namespace tessel
