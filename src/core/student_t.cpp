/*
 * Computes Student's t distribution from the regularised incomplete beta function and finds its
 * quantile by bisection on that distribution. IncompleteBeta scales a continued fraction by a
 * front factor taken through logarithms, and StudentTDistribution halves the result into one tail.
 * StudentTQuantile has no formula of its own, so it is only as exact as the distribution.
 */
#include "student_t.h"

#include <cmath>
#include <limits>

namespace tessel {

namespace {

// The continued fraction of the incomplete beta function (modified Lentz).
Extended BetaFraction(Extended A, Extended B, Extended X) {
    constexpr Extended Tiny = 1e-4000L;
    constexpr Extended Epsilon = std::numeric_limits<Extended>::epsilon();
    const Extended QAB = A + B, QAP = A + 1, QAM = A - 1;
    Extended C = 1, D = 1 - QAB * X / QAP;
    // A zero here would turn the reciprocal below into infinity; Tiny takes its place, and
    // likewise for C and D in the loop.
    if (std::fabs(D) < Tiny) D = Tiny;
    D = 1 / D;
    Extended H = D;
    for (int M = 1; M <= 100000; ++M) {
        const Extended M2 = 2 * Extended(M);
        Extended AA = Extended(M) * (B - Extended(M)) * X / ((QAM + M2) * (A + M2));
        D = 1 + AA * D;
        if (std::fabs(D) < Tiny) D = Tiny;
        C = 1 + AA / C;
        if (std::fabs(C) < Tiny) C = Tiny;
        D = 1 / D;
        H *= D * C;
        AA = -(A + Extended(M)) * (QAB + Extended(M)) * X / ((A + M2) * (QAP + M2));
        D = 1 + AA * D;
        if (std::fabs(D) < Tiny) D = Tiny;
        C = 1 + AA / C;
        if (std::fabs(C) < Tiny) C = Tiny;
        D = 1 / D;
        const Extended Delta = D * C;
        H *= Delta;
        if (std::fabs(Delta - 1) <= Epsilon) break;
    }
    return H;
}

// The regularised incomplete beta function I_X(A, B).
Extended IncompleteBeta(Extended A, Extended B, Extended X) {
    if (X <= 0) return 0;
    if (X >= 1) return 1;
    const Extended LogFront =
        std::lgamma(A + B) - std::lgamma(A) - std::lgamma(B) + A * std::log(X) + B * std::log1p(-X);
    const Extended Front = std::exp(LogFront);
    // The fraction converges fast only below this bound; above it I_X(A, B) = 1 - I_{1-X}(B, A)
    // serves. Df 10 and T0 1 give A 5, B 0.5 and X 0.909 against a bound of 0.8, so the mirrored
    // form runs.
    if (X < (A + 1) / (A + B + 2)) return Front * BetaFraction(A, B, X) / A;
    return 1 - Front * BetaFraction(B, A, 1 - X) / B;
}

} // namespace

Extended StudentTDistribution(Extended T0, Extended Df) {
    // P(|T| > |t|) = I_{Df / (Df + t^2)}(Df / 2, 1 / 2).
    const Extended Tail = IncompleteBeta(Df / 2, 0.5L, Df / (Df + T0 * T0)) / 2;
    return T0 >= 0 ? 1 - Tail : Tail;
}

Extended StudentTQuantile(Extended P, Extended Df) {
    if (P == 0.5L) return 0;
    if (P < 0.5L) return -StudentTQuantile(1 - P, Df);
    // Bracket the quantile, then halve the bracket down to the last bit.
    Extended Low = 0, High = 1;
    while (StudentTDistribution(High, Df) < P && High < 1e300L)
        High *= 2;
    for (int I = 0; I < 20000; ++I) {
        const Extended Mid = Low + (High - Low) / 2;
        // Mid meets an end once no representable value lies between Low and High.
        if (Mid <= Low || Mid >= High) break;
        if (StudentTDistribution(Mid, Df) < P)
            Low = Mid;
        else
            High = Mid;
    }
    return Low + (High - Low) / 2;
}

} // namespace tessel
