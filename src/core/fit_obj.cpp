#include "fit_obj.h"

#include "document.h"
#include "fit_equations.h"
#include "numeric.h"
#include "parallel.h"
#include "progress_ticker.h"
#include "series.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessel {

namespace {

bool AllFinite(const std::array<Extended, 7>& Values) {
    for (const Extended V : Values)
        if (!std::isfinite(V)) return false;
    return true;
}

// Whether two values agree in their first 6 significant digits.
// Whether R^2 lies in 0..1, give or take the rounding of a perfect fit.
bool PlausibleR2(Extended R2) {
    constexpr Extended Rounding = 1e-12L;
    return R2 >= -Rounding && R2 <= 1 + Rounding;
}

bool SameSixDigits(Extended A, Extended B) {
    char TextA[64], TextB[64];
    std::snprintf(TextA, sizeof TextA, "%.5Le", A);
    std::snprintf(TextB, sizeof TextB, "%.5Le", B);
    return std::string(TextA) == TextB;
}

// The points a fit of Equation uses, transformed as it fits them: an axis
// the equation takes as it is is read straight from the points, one it takes
// the logarithm of is worked out once, on several cores, for the sums, the
// solver and the statistics.
class FitPoints {
public:
    FitPoints(const std::vector<Tdata>& Points, std::size_t Count, const FitEquation& Equation) {
        constexpr std::size_t Stride = sizeof(Tdata) / sizeof(Extended);
        static_assert(sizeof(Tdata) % sizeof(Extended) == 0);
        const Tdata* First = Points.data();
        X = StridedValues(&First->X, Count, Stride);
        Y = StridedValues(&First->Y, Count, Stride);
        if (Equation.LogX) X = Logarithms(X, LogX_);
        if (Equation.LogY) Y = Logarithms(Y, LogY_);
    }

    StridedValues X, Y;

private:
    // Left unset by the allocation, so that each page is first written by
    // the thread that fills it.
    static StridedValues Logarithms(StridedValues Values, std::unique_ptr<Extended[]>& Store) {
        Store = std::make_unique_for_overwrite<Extended[]>(Values.size());
        Extended* Logs = Store.get();
        ForEachRange(Values.size(), 65536, [&](std::size_t First, std::size_t Last) {
            for (std::size_t I = First; I < Last; ++I)
                Logs[I] = std::log(Values[I]);
        });
        return StridedValues(Logs, Values.size());
    }

    std::unique_ptr<Extended[]> LogX_, LogY_;
};

} // namespace

void TFitObj::ClearSums() {
    SumX = SumX2 = SumX3 = SumX4 = SumX5 = SumX6 = SumX7 = SumX8 = SumX9 = SumX10 = 0;
    SumY = SumYY = SumXY = SumX2Y = SumX3Y = SumX4Y = SumX5Y = 0;
    N = 0;
    Det = 0;
}

std::array<Extended, 11> TFitObj::PowerSums() const {
    return {N, SumX, SumX2, SumX3, SumX4, SumX5, SumX6, SumX7, SumX8, SumX9, SumX10};
}

std::array<Extended, 6> TFitObj::ProductSums() const {
    return {SumY, SumXY, SumX2Y, SumX3Y, SumX4Y, SumX5Y};
}

void TFitObj::RunFit(TProgress* Progress) {
    const bool FitOkBefore = FitOk;
    const FitRefusal RefusalBefore = LastRefusal;
    FitOk = true;
    LastRefusal = FitRefusal::None;
    if (!IsFitEquation(FitType)) return;
    const FitEquation& Equation = *FindFitEquation(FitType);

    Owner_.SortByX(SortDirection::Ascending);
    const int Count = Owner_.ValidCount;
    std::vector<Tdata>& Points = Owner_.Points;

    auto Refuse = [this](FitRefusal Why) {
        Owner_.Doc().Beep();
        FitOk = false;
        LastRefusal = Why;
    };

    if (Equation.NeedsPositiveX() || Equation.NeedsPositiveY()) {
        struct Signs {
            bool AllXPositive = true, AllYPositive = true;
        };
        const auto [AllXPositive, AllYPositive] = SumOfBlocks(
            std::size_t(Count),
            [&](std::size_t First, std::size_t Last) {
                Signs Part;
                for (std::size_t I = First; I < Last; ++I) {
                    if (!(Points[I].X > 0.0L)) Part.AllXPositive = false;
                    if (!(Points[I].Y > 0.0L)) Part.AllYPositive = false;
                }
                return Part;
            },
            [](Signs& All, const Signs& Part) {
                All.AllXPositive = All.AllXPositive && Part.AllXPositive;
                All.AllYPositive = All.AllYPositive && Part.AllYPositive;
            });
        if ((Equation.NeedsPositiveX() && !AllXPositive) ||
            (Equation.NeedsPositiveY() && !AllYPositive)) {
            Refuse(FitRefusal::Domain);
            return;
        }
    }
    // Every equation has at least two coefficients, so this also asks for
    // two points at least.
    if (Count < Equation.CoefficientCount) {
        Refuse(FitRefusal::TooFewPoints);
        return;
    }

    const std::array<Extended, 11> PowersBefore = PowerSums();
    const std::array<Extended, 6> ProductsBefore = ProductSums();
    const Extended SumYYBefore = SumYY, DetBefore = Det;
    TProgressTicker Ticker(Progress, std::uint64_t(Count), ProgressPointsStep);
    // The points as the fit takes them (logarithms where the equation asks).
    const FitPoints Fitted(Points, std::size_t(Count), Equation);
    const StridedValues FitX = Fitted.X, FitY = Fitted.Y;
    ClearSums();
    N = Count;
    try {
        Ticker.At(0);
        // Each sum goes on from where the last part left it, so the parts add
        // up as one pass over the points would; between them the bar moves.
        // With no bar to move the points are one part.
        const std::size_t Part = Progress == nullptr
                                     ? std::max<std::size_t>(std::size_t(Count), 1)
                                     : std::max<std::size_t>(65536, std::size_t(Count) / 8);
        for (std::size_t First = 0; First < std::size_t(Count); First += Part) {
            Ticker.At(First);
            AddUpSums(FitX, FitY, First, std::min(std::size_t(Count), First + Part));
        }
        Ticker.At(std::uint64_t(Count));
    } catch (const TCancelled&) {
        N = PowersBefore[0];
        Extended* Powers[] = {&SumX,  &SumX2, &SumX3, &SumX4, &SumX5,
                              &SumX6, &SumX7, &SumX8, &SumX9, &SumX10};
        for (std::size_t J = 0; J < 10; ++J)
            *Powers[J] = PowersBefore[J + 1];
        Extended* Products[] = {&SumY, &SumXY, &SumX2Y, &SumX3Y, &SumX4Y, &SumX5Y};
        for (std::size_t J = 0; J < 6; ++J)
            *Products[J] = ProductsBefore[J];
        SumYY = SumYYBefore;
        Det = DetBefore;
        FitOk = FitOkBefore;
        LastRefusal = RefusalBefore;
        // The points go back to what the grid holds.
        Owner_.GridToData();
        throw;
    }

    // The accurate solver's QR in wide arithmetic; the statistics and the
    // check of the normal equations need no more than the centred normal
    // equations, in a pass over the points.
    const PolynomialQr Qr = Accurate ? FitPolynomialQr(FitX, FitY, Equation.SolverOrder)
                                     : FitPolynomialCentred(FitX, FitY, Equation.SolverOrder);

    const std::array<Extended, 7> Before = Coef;
    const FitReport ReportBefore = Report;
    ClearCoef();
    // The accurate solver, when chosen, in place of the normal equations.
    constexpr int AccurateSolver = -1;
    switch (Accurate ? AccurateSolver : Equation.SolverOrder) {
    case AccurateSolver:
        SolveAccurately(Qr, FitX, FitY);
        break;
    case 2:
        QUAD();
        break;
    case 3:
        CUBIC();
        break;
    case 4:
        FORTH();
        break;
    case 5:
        FIFTH();
        break;
    default:
        LINEAR();
        break;
    }
    // Sums or determinants beyond the extended range leave coefficients that
    // are no numbers: refused as the count and domain tests refuse, so the
    // series keeps the fit, coefficients and grid it had.
    // The accurate solver's R^2 leaves 0..1 only where its coefficients do
    // not fit in the extended range (X near its ends): the same refusal.
    if (FitOk && (!AllFinite(Coef) || (Accurate && !PlausibleR2(Coef[R2Index])))) {
        Coef = Before;
        Report = ReportBefore;
        Refuse(FitRefusal::Overflow);
        return;
    }
    if (FitOk) MakeReport(Qr, FitX, FitY);

    Owner_.FitPresent = true;
    ForEachRange(std::size_t(Count), 65536, [&](std::size_t First, std::size_t Last) {
        bool Inside = true;
        for (std::size_t I = First; I < Last; ++I) {
            Tdata& P = Points[I];
            const Extended Fitted = FittedValue(P.X, Inside);
            // Near the end of the extended range a good fit can still miss it
            // at a point (an exponential rises past it): that point gets no
            // value, rather than a cell whose text is no number.
            P.YFitValid = std::isfinite(Fitted);
            P.YFit = P.YFitValid ? Fitted : 0;
        }
    });
    // As after the fitted value of the last point.
    if (Count > 0) YFIT(Points[std::size_t(Count - 1)].X);
    // Rows the fit did not use keep their X or Y but no value of another fit.
    for (std::size_t I = std::size_t(Count); I < Points.size(); ++I) {
        Points[I].YFit = 0;
        Points[I].YFitValid = false;
    }
    Owner_.DataToGrid();
}

void TFitObj::SolveAccurately(const PolynomialQr& Qr, StridedValues X, StridedValues Y) {
    if (!Qr.Determined) {
        // The design matrix is rank-deficient: its normal equations have a
        // zero determinant, refused as the described method refuses it.
        Owner_.Doc().Beep();
        FitOk = false;
        LastRefusal = FitRefusal::ZeroDeterminant;
        return;
    }
    const int K = Qr.Order;
    std::array<Extended, QrMaxTerms> Line{};
    for (int J = 0; J <= K; ++J)
        Line[std::size_t(J)] = Qr.Coef[std::size_t(J)].Value();
    const SumsOfSquares Sums = SumsOfSquaresOf(X, Y, Line, K);
    for (int J = 0; J <= K; ++J)
        Coef[std::size_t(J)] = Line[std::size_t(J)];
    if (Sums.Total.Hi == 0) {
        Coef[R2Index] = 1.0L;
        Owner_.Doc().Beep();
    } else {
        Coef[R2Index] = (WideReal(1) - Sums.Residual / Sums.Total).Value();
    }
    const FitEquation* Equation = FindFitEquation(FitType);
    if (Equation != nullptr && Equation->LogY) Coef[0] = std::exp(Coef[0]);
}

void TFitObj::MakeReport(const PolynomialQr& Qr, StridedValues X, StridedValues Y) {
    const FitEquation& Equation = *FindFitEquation(FitType);
    const int K = Equation.SolverOrder;
    std::array<Extended, QrMaxTerms> Line{};
    for (int J = 0; J <= K; ++J)
        Line[std::size_t(J)] = Coef[std::size_t(J)];
    if (Equation.LogY) Line[0] = std::log(Line[0]);
    const QrArithmetic Arithmetic = Accurate ? QrArithmetic::Wide : QrArithmetic::Extended;
    Report.Statistics = StatisticsOf(Qr, X, Y, Line, Coef[R2Index], Arithmetic, &Quantiles_);
    if (Accurate) {
        Report.AccurateCoef = Coef;
        Report.AccurateSolved = true;
        return;
    }
    if (!Qr.Determined) {
        Report.Inaccurate = !PlausibleR2(Coef[R2Index]);
        return;
    }
    // The accurate solution of the same points, compared digit by digit. A
    // term too small to change any fitted value by a digit in 10^10 of the
    // largest Y is no disagreement, whatever its digits.
    for (int J = 0; J <= K; ++J)
        Report.AccurateCoef[std::size_t(J)] = Qr.Coef[std::size_t(J)].Value();
    if (!AllFinite(Report.AccurateCoef)) {
        // Values near the end of the extended range: there is nothing to
        // compare with.
        Report.AccurateCoef = {};
        Report.Inaccurate = !PlausibleR2(Coef[R2Index]);
        return;
    }
    std::array<Extended, QrMaxTerms> AccurateLine{};
    std::copy_n(Report.AccurateCoef.begin(), QrMaxTerms, AccurateLine.begin());
    const SumsOfSquares Sums = SumsOfSquaresOf(X, Y, AccurateLine, K, Arithmetic);
    Report.AccurateCoef[R2Index] =
        Sums.Total.Hi == 0 ? 1.0L : (WideReal(1) - Sums.Residual / Sums.Total).Value();
    struct Reach {
        Extended XMax = 0, YMax = 0;
    };
    const auto [XMax, YMax] = SumOfBlocks(
        X.size(),
        [&](std::size_t First, std::size_t Last) {
            Reach Part;
            for (std::size_t I = First; I < Last; ++I) {
                Part.XMax = std::max(Part.XMax, std::fabs(X[I]));
                Part.YMax = std::max(Part.YMax, std::fabs(Y[I]));
            }
            return Part;
        },
        [](Reach& Most, const Reach& Part) {
            Most.XMax = std::max(Most.XMax, Part.XMax);
            Most.YMax = std::max(Most.YMax, Part.YMax);
        });
    bool Differs = false;
    for (int J = 0; J <= K; ++J) {
        const Extended A = Line[std::size_t(J)], B = Report.AccurateCoef[std::size_t(J)];
        const Extended Reach = std::pow(XMax, Extended(J)), Floor = YMax * 1e-10L;
        if (std::fabs(A) * Reach <= Floor && std::fabs(B) * Reach <= Floor) continue;
        if (!SameSixDigits(A, B)) Differs = true;
    }
    if (Equation.LogY) Report.AccurateCoef[0] = std::exp(Report.AccurateCoef[0]);
    Report.AccurateSolved = true;
    Report.Inaccurate = Differs || !PlausibleR2(Coef[R2Index]);
}

bool TFitObj::DeterminantIsZero() {
    if (Det != 0.0L) return false;
    Owner_.Doc().Beep();
    FitOk = false;
    LastRefusal = FitRefusal::ZeroDeterminant;
    return true;
}

void TFitObj::ComputeR2(int K) {
    const std::array<Extended, 6> T = ProductSums();
    const Extended TSS = SumYY - (SumY * SumY) / N;
    if (TSS == 0.0L) {
        Coef[R2Index] = 1.0L;
        Owner_.Doc().Beep();
        return;
    }
    Extended Explained = Coef[0] * T[0];
    for (int J = 1; J <= K; ++J)
        Explained = Explained + Coef[std::size_t(J)] * T[std::size_t(J)];
    Coef[R2Index] = (Explained - (SumY * SumY) / N) / TSS;
}

void TFitObj::LINEAR() {
    const Extended S0 = N, S1 = SumX, S2 = SumX2, T0 = SumY, T1 = SumXY;
    Det = S0 * S2 - S1 * S1;
    if (DeterminantIsZero()) return;
    Coef[0] = (T0 * S2 - S1 * T1) / Det;
    Coef[1] = (S0 * T1 - S1 * T0) / Det;
    ComputeR2(1);
    // The line was fitted to ln Y: its A is ln A of the equation.
    const FitEquation* Equation = FindFitEquation(FitType);
    if (Equation != nullptr && Equation->LogY) Coef[0] = std::exp(Coef[0]);
}

template <int K>
void TFitObj::SolveOrder(Extended (*General)(const std::array<Extended, (K + 1) * (K + 1)>&)) {
    constexpr int M = K + 1;
    const std::array<Extended, 11> S = PowerSums();
    const std::array<Extended, 6> T = ProductSums();
    for (int J = 0; J <= K; ++J) {
        std::array<Extended, M * M> Mj{};
        for (int I = 0; I < M; ++I)
            for (int C = 0; C < M; ++C)
                Mj[std::size_t(I * M + C)] = C == J ? T[std::size_t(I)] : S[std::size_t(I + C)];
        Coef[std::size_t(J)] = General(Mj) / Det;
    }
    ComputeR2(K);
}

void TFitObj::QUAD() {
    const std::array<Extended, 11> S = PowerSums();
    Det = MX33(S[0], S[1], S[2], S[3], S[4]);
    if (!DeterminantIsZero()) SolveOrder<2>(&MX3);
}

void TFitObj::CUBIC() {
    const std::array<Extended, 11> S = PowerSums();
    Det = MX44({S[0], S[1], S[2], S[3], S[4], S[5], S[6]});
    if (!DeterminantIsZero()) SolveOrder<3>(&MX4);
}

void TFitObj::FORTH() {
    const std::array<Extended, 11> S = PowerSums();
    Det = MX55({S[0], S[1], S[2], S[3], S[4], S[5], S[6], S[7], S[8]});
    if (!DeterminantIsZero()) SolveOrder<4>(&MX5);
}

void TFitObj::FIFTH() {
    Det = MX66(PowerSums());
    if (!DeterminantIsZero()) SolveOrder<5>(&MX6);
}

// Each sum runs over the points in their order, as one loop over them would
// add it up; the sums are shared among threads, each taking its own.
void TFitObj::AddUpSums(StridedValues XValues, StridedValues YValues, std::size_t First,
                        std::size_t Last) {
    const auto X = [&](std::size_t I) { return XValues[I]; };
    const auto Y = [&](std::size_t I) { return YValues[I]; };
    std::vector<std::function<void()>> Tasks;
    Tasks.emplace_back([&] {
        Extended S1 = SumX, S2 = SumX2, S3 = SumX3, S4 = SumX4;
        for (std::size_t I = First; I < Last; ++I) {
            const Extended V = X(I), P2 = V * V, P3 = P2 * V, P4 = P3 * V;
            S1 = S1 + V;
            S2 = S2 + P2;
            S3 = S3 + P3;
            S4 = S4 + P4;
        }
        SumX = S1;
        SumX2 = S2;
        SumX3 = S3;
        SumX4 = S4;
    });
    Tasks.emplace_back([&] {
        Extended S5 = SumX5, S6 = SumX6, S7 = SumX7;
        for (std::size_t I = First; I < Last; ++I) {
            const Extended V = X(I), P2 = V * V, P3 = P2 * V, P4 = P3 * V, P5 = P4 * V, P6 = P5 * V,
                           P7 = P6 * V;
            S5 = S5 + P5;
            S6 = S6 + P6;
            S7 = S7 + P7;
        }
        SumX5 = S5;
        SumX6 = S6;
        SumX7 = S7;
    });
    Tasks.emplace_back([&] {
        Extended S8 = SumX8, S9 = SumX9, S10 = SumX10;
        for (std::size_t I = First; I < Last; ++I) {
            const Extended V = X(I), P2 = V * V, P3 = P2 * V, P4 = P3 * V, P5 = P4 * V, P6 = P5 * V,
                           P7 = P6 * V, P8 = P7 * V, P9 = P8 * V, P10 = P9 * V;
            S8 = S8 + P8;
            S9 = S9 + P9;
            S10 = S10 + P10;
        }
        SumX8 = S8;
        SumX9 = S9;
        SumX10 = S10;
    });
    Tasks.emplace_back([&] {
        Extended T0 = SumY, TT = SumYY, T1 = SumXY;
        for (std::size_t I = First; I < Last; ++I) {
            const Extended V = X(I), W = Y(I);
            T0 = T0 + W;
            TT = TT + W * W;
            T1 = T1 + W * V;
        }
        SumY = T0;
        SumYY = TT;
        SumXY = T1;
    });
    Tasks.emplace_back([&] {
        Extended T2 = SumX2Y, T3 = SumX3Y;
        for (std::size_t I = First; I < Last; ++I) {
            const Extended V = X(I), W = Y(I), P2 = V * V, P3 = P2 * V;
            T2 = T2 + W * P2;
            T3 = T3 + W * P3;
        }
        SumX2Y = T2;
        SumX3Y = T3;
    });
    Tasks.emplace_back([&] {
        Extended T4 = SumX4Y, T5 = SumX5Y;
        for (std::size_t I = First; I < Last; ++I) {
            const Extended V = X(I), W = Y(I), P2 = V * V, P3 = P2 * V, P4 = P3 * V, P5 = P4 * V;
            T4 = T4 + W * P4;
            T5 = T5 + W * P5;
        }
        SumX4Y = T4;
        SumX5Y = T5;
    });
    RunEach(Tasks, Last - First >= 65536 && WorkThreads() > 1);
}

Extended TFitObj::YFIT(Extended X) {
    bool Inside = true;
    const Extended Value = FittedValue(X, Inside);
    InDomain = Inside;
    return Value;
}

Extended TFitObj::FittedValue(Extended X, bool& Inside) const {
    Inside = true;
    const Extended A = Coef[0], B = Coef[1], C = Coef[2], D = Coef[3], E = Coef[4], F = Coef[5];
    if (FitType >= FitNone && FitType <= FitFifth)
        return ((((B * X + A) + C * X * X) + D * X * X * X) + E * X * X * X * X) +
               F * X * X * X * X * X;
    if (FitType == FitPower) {
        if (X > 0) return Power(X, B) * A;
        Inside = false;
        return 0;
    }
    if (FitType == FitExponential) return std::exp(X * B) * A;
    if (X > 0) return std::log(X) * B + A;
    Inside = false;
    return 0;
}

} // namespace tessel
