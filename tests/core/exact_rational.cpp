/*
 * Exact integer and fraction arithmetic, and on top of it a weighted least-squares fit without any
 * rounding, giving reference values for tests. BigInt keeps a sign and a magnitude in 32-bit
 * limbs, lowest first; the magnitude helpers ignore signs, and the operators settle them. Rational
 * reduces itself on construction, so each operator just builds a numerator and a denominator.
 * Extended numbers enter through Rational::Of without loss, pass through the normal equations as
 * fractions, and are rounded only when Value turns a result back.
 */
#include "exact_rational.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace tessel::test {

BigInt::BigInt(std::int64_t Value) {
    Negative_ = Value < 0;
    // Negating in unsigned arithmetic also works for the smallest 64-bit integer, whose magnitude
    // 2^63 has no signed counterpart.
    std::uint64_t M = Negative_ ? std::uint64_t(0) - std::uint64_t(Value) : std::uint64_t(Value);
    while (M != 0) {
        Limbs_.push_back(std::uint32_t(M));
        M >>= 32;
    }
}

// Restores the one form each number may have: no zero limb at the top, and a zero that has no
// limbs and no minus sign. IsZero, BitLength and CompareMagnitude depend on it.
void BigInt::Trim() {
    while (!Limbs_.empty() && Limbs_.back() == 0)
        Limbs_.pop_back();
    if (Limbs_.empty()) Negative_ = false;
}

// Needs a trimmed number. For 2^32 the limbs are 0 and 1, which gives 32 + 1 = 33; zero has length
// 0.
int BigInt::BitLength() const {
    if (Limbs_.empty()) return 0;
    int Bits = int(Limbs_.size() - 1) * 32;
    for (std::uint32_t Top = Limbs_.back(); Top != 0; Top >>= 1)
        ++Bits;
    return Bits;
}

// Returns the 64 bits that start at bit Shift. Positions below 0 or past the top count as zeros,
// so a negative Shift moves a short number up: 5 with Shift -61 gives 5 * 2^61, its top bit at bit
// 63.
std::uint64_t BigInt::BitsFrom(int Shift) const {
    std::uint64_t Bits = 0;
    for (int B = 63; B >= 0; --B) {
        const int At = Shift + B;
        if (At < 0) continue;
        const std::size_t Limb = std::size_t(At / 32);
        if (Limb >= Limbs_.size()) continue;
        if ((Limbs_[Limb] >> (At % 32)) & 1U) Bits |= std::uint64_t(1) << B;
    }
    return Bits;
}

BigInt BigInt::Shifted(int Left) const {
    BigInt R;
    R.Negative_ = Negative_;
    R.Limbs_.assign(std::size_t(Left / 32), 0);
    const int Bits = Left % 32;
    std::uint32_t Carry = 0;
    for (const std::uint32_t L : Limbs_) {
        // A shift by whole limbs is handled apart, because L >> 32 on a 32-bit value would be
        // undefined.
        R.Limbs_.push_back(Bits == 0 ? L : (L << Bits) | Carry);
        Carry = Bits == 0 ? 0 : L >> (32 - Bits);
    }
    if (Carry != 0) R.Limbs_.push_back(Carry);
    R.Trim();
    return R;
}

// The sign is not carried over, which suits Gcd, where both numbers are magnitudes. Bits shifted
// out are lost.
BigInt BigInt::ShiftedRight(int Right) const {
    BigInt R;
    const std::size_t Skip = std::size_t(Right / 32);
    const int Bits = Right % 32;
    for (std::size_t I = Skip; I < Limbs_.size(); ++I) {
        std::uint64_t V = Limbs_[I] >> Bits;
        // The low bits of the next limb fill the top of this one; whatever exceeds 32 bits is cut
        // off by the cast below.
        if (Bits != 0 && I + 1 < Limbs_.size()) V |= std::uint64_t(Limbs_[I + 1]) << (32 - Bits);
        R.Limbs_.push_back(std::uint32_t(V));
    }
    R.Trim();
    return R;
}

int BigInt::TrailingZeros() const {
    for (std::size_t I = 0; I < Limbs_.size(); ++I)
        if (Limbs_[I] != 0) {
            int Zeros = int(I) * 32;
            for (std::uint32_t L = Limbs_[I]; (L & 1U) == 0; L >>= 1)
                ++Zeros;
            return Zeros;
        }
    return 0;
}

BigInt BigInt::Gcd(BigInt A, BigInt B) {
    // Stein's binary algorithm, on the magnitudes.
    A.Negative_ = B.Negative_ = false;
    // The divisor of 0 and B is B. For a zero numerator this makes Rational divide the denominator
    // by itself, so zero becomes 0/1.
    if (A.IsZero()) return B;
    if (B.IsZero()) return A;
    // The shared factors of two are set aside here and put back at the end. For 12 and 18 that is
    // one: A becomes 3, B goes 18, 9, 6, 3, 0, and 3 shifted by one gives 6.
    const int Shift = std::min(A.TrailingZeros(), B.TrailingZeros());
    A = A.ShiftedRight(A.TrailingZeros());
    while (!B.IsZero()) {
        B = B.ShiftedRight(B.TrailingZeros());
        // Both are odd here, so their difference is even and shrinks again in the next round. The
        // swap keeps the smaller in A, as SubtractMagnitudes requires.
        if (CompareMagnitude(A, B) > 0) std::swap(A, B);
        B = SubtractMagnitudes(B, A);
    }
    return A.Shifted(Shift);
}

BigInt BigInt::DivideExactly(const BigInt& A, const BigInt& B) {
    // Long division, a bit at a time.
    BigInt Q, R;
    // R is below B at the start of each round, so after doubling it and adding a bit, one
    // subtraction at most is enough and the quotient digit is 0 or 1.
    for (int Bit = A.BitLength() - 1; Bit >= 0; --Bit) {
        R = R.Shifted(1);
        if ((A.Limbs_[std::size_t(Bit / 32)] >> (Bit % 32)) & 1U) R = AddMagnitudes(R, BigInt(1));
        Q = Q.Shifted(1);
        if (CompareMagnitude(R, B) >= 0) {
            R = SubtractMagnitudes(R, B);
            Q = AddMagnitudes(Q, BigInt(1));
        }
    }
    if (!R.IsZero()) throw std::domain_error("not divisible");
    Q.Negative_ = A.Negative_ != B.Negative_;
    Q.Trim();
    return Q;
}

int BigInt::CompareMagnitude(const BigInt& A, const BigInt& B) {
    // More limbs means a larger magnitude only because both numbers are trimmed.
    if (A.Limbs_.size() != B.Limbs_.size()) return A.Limbs_.size() < B.Limbs_.size() ? -1 : 1;
    for (std::size_t I = A.Limbs_.size(); I-- > 0;)
        if (A.Limbs_[I] != B.Limbs_[I]) return A.Limbs_[I] < B.Limbs_[I] ? -1 : 1;
    return 0;
}

BigInt BigInt::AddMagnitudes(const BigInt& A, const BigInt& B) {
    BigInt R;
    const std::size_t N = std::max(A.Limbs_.size(), B.Limbs_.size());
    std::uint64_t Carry = 0;
    for (std::size_t I = 0; I < N; ++I) {
        const std::uint64_t S = Carry + (I < A.Limbs_.size() ? A.Limbs_[I] : 0) +
                                (I < B.Limbs_.size() ? B.Limbs_[I] : 0);
        R.Limbs_.push_back(std::uint32_t(S));
        Carry = S >> 32;
    }
    if (Carry != 0) R.Limbs_.push_back(std::uint32_t(Carry));
    return R;
}

// A must not be smaller in magnitude than B: a borrow left after the top limb would be dropped and
// the result wrong. Callers compare first.
BigInt BigInt::SubtractMagnitudes(const BigInt& A, const BigInt& B) {
    BigInt R;
    std::int64_t Borrow = 0;
    for (std::size_t I = 0; I < A.Limbs_.size(); ++I) {
        std::int64_t D =
            std::int64_t(A.Limbs_[I]) - (I < B.Limbs_.size() ? B.Limbs_[I] : 0) - Borrow;
        Borrow = D < 0 ? 1 : 0;
        if (D < 0) D += std::int64_t(1) << 32;
        R.Limbs_.push_back(std::uint32_t(D));
    }
    R.Trim();
    return R;
}

// Like signs add. Otherwise the smaller magnitude is taken from the larger, whose sign wins: 5 +
// -8 is -(8 - 5) = -3.
BigInt operator+(const BigInt& A, const BigInt& B) {
    BigInt R;
    if (A.Negative_ == B.Negative_) {
        R = BigInt::AddMagnitudes(A, B);
        R.Negative_ = A.Negative_;
    } else if (BigInt::CompareMagnitude(A, B) >= 0) {
        R = BigInt::SubtractMagnitudes(A, B);
        R.Negative_ = A.Negative_;
    } else {
        R = BigInt::SubtractMagnitudes(B, A);
        R.Negative_ = B.Negative_;
    }
    R.Trim();
    return R;
}

BigInt BigInt::operator-() const {
    BigInt R = *this;
    if (!R.IsZero()) R.Negative_ = !R.Negative_;
    return R;
}

BigInt operator-(const BigInt& A, const BigInt& B) {
    return A + -B;
}

BigInt operator*(const BigInt& A, const BigInt& B) {
    BigInt R;
    if (A.IsZero() || B.IsZero()) return R;
    std::vector<std::uint64_t> Acc(A.Limbs_.size() + B.Limbs_.size() + 1, 0);
    for (std::size_t I = 0; I < A.Limbs_.size(); ++I) {
        std::uint64_t Carry = 0;
        for (std::size_t J = 0; J < B.Limbs_.size(); ++J) {
            // This cannot overflow: the product of two limbs plus two more 32-bit values is at
            // most (2^32 - 1)^2 + 2 * (2^32 - 1) = 2^64 - 1.
            const std::uint64_t P =
                std::uint64_t(A.Limbs_[I]) * B.Limbs_[J] + (Acc[I + J] & 0xFFFFFFFFU) + Carry;
            Acc[I + J] = P & 0xFFFFFFFFU;
            Carry = P >> 32;
        }
        std::size_t K = I + B.Limbs_.size();
        while (Carry != 0) {
            const std::uint64_t S = Acc[K] + Carry;
            Acc[K] = S & 0xFFFFFFFFU;
            Carry = S >> 32;
            ++K;
        }
    }
    for (const std::uint64_t L : Acc)
        R.Limbs_.push_back(std::uint32_t(L));
    R.Negative_ = A.Negative_ != B.Negative_;
    R.Trim();
    return R;
}

// Keeps every fraction in lowest terms with a positive denominator: 6/-4 becomes -6/4 and then
// -3/2. Without the reduction the numbers would grow with each operation of a fit.
Rational::Rational(BigInt Num, BigInt Den) : Num_(std::move(Num)), Den_(std::move(Den)) {
    if (Den_.IsZero()) throw std::domain_error("division by zero");
    if (Den_.Negative()) {
        Num_ = -Num_;
        Den_ = -Den_;
    }
    const BigInt G = BigInt::Gcd(Num_, Den_);
    // A bit length of 1 means the divisor is 1 and there is nothing to cancel.
    if (!(G.BitLength() == 1)) {
        Num_ = BigInt::DivideExactly(Num_, G);
        Den_ = BigInt::DivideExactly(Den_, G);
    }
}

Rational Rational::Of(Extended Value) {
    if (!std::isfinite(Value)) throw std::domain_error("not a finite number");
    if (Value == 0) return Rational(0);
    int Exponent = 0;
    // The fraction lies in [0.5, 1), so multiplied by 2^64 it is a whole number with its top bit
    // set, provided the significand has no more than 64 bits.
    const Extended Fraction = std::frexp(std::fabs(Value), &Exponent);
    // 64 bits of significand.
    const auto Significand = std::uint64_t(std::ldexp(Fraction, 64));
    Exponent -= 64;
    // BigInt takes a signed 64-bit value, which the top bit would turn negative, so the upper 63
    // bits and the last bit go in separately.
    BigInt Num =
        BigInt(std::int64_t(Significand >> 1)).Shifted(1) + BigInt(std::int64_t(Significand & 1U));
    if (Value < 0) Num = -Num;
    if (Exponent >= 0) return Rational(Num.Shifted(Exponent), 1);
    return Rational(Num, BigInt(1).Shifted(-Exponent));
}

Extended Rational::Value() const {
    if (Num_.IsZero()) return 0;
    // The leading 64 bits of each, and the powers of two they stand for.
    const int NumShift = Num_.BitLength() - 64, DenShift = Den_.BitLength() - 64;
    const Extended N = Extended(Num_.BitsFrom(NumShift)), D = Extended(Den_.BitsFrom(DenShift));
    // For 3/4 the shifts are -62 and -61, N / D is 1.5, and the difference of -1 halves it to
    // 0.75. Bits below the leading 64 are dropped, so the last place of a long fraction may be
    // off.
    const Extended Q = std::ldexp(N / D, NumShift - DenShift);
    return Num_.Negative() ? -Q : Q;
}

Rational operator+(const Rational& A, const Rational& B) {
    return Rational(A.Num_ * B.Den_ + B.Num_ * A.Den_, A.Den_ * B.Den_);
}

Rational operator-(const Rational& A, const Rational& B) {
    return Rational(A.Num_ * B.Den_ - B.Num_ * A.Den_, A.Den_ * B.Den_);
}

Rational operator*(const Rational& A, const Rational& B) {
    return Rational(A.Num_ * B.Num_, A.Den_ * B.Den_);
}

// Dividing by zero gives a zero denominator, which the constructor refuses.
Rational operator/(const Rational& A, const Rational& B) {
    return Rational(A.Num_ * B.Den_, A.Den_ * B.Num_);
}

namespace {

// The inverse of a square matrix by Gauss-Jordan elimination.
std::vector<std::vector<Rational>> Inverted(std::vector<std::vector<Rational>> M) {
    const std::size_t N = M.size();
    std::vector<std::vector<Rational>> Inv(N, std::vector<Rational>(N, Rational(0)));
    for (std::size_t I = 0; I < N; ++I)
        Inv[I][I] = 1;
    for (std::size_t C = 0; C < N; ++C) {
        std::size_t Pivot = C;
        // Any nonzero pivot will do: with exact numbers there is no rounding error that a larger
        // one would reduce.
        while (Pivot < N && M[Pivot][C].IsZero())
            ++Pivot;
        if (Pivot == N) throw std::domain_error("singular");
        std::swap(M[C], M[Pivot]);
        std::swap(Inv[C], Inv[Pivot]);
        // A copy, because the loop overwrites M[C][C] while the rest of the row still has to be
        // divided by it. F below is copied for the same reason.
        const Rational P = M[C][C];
        for (std::size_t J = 0; J < N; ++J) {
            M[C][J] = M[C][J] / P;
            Inv[C][J] = Inv[C][J] / P;
        }
        for (std::size_t R = 0; R < N; ++R) {
            if (R == C || M[R][C].IsZero()) continue;
            const Rational F = M[R][C];
            for (std::size_t J = 0; J < N; ++J) {
                M[R][J] = M[R][J] - F * M[C][J];
                Inv[R][J] = Inv[R][J] - F * Inv[C][J];
            }
        }
    }
    return Inv;
}

} // namespace

// Solves the weighted normal equations. Design needs at least one row, and one row and one weight
// for each Y. For Y = 2, 4, 5, 4, 5 at X = 1..5 with unit weights, Normal is {5, 15; 15, 55} and
// Right {20, 66}, so Coef is 11/5 and 3/5, ChiSquare 12/5 and R2 3/5. Dependent columns throw from
// Inverted, and equal Y throw in the division by Total.
ExactFit ExactWeightedFit(const std::vector<std::vector<Rational>>& Design,
                          const std::vector<Rational>& Y, const std::vector<Rational>& Weights) {
    const std::size_t N = Y.size(), P = Design.front().size();
    std::vector<std::vector<Rational>> Normal(P, std::vector<Rational>(P, Rational(0)));
    std::vector<Rational> Right(P, Rational(0));
    for (std::size_t I = 0; I < N; ++I)
        for (std::size_t J = 0; J < P; ++J) {
            const Rational WF = Weights[I] * Design[I][J];
            Right[J] = Right[J] + WF * Y[I];
            for (std::size_t K = 0; K < P; ++K)
                Normal[J][K] = Normal[J][K] + WF * Design[I][K];
        }
    ExactFit Fit;
    Fit.Inverse = Inverted(Normal);
    const std::vector<std::vector<Rational>>& Inv = Fit.Inverse;
    Fit.Coef.assign(P, Rational(0));
    for (std::size_t J = 0; J < P; ++J)
        for (std::size_t K = 0; K < P; ++K)
            Fit.Coef[J] = Fit.Coef[J] + Inv[J][K] * Right[K];
    Rational SumW = 0, SumWY = 0;
    for (std::size_t I = 0; I < N; ++I) {
        Rational Fitted = 0;
        for (std::size_t J = 0; J < P; ++J)
            Fitted = Fitted + Fit.Coef[J] * Design[I][J];
        const Rational R = Y[I] - Fitted;
        Fit.ChiSquare = Fit.ChiSquare + Weights[I] * R * R;
        SumW = SumW + Weights[I];
        SumWY = SumWY + Weights[I] * Y[I];
    }
    // R2 is measured from the weighted mean, matching the weights in ChiSquare.
    const Rational Mean = SumWY / SumW;
    Rational Total = 0;
    for (std::size_t I = 0; I < N; ++I) {
        const Rational D = Y[I] - Mean;
        Total = Total + Weights[I] * D * D;
    }
    Fit.R2 = Rational(1) - Fit.ChiSquare / Total;
    return Fit;
}

// The quadratic form of G with the inverse normal matrix, where G holds the basis functions at one
// X. Times the residual variance it is the variance of the fitted value there. For a line through
// five points of unit weight it is 1/5 at their mean.
Rational ExactFit::Leverage(const std::vector<Rational>& G) const {
    Rational Sum = 0;
    for (std::size_t J = 0; J < G.size(); ++J)
        for (std::size_t K = 0; K < G.size(); ++K)
            Sum = Sum + G[J] * Inverse[J][K] * G[K];
    return Sum;
}

std::vector<std::vector<Rational>> PolynomialDesign(const std::vector<Rational>& X, int Order) {
    std::vector<std::vector<Rational>> Design;
    for (const Rational& V : X) {
        std::vector<Rational> Row{Rational(1)};
        // Each power is the previous one times V, so X = 3 with Order 2 gives the row 1, 3, 9;
        // Order 0 leaves just the constant.
        for (int J = 1; J <= Order; ++J)
            Row.push_back(Row.back() * V);
        Design.push_back(Row);
    }
    return Design;
}

} // namespace tessel::test
