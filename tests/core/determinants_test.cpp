/*
 * Checks the determinant routines of TFitObj in two ways: bit for bit against expansions written
 * out here, and by value against Gaussian elimination. The random matrices and Hankel sequences
 * come from generators with fixed seeds, so a failing trial can be repeated. The reference
 * expansions must keep the same order of operations as the routines they are compared with, since
 * a regrouping that is equal in algebra can round differently and break the comparison.
 */
#include "core/fit_obj.h"
#include "test_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace tessel {
namespace {

using Matrix = std::vector<std::vector<Extended>>;

// The expansions written out once more, recursively: general matrices down
// the first column (order 3 along its first row), Hankel matrices along the
// first row with the middle minors transposed from order 5 on.
Extended RefGeneral(const Matrix& M) {
    // M must be square and of order 3 or more: the recursion ends at order 3, and smaller orders
    // have no case of their own.
    const std::size_t N = M.size();
    if (N == 3)
        return M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) -
               M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
               M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
    Extended Sum = 0;
    for (std::size_t R = 0; R < N; ++R) {
        Matrix Minor;
        // The minor drops row R and the first column. For order 4 and R = 1 it keeps rows 0, 2 and
        // 3 and columns 1 to 3.
        for (std::size_t I = 0; I < N; ++I)
            if (I != R) Minor.emplace_back(M[I].begin() + 1, M[I].end());
        const Extended Term = M[R][0] * RefGeneral(Minor);
        // The first term is taken as it is, because 0 + Term would turn a negative zero into a
        // positive one and change its bits. After it, odd rows are subtracted and even rows added.
        Sum = R == 0 ? Term : (R % 2 == 1 ? Sum - Term : Sum + Term);
    }
    return Sum;
}

// Element (R, C) of the matrix is H[R + C], so order N needs 2N - 1 values. A longer H does no
// harm: the tests pass 11 values for order 3, which reads the first five.
Extended RefHankel(const std::vector<Extended>& H, std::size_t Order) {
    if (Order == 3)
        return H[0] * (H[2] * H[4] - H[3] * H[3]) - H[1] * (H[1] * H[4] - H[2] * H[3]) +
               H[2] * (H[1] * H[3] - H[2] * H[2]);
    Extended Sum = 0;
    for (std::size_t J = 0; J < Order; ++J) {
        Extended Minor;
        if (J == 0) {
            // Without row 0 and column 0 the matrix is still a Hankel matrix, now starting at
            // H[2].
            Minor = RefHankel({H.begin() + 2, H.end()}, Order - 1);
        } else if (J == Order - 1) {
            // Without row 0 and the last column it starts at H[1].
            Minor = RefHankel({H.begin() + 1, H.end() - 1}, Order - 1);
        } else {
            // Dropping a middle column breaks the Hankel pattern, so the minor is built in full.
            // For order 4 and J = 1 its first row is H[1], H[3], H[4].
            Matrix Sub(Order - 1, std::vector<Extended>(Order - 1));
            for (std::size_t R = 1; R < Order; ++R) {
                std::size_t KC = 0;
                for (std::size_t C = 0; C < Order; ++C) {
                    if (C == J) continue;
                    // Transposing keeps the determinant, but RefGeneral then expands along what
                    // was the minor's first row, which changes the order of the roundings.
                    if (Order >= 5)
                        Sub[KC][R - 1] = H[R + C];
                    else
                        Sub[R - 1][KC] = H[R + C];
                    ++KC;
                }
            }
            Minor = RefGeneral(Sub);
        }
        const Extended Term = H[J] * Minor;
        Sum = J == 0 ? Term : (J % 2 == 1 ? Sum - Term : Sum + Term);
    }
    return Sum;
}

// Stores M row by row. K must equal the number of elements, 9 for order 3, as the loop does not
// check it.
template <std::size_t K> std::array<Extended, K> Flat(const Matrix& M) {
    std::array<Extended, K> A{};
    std::size_t I = 0;
    for (const auto& Row : M)
        for (Extended V : Row)
            A[I++] = V;
    return A;
}

Matrix RandomMatrix(std::mt19937_64& Rng, std::size_t N) {
    std::uniform_real_distribution<double> D(-10, 10);
    Matrix M(N, std::vector<Extended>(N));
    for (auto& Row : M)
        for (Extended& V : Row)
            V = Extended(D(Rng)) / 3; // not exact in binary: every rounding shows
    return M;
}

std::vector<Extended> RandomHankel(std::mt19937_64& Rng, std::size_t Count) {
    std::uniform_real_distribution<double> D(0.5, 3);
    std::vector<Extended> H(Count);
    Extended Scale = 1;
    for (Extended& V : H) {
        // The values are positive, and the scale reaches 2.3 to the 10th, about 4143, at the
        // eleventh, so the products differ widely in size.
        V = Extended(D(Rng)) * Scale / 7;
        Scale *= 2.3L;
    }
    return H;
}

// Gaussian elimination with partial pivoting, for values only.
Extended Eliminated(Matrix M) {
    // M is the function's own copy and is reduced in place. It must not be singular, because the
    // pivots are divided by.
    const std::size_t N = M.size();
    Extended Det = 1;
    for (std::size_t C = 0; C < N; ++C) {
        std::size_t P = C;
        for (std::size_t R = C + 1; R < N; ++R)
            if (std::fabs(M[R][C]) > std::fabs(M[P][C])) P = R;
        if (P != C) {
            std::swap(M[P], M[C]);
            // Exchanging two rows changes the sign of the determinant.
            Det = -Det;
        }
        Det *= M[C][C];
        for (std::size_t R = C + 1; R < N; ++R) {
            // F is computed before the loop, whose first step, K = C, overwrites M[R][C].
            const Extended F = M[R][C] / M[C][C];
            for (std::size_t K = C; K < N; ++K)
                M[R][K] -= F * M[C][K];
        }
    }
    return Det;
}

Matrix HankelMatrix(const std::vector<Extended>& H, std::size_t Order) {
    Matrix M(Order, std::vector<Extended>(Order));
    for (std::size_t R = 0; R < Order; ++R)
        for (std::size_t C = 0; C < Order; ++C)
            M[R][C] = H[R + C];
    return M;
}

TEST(Determinants, GeneralRoutinesExpandAsWrittenBitForBit) {
    std::mt19937_64 Rng(1);
    for (int Trial = 0; Trial < 50; ++Trial) {
        const Matrix M3 = RandomMatrix(Rng, 3), M4 = RandomMatrix(Rng, 4),
                     M5 = RandomMatrix(Rng, 5), M6 = RandomMatrix(Rng, 6);
        EXPECT_EQ(test::Bits(TFitObj::MX3(Flat<9>(M3))), test::Bits(RefGeneral(M3)));
        EXPECT_EQ(test::Bits(TFitObj::MX4(Flat<16>(M4))), test::Bits(RefGeneral(M4)));
        EXPECT_EQ(test::Bits(TFitObj::MX5(Flat<25>(M5))), test::Bits(RefGeneral(M5)));
        EXPECT_EQ(test::Bits(TFitObj::MX6(Flat<36>(M6))), test::Bits(RefGeneral(M6)));
    }
}

TEST(Determinants, HankelRoutinesExpandAsWrittenBitForBit) {
    std::mt19937_64 Rng(2);
    int OrientationMattered = 0;
    for (int Trial = 0; Trial < 50; ++Trial) {
        const auto H = RandomHankel(Rng, 11);
        EXPECT_EQ(test::Bits(TFitObj::MX33(H[0], H[1], H[2], H[3], H[4])),
                  test::Bits(RefHankel(H, 3)));
        // Orders 4, 5 and 6 take their 2N - 1 values as arrays of 7, 9 and 11.
        std::array<Extended, 7> H7{};
        std::array<Extended, 9> H9{};
        std::array<Extended, 11> H11{};
        std::copy_n(H.begin(), 7, H7.begin());
        std::copy_n(H.begin(), 9, H9.begin());
        std::copy_n(H.begin(), 11, H11.begin());
        EXPECT_EQ(test::Bits(TFitObj::MX44(H7)), test::Bits(RefHankel(H, 4)));
        EXPECT_EQ(test::Bits(TFitObj::MX55(H9)), test::Bits(RefHankel(H, 5)));
        EXPECT_EQ(test::Bits(TFitObj::MX66(H11)), test::Bits(RefHankel(H, 6)));
        // The transposed minors of order 5 round differently from plain ones
        // on these values, so the comparison above does tell them apart.
        Matrix Minor(4, std::vector<Extended>(4)), Transposed = Minor;
        // Builds the order 5 minor without row 0 and column 2, once plain and once transposed.
        for (std::size_t R = 1; R < 5; ++R)
            for (std::size_t C = 0, KC = 0; C < 5; ++C)
                if (C != 2) {
                    Minor[R - 1][KC] = Transposed[KC][R - 1] = H[R + C];
                    ++KC;
                }
        if (test::Bits(RefGeneral(Minor)) != test::Bits(RefGeneral(Transposed)))
            ++OrientationMattered;
    }
    EXPECT_GT(OrientationMattered, 0);
}

TEST(Determinants, AgreeWithEliminationInValue) {
    std::mt19937_64 Rng(3);
    const auto H = RandomHankel(Rng, 11);
    std::array<Extended, 11> H11{};
    std::copy_n(H.begin(), 11, H11.begin());
    const Extended Expected = Eliminated(HankelMatrix(H, 6));
    // The ratio makes the tolerance relative to the size of the determinant.
    EXPECT_NEAR(double(TFitObj::MX66(H11) / Expected), 1.0, 1e-9);
    const Matrix M = RandomMatrix(Rng, 6);
    EXPECT_NEAR(double(TFitObj::MX6(Flat<36>(M)) / Eliminated(M)), 1.0, 1e-12);
    // A diagonal matrix with small whole numbers gives exactly 2 * 3 * 4 = 24.
    EXPECT_EQ(TFitObj::MX3({2, 0, 0, 0, 3, 0, 0, 0, 4}), 24);
}

} // namespace
} // namespace tessel
