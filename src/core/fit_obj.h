#pragma once

#include "extended.h"
#include "fit_statistics.h"
#include "strided_values.h"

#include <array>
#include <cstdint>

namespace tessel {

class Series;
class TProgress;

// What a fit tells besides its coefficients: its statistics, and how far the
// accurate solver's result for the same points lies from it.
struct FitReport {
    FitStatistics Statistics;
    // The accurate solver's A..F and R^2 of the same points (of the
    // transformed data's line, with A of a fit to ln Y as e^A).
    std::array<Extended, 7> AccurateCoef{};
    // AccurateCoef holds the accurate solver's result (it does not when the
    // points leave the design rank-deficient or reach the end of the range).
    bool AccurateSolved = false;
    // The normal equations gave a result not to be trusted: R^2 outside
    // 0..1, or coefficients that differ from the accurate solver's in their
    // first 6 digits. Never set for a fit by the accurate solver.
    bool Inaccurate = false;
    friend bool operator==(const FitReport&, const FitReport&) = default;
};

// The fit choices, in the order of the fit explorer's radio items.
enum FitTypes : std::int32_t {
    FitNone = 0,
    FitLinear = 1,
    FitQuad = 2,
    FitCubic = 3,
    FitForth = 4,
    FitFifth = 5,
    FitPower = 6,
    FitExponential = 7,
    FitNaturalLog = 8,
};

// Why the last RunFit gave no fit (FitOk false); the program itself only beeps.
// Overflow: the coefficients or R^2 lie beyond the extended range, so there
// is no equation to show or to draw.
enum class FitRefusal { None, Domain, TooFewPoints, ZeroDeterminant, Overflow };

// Least-squares regression engine of one series: power sums, normal
// equations solved by Cramer's rule with cofactor determinants, in extended
// precision. The order of every operation is fixed: it decides the rounding.
class TFitObj {
public:
    // Coef[0..5] are A..F, Coef[6] is R^2.
    static constexpr int R2Index = 6;
    std::array<Extended, 7> Coef{};

    Extended SumX = 0;
    Extended SumX2 = 0, SumX3 = 0, SumX4 = 0, SumX5 = 0, SumX6 = 0, SumX7 = 0, SumX8 = 0, SumX9 = 0,
             SumX10 = 0;
    Extended SumY = 0;
    Extended SumYY = 0;
    Extended SumXY = 0;
    Extended SumX2Y = 0, SumX3Y = 0, SumX4Y = 0, SumX5Y = 0;
    Extended N = 0;
    Extended Det = 0;
    std::int32_t FitType = FitNone;
    bool FitOk = false;
    bool InDomain = true;
    std::int32_t SeriesNo = 0;

    FitRefusal LastRefusal = FitRefusal::None;

    // Solve by the accurate solver (centred and scaled X, QR factorisation)
    // instead of the normal equations.
    bool Accurate = false;
    // Of the last successful fit; cleared with the coefficients.
    FitReport Report;

    // The engine always fits the series that owns it.
    explicit TFitObj(Series& Owner) : Owner_(Owner) {}
    TFitObj(const TFitObj&) = delete;
    TFitObj& operator=(const TFitObj&) = delete;

    // Progress hears of the points summed; when it asks to stop, the engine
    // and the grid are left as they were and TCancelled is thrown.
    void RunFit(TProgress* Progress = nullptr);
    // The fitted equation's value at X; sets InDomain.
    Extended YFIT(Extended X);
    // The same without touching the object: InDomain comes back in Inside.
    Extended FittedValue(Extended X, bool& Inside) const;

    void LINEAR();
    void QUAD();
    void CUBIC();
    void FORTH();
    void FIFTH();

    // Determinants of symmetric Hankel matrices of order 3..6 from their
    // distinct values h1..h(2m-1).
    static Extended MX33(Extended H1, Extended H2, Extended H3, Extended H4, Extended H5);
    static Extended MX44(const std::array<Extended, 7>& H);
    static Extended MX55(const std::array<Extended, 9>& H);
    static Extended MX66(const std::array<Extended, 11>& H);
    // Determinants of general matrices of order 3..6, given row by row.
    static Extended MX3(const std::array<Extended, 9>& M);
    static Extended MX4(const std::array<Extended, 16>& M);
    static Extended MX5(const std::array<Extended, 25>& M);
    static Extended MX6(const std::array<Extended, 36>& M);

    // S0..S10 (N, SumX, ..., SumX10) and T0..T5 (SumY, SumXY, ..., SumX5Y).
    std::array<Extended, 11> PowerSums() const;
    std::array<Extended, 6> ProductSums() const;

    void ClearCoef() {
        Coef.fill(0);
        Report = {};
    }
    void ClearSums();

private:
    // Cramer's rule for order K once det M is known; then R^2.
    template <int K>
    void SolveOrder(Extended (*General)(const std::array<Extended, (K + 1) * (K + 1)>&));
    bool DeterminantIsZero();
    void ComputeR2(int K);
    // The accurate solution of the points the fit uses, then the report.
    void SolveAccurately(const PolynomialQr& Qr, StridedValues X, StridedValues Y);
    void MakeReport(const PolynomialQr& Qr, StridedValues X, StridedValues Y);
    // Adds the points First..Last to every sum, each in point order.
    void AddUpSums(StridedValues X, StridedValues Y, std::size_t First, std::size_t Last);

    Series& Owner_;
    TQuantileMemo Quantiles_;
};

} // namespace tessel
