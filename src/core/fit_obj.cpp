#include "fit_obj.h"

#include "beep.h"
#include "fit_equations.h"
#include "numeric.h"
#include "parallel.h"
#include "series.h"

#include <cmath>
#include <functional>
#include <vector>

namespace tessel {

namespace {

bool AllFinite(const std::array<Extended, 7>& Values) {
    for (const Extended V : Values)
        if (!std::isfinite(V)) return false;
    return true;
}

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

void TFitObj::RunFit() {
    FitOk = true;
    LastRefusal = FitRefusal::None;
    if (!IsFitEquation(FitType)) return;
    const FitEquation& Equation = *FindFitEquation(FitType);

    Owner_.SortByX(SortDirection::Ascending);
    const int Count = Owner_.ValidCount;
    std::vector<Tdata>& Points = Owner_.Points;

    auto Refuse = [this](FitRefusal Why) {
        Beep();
        FitOk = false;
        LastRefusal = Why;
    };

    if (Equation.NeedsPositiveX() || Equation.NeedsPositiveY()) {
        bool AllXPositive = true, AllYPositive = true;
        for (int I = 0; I < Count; ++I) {
            if (!(Points[std::size_t(I)].X > 0.0L)) AllXPositive = false;
            if (!(Points[std::size_t(I)].Y > 0.0L)) AllYPositive = false;
        }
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

    ClearSums();
    N = Count;
    // The sums take the logarithms the equation asks for, worked out once.
    std::vector<Extended> LogX, LogY;
    const auto Logarithms = [&](std::vector<Extended>& Into, bool OfX) {
        Into.resize(std::size_t(Count));
        ForEachRange(std::size_t(Count), 65536, [&](std::size_t First, std::size_t Last) {
            for (std::size_t I = First; I < Last; ++I)
                Into[I] = std::log(OfX ? Points[I].X : Points[I].Y);
        });
    };
    if (Equation.LogX) Logarithms(LogX, true);
    if (Equation.LogY) Logarithms(LogY, false);
    constexpr std::size_t PointStride = sizeof(Tdata) / sizeof(Extended);
    if (Count > 0)
        AddUpSums(Equation.LogX ? LogX.data() : &Points[0].X, Equation.LogX ? 1 : PointStride,
                  Equation.LogY ? LogY.data() : &Points[0].Y, Equation.LogY ? 1 : PointStride,
                  std::size_t(Count));
    const std::array<Extended, 7> Before = Coef;
    ClearCoef();
    switch (Equation.SolverOrder) {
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
    if (FitOk && !AllFinite(Coef)) {
        Coef = Before;
        Refuse(FitRefusal::Overflow);
        return;
    }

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

bool TFitObj::DeterminantIsZero() {
    if (Det != 0.0L) return false;
    Beep();
    FitOk = false;
    LastRefusal = FitRefusal::ZeroDeterminant;
    return true;
}

void TFitObj::ComputeR2(int K) {
    const std::array<Extended, 6> T = ProductSums();
    const Extended TSS = SumYY - (SumY * SumY) / N;
    if (TSS == 0.0L) {
        Coef[R2Index] = 1.0L;
        Beep();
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
void TFitObj::AddUpSums(const Extended* XValues, std::size_t XStride, const Extended* YValues,
                        std::size_t YStride, std::size_t Count) {
    const auto X = [&](std::size_t I) { return XValues[I * XStride]; };
    const auto Y = [&](std::size_t I) { return YValues[I * YStride]; };
    std::vector<std::function<void()>> Tasks;
    Tasks.emplace_back([&] {
        Extended S1 = 0, S2 = 0, S3 = 0, S4 = 0;
        for (std::size_t I = 0; I < Count; ++I) {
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
        Extended S5 = 0, S6 = 0, S7 = 0;
        for (std::size_t I = 0; I < Count; ++I) {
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
        Extended S8 = 0, S9 = 0, S10 = 0;
        for (std::size_t I = 0; I < Count; ++I) {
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
        Extended T0 = 0, TT = 0, T1 = 0;
        for (std::size_t I = 0; I < Count; ++I) {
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
        Extended T2 = 0, T3 = 0;
        for (std::size_t I = 0; I < Count; ++I) {
            const Extended V = X(I), W = Y(I), P2 = V * V, P3 = P2 * V;
            T2 = T2 + W * P2;
            T3 = T3 + W * P3;
        }
        SumX2Y = T2;
        SumX3Y = T3;
    });
    Tasks.emplace_back([&] {
        Extended T4 = 0, T5 = 0;
        for (std::size_t I = 0; I < Count; ++I) {
            const Extended V = X(I), W = Y(I), P2 = V * V, P3 = P2 * V, P4 = P3 * V, P5 = P4 * V;
            T4 = T4 + W * P4;
            T5 = T5 + W * P5;
        }
        SumX4Y = T4;
        SumX5Y = T5;
    });
    RunEach(Tasks, Count >= 65536 && WorkThreads() > 1);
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
