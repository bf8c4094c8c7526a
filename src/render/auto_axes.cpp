#include "auto_axes.h"

#include "axis_numbers.h"
#include "axis_scale.h"
#include "checked_math.h"
#include "core/number_parser.h"
#include "core/numeric.h"
#include "core/range_find.h"
#include "core/series.h"

#include <array>
#include <cmath>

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
// Minor divisions per step: halves of 1, 2 and 2.5, fifths of 5.
constexpr std::array<std::int32_t, 4> MinorCounts = {2, 2, 5, 5};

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
    C.Ticks = ClampToInt(std::int64_t(M.Last - M.First));
    C.Major = C.Ticks;
    C.Minor = MinorCounts[std::size_t(S.Index)];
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
};

DataUse UseOf(std::span<Series* const> SeriesList) {
    DataUse Use;
    for (const Series* S : SeriesList) {
        if (S->ValidCount == 0) continue;
        Use.X = true;
        (S->LeftAxis ? Use.Left : Use.Right) = true;
        for (std::int32_t I = 0; I < S->ValidCount && std::size_t(I) < S->Points.size(); ++I) {
            const Extended X = S->Points[std::size_t(I)].X;
            if (X > 0 && (!Use.LeastPositiveX || X < *Use.LeastPositiveX)) Use.LeastPositiveX = X;
        }
    }
    return Use;
}

void SetLinear(Extended Lo, Extended Hi, NumberRow Row, std::optional<int> Steps, Extended& Min,
               Extended& Max, bool& MultiScale, std::int32_t& Ticks, std::int32_t& Decimals,
               std::int32_t* Major, std::int32_t* Minor) {
    const std::optional<LinearAxisChoice> C = ChooseLinearAxis(Lo, Hi, Row, Steps);
    if (!C) return;
    Min = C->Min;
    Max = C->Max;
    MultiScale = false;
    Ticks = C->Ticks;
    Decimals = C->Decimals;
    if (Major) *Major = C->Major;
    if (Minor) *Minor = C->Minor;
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
    const DataUse Use = UseOf(SeriesList);
    if (Use.X) {
        if (G.LogX)
            SetLog(Use.LeastPositiveX.value_or(0), Found.MaxX, G.MinX, G.MaxX, G.MultiScaleX);
        else
            SetLinear(Found.MinX, Found.MaxX, NumberRow::X, std::nullopt, G.MinX, G.MaxX,
                      G.MultiScaleX, G.XTicks, G.XDec, &G.XMajor, &G.XMinor);
    }
    if (G.LogY) {
        if (Use.Left) SetLog(Found.MinYL, Found.MaxYL, G.MinYL, G.MaxYL, G.MultiScaleYL);
        if (Use.Right) SetLog(Found.MinYR, Found.MaxYR, G.MinYR, G.MaxYR, G.MultiScaleYR);
        return;
    }
    // Both Y axes share the grid: the left one sets it, and the right one
    // takes as many steps, so that its numbers stand on the same lines.
    if (Use.Left)
        SetLinear(Found.MinYL, Found.MaxYL, NumberRow::Y, std::nullopt, G.MinYL, G.MaxYL,
                  G.MultiScaleYL, G.YLTicks, G.YLDec, &G.YMajor, &G.YMinor);
    if (Use.Right) {
        const std::optional<int> Steps =
            Use.Left && !G.MultiScaleYL ? std::optional<int>(G.YLTicks) : std::nullopt;
        SetLinear(Found.MinYR, Found.MaxYR, NumberRow::Y, Steps, G.MinYR, G.MaxYR, G.MultiScaleYR,
                  G.YRTicks, G.YRDec, Use.Left ? nullptr : &G.YMajor,
                  Use.Left ? nullptr : &G.YMinor);
    }
}

} // namespace tessel
