#pragma once

#include "extended.h"

#include <cmath>

namespace tessel {

// An unevaluated sum Hi + Lo of two extended values, |Lo| at most half an
// ulp of Hi: about 128 significant bits. The accurate solver works in it so
// that neither cancellation in its sums nor the transformation of its
// coefficients back to powers of X costs digits of the extended result.
struct WideReal {
    Extended Hi = 0;
    Extended Lo = 0;

    constexpr WideReal() = default;
    constexpr WideReal(Extended Value) : Hi(Value) {} // NOLINT: a value widens exactly
    constexpr WideReal(Extended H, Extended L) : Hi(H), Lo(L) {}

    Extended Value() const { return Hi + Lo; }

    friend bool operator==(const WideReal&, const WideReal&) = default;
};

namespace wide {

// A + B exactly, as a rounded sum and its error.
inline WideReal TwoSum(Extended A, Extended B) {
    const Extended S = A + B;
    const Extended V = S - A;
    return {S, (A - (S - V)) + (B - V)};
}

inline WideReal QuickTwoSum(Extended A, Extended B) {
    const Extended S = A + B;
    return {S, B - (S - A)};
}

// Veltkamp's split of a 64-bit significand into two halves of 32 bits.
inline void Split(Extended A, Extended& High, Extended& Low) {
    constexpr Extended Factor = 4294967297.0L; // 2^32 + 1
    const Extended T = Factor * A;
    High = T - (T - A);
    Low = A - High;
}

// A * B exactly (Dekker), as a rounded product and its error.
inline WideReal TwoProduct(Extended A, Extended B) {
    const Extended P = A * B;
    Extended AH, AL, BH, BL;
    Split(A, AH, AL);
    Split(B, BH, BL);
    return {P, ((AH * BH - P) + AH * BL + AL * BH) + AL * BL};
}

} // namespace wide

inline WideReal operator+(WideReal A, WideReal B) {
    WideReal S = wide::TwoSum(A.Hi, B.Hi);
    const WideReal T = wide::TwoSum(A.Lo, B.Lo);
    S.Lo += T.Hi;
    S = wide::QuickTwoSum(S.Hi, S.Lo);
    S.Lo += T.Lo;
    return wide::QuickTwoSum(S.Hi, S.Lo);
}

inline WideReal operator-(WideReal A) {
    return {-A.Hi, -A.Lo};
}

inline WideReal operator-(WideReal A, WideReal B) {
    return A + (-B);
}

inline WideReal operator*(WideReal A, WideReal B) {
    WideReal P = wide::TwoProduct(A.Hi, B.Hi);
    P.Lo += A.Hi * B.Lo + A.Lo * B.Hi;
    return wide::QuickTwoSum(P.Hi, P.Lo);
}

inline WideReal operator/(WideReal A, WideReal B) {
    const Extended Q1 = A.Hi / B.Hi;
    WideReal R = A - B * WideReal(Q1);
    const Extended Q2 = R.Hi / B.Hi;
    R = R - B * WideReal(Q2);
    const Extended Q3 = R.Hi / B.Hi;
    return wide::QuickTwoSum(Q1, Q2) + WideReal(Q3);
}

inline WideReal& operator+=(WideReal& A, WideReal B) {
    return A = A + B;
}

inline WideReal& operator-=(WideReal& A, WideReal B) {
    return A = A - B;
}

inline WideReal Sqrt(WideReal A) {
    if (!(A.Hi > 0)) return {};
    const Extended X = std::sqrt(A.Hi);
    const WideReal R = A - wide::TwoProduct(X, X);
    return wide::QuickTwoSum(X, R.Hi / (2 * X));
}

inline WideReal Abs(WideReal A) {
    return A.Hi < 0 ? -A : A;
}

} // namespace tessel
