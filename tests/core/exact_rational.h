#pragma once

// Exact arithmetic for reference results: integers of any size and
// fractions of them, enough to solve small least-squares problems without
// rounding. A fraction is kept in lowest terms, so that its numbers grow
// only as far as its value needs. (Written for the tests: no library of the
// machine gives exact fractions.)
#include "core/extended.h"

#include <cstdint>
#include <vector>

namespace tessel::test {

class BigInt {
public:
    BigInt() = default;
    BigInt(std::int64_t Value); // NOLINT: an integer widens exactly

    bool IsZero() const { return Limbs_.empty(); }
    bool Negative() const { return Negative_; }
    // The number of bits of the magnitude.
    int BitLength() const;
    // The magnitude shifted right by Shift bits (towards zero), as an
    // unsigned value of at most 64 bits when Shift >= BitLength() - 64.
    std::uint64_t BitsFrom(int Shift) const;
    BigInt Shifted(int Left) const;
    // The magnitude shifted right by Right bits.
    BigInt ShiftedRight(int Right) const;
    // How many times 2 divides it (0 for 0).
    int TrailingZeros() const;
    // The greatest common divisor of the magnitudes (> 0 unless both are 0).
    static BigInt Gcd(BigInt A, BigInt B);
    // A / B, exactly divisible, of any signs.
    static BigInt DivideExactly(const BigInt& A, const BigInt& B);

    friend BigInt operator+(const BigInt& A, const BigInt& B);
    friend BigInt operator-(const BigInt& A, const BigInt& B);
    friend BigInt operator*(const BigInt& A, const BigInt& B);
    BigInt operator-() const;

private:
    static int CompareMagnitude(const BigInt& A, const BigInt& B);
    static BigInt AddMagnitudes(const BigInt& A, const BigInt& B);
    // |A| - |B| for |A| >= |B|.
    static BigInt SubtractMagnitudes(const BigInt& A, const BigInt& B);
    void Trim();

    std::vector<std::uint32_t> Limbs_; // least significant first
    bool Negative_ = false;
};

class Rational {
public:
    Rational() = default;
    Rational(std::int64_t Value) : Num_(Value), Den_(1) {} // NOLINT: exact
    Rational(BigInt Num, BigInt Den);
    // The exact value of a finite extended number.
    static Rational Of(Extended Value);

    bool IsZero() const { return Num_.IsZero(); }
    // The nearest extended value, to within a unit or two of its last place.
    Extended Value() const;

    friend Rational operator+(const Rational& A, const Rational& B);
    friend Rational operator-(const Rational& A, const Rational& B);
    friend Rational operator*(const Rational& A, const Rational& B);
    friend Rational operator/(const Rational& A, const Rational& B);

private:
    BigInt Num_ = 0, Den_ = 1; // Den_ > 0
};

// The exact weighted least-squares solution of y ~ sum_j c_j f_j(x):
// Design[i][j] = f_j(x_i). Coef holds the c_j, ChiSquare sum w (y - fit)^2,
// Inverse (F^T W F)^-1 (its diagonal holds the squares of the standard
// errors that the errors make, unscaled), and R2 1 - chi^2 / (sum w (y -
// ybar)^2) with ybar the weighted mean.
struct ExactFit {
    std::vector<Rational> Coef;
    Rational ChiSquare;
    std::vector<std::vector<Rational>> Inverse;
    Rational R2;
    // g^T Inverse g.
    Rational Leverage(const std::vector<Rational>& G) const;
};
ExactFit ExactWeightedFit(const std::vector<std::vector<Rational>>& Design,
                          const std::vector<Rational>& Y, const std::vector<Rational>& Weights);

// The design [1 x x^2 ... x^Order] of a polynomial.
std::vector<std::vector<Rational>> PolynomialDesign(const std::vector<Rational>& X, int Order);

} // namespace tessel::test
