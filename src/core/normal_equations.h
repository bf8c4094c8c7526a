#pragma once

#include "extended.h"
#include "strided_values.h"

#include <array>
#include <cstddef>

namespace tessel {

// The sums of the built-in equations' normal equations over the points:
// the power sums of x up to x^10 and those of x^j y up to j = 5, each added
// up in point order as one loop over the points would add it.
struct NormalSums {
    Extended N = 0;
    Extended SumX = 0;
    Extended SumX2 = 0, SumX3 = 0, SumX4 = 0, SumX5 = 0, SumX6 = 0, SumX7 = 0, SumX8 = 0, SumX9 = 0,
             SumX10 = 0;
    Extended SumY = 0;
    Extended SumYY = 0;
    Extended SumXY = 0;
    Extended SumX2Y = 0, SumX3Y = 0, SumX4Y = 0, SumX5Y = 0;

    // Goes on with the points First..Last, each sum from where it stands
    // (the sums are shared among threads, each taking its own).
    void Add(StridedValues X, StridedValues Y, std::size_t First, std::size_t Last);

    // S0..S10 (N, SumX, ..., SumX10) and T0..T5 (SumY, SumXY, ..., SumX5Y).
    std::array<Extended, 11> PowerSums() const;
    std::array<Extended, 6> ProductSums() const;
};

// The solution of the normal equations of one order by Cramer's rule, with
// cofactor determinants, and its R^2: A..F and R^2 as TFitObj::Coef holds
// them.
struct NormalSolution {
    std::array<Extended, 7> Coef{};
    Extended Det = 0;
    // Det is exactly 0: no coefficients (all 0).
    bool ZeroDeterminant = false;
    // The total sum of squares is exactly 0: R^2 is taken as 1.
    bool ConstantY = false;
};

// Order 1 to 5; for a fit to ln Y, A is e^A of the line afterwards.
NormalSolution SolveNormalEquations(const NormalSums& Sums, int Order, bool LogY);

} // namespace tessel
