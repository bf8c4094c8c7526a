// Cofactor determinants of the regression engine. The expansion order, the
// orientation of every minor and the left-to-right accumulation of the terms
// (((t1 - t2) + t3) - t4 ...) fix the rounding of the results; keep them.
#include "fit_obj.h"

#include <array>

namespace tessel {

namespace {

// Sum of Terms with alternating signs from +, accumulated from the left.
template <std::size_t K> Extended Alternate(const std::array<Extended, K>& Terms) {
    Extended Sum = Terms[0];
    for (std::size_t I = 1; I < K; ++I)
        Sum = (I % 2 == 1) ? Sum - Terms[I] : Sum + Terms[I];
    return Sum;
}

// Minor of a general Order x Order matrix (row by row) without row Skip and
// column 0, rows in their order.
template <int Order>
std::array<Extended, (Order - 1) * (Order - 1)>
FirstColumnMinor(const std::array<Extended, Order * Order>& M, int Skip) {
    std::array<Extended, (Order - 1) * (Order - 1)> Minor{};
    int K = 0;
    for (int R = 0; R < Order; ++R) {
        if (R == Skip) continue;
        for (int C = 1; C < Order; ++C)
            Minor[std::size_t(K++)] = M[std::size_t(R * Order + C)];
    }
    return Minor;
}

// Expansion down the first column, minors by the routine of the order below.
template <int Order, typename Sub>
Extended DownFirstColumn(const std::array<Extended, Order * Order>& M, Sub SubDeterminant) {
    std::array<Extended, Order> Terms{};
    for (int R = 0; R < Order; ++R)
        Terms[std::size_t(R)] =
            M[std::size_t(R * Order)] * SubDeterminant(FirstColumnMinor<Order>(M, R));
    return Alternate(Terms);
}

// Minor of the Hankel matrix of order Order (entry (r, c) = H[r + c]) without
// row 0 and column Skip, given column by column when Transposed.
template <int Order, std::size_t HN>
std::array<Extended, (Order - 1) * (Order - 1)>
HankelFirstRowMinor(const std::array<Extended, HN>& H, int Skip, bool Transposed) {
    constexpr int Sub = Order - 1;
    std::array<Extended, Sub * Sub> Minor{};
    int KC = 0;
    for (int C = 0; C < Order; ++C) {
        if (C == Skip) continue;
        for (int R = 1; R < Order; ++R) {
            const int KR = R - 1;
            const std::size_t At =
                Transposed ? std::size_t(KC * Sub + KR) : std::size_t(KR * Sub + KC);
            Minor[At] = H[std::size_t(R + C)];
        }
        ++KC;
    }
    return Minor;
}

template <std::size_t Count, std::size_t HN>
std::array<Extended, Count> Slice(const std::array<Extended, HN>& H, std::size_t From) {
    std::array<Extended, Count> Part{};
    for (std::size_t I = 0; I < Count; ++I)
        Part[I] = H[From + I];
    return Part;
}

} // namespace

Extended TFitObj::MX33(Extended H1, Extended H2, Extended H3, Extended H4, Extended H5) {
    return H1 * (H3 * H5 - H4 * H4) - H2 * (H2 * H5 - H3 * H4) + H3 * (H2 * H4 - H3 * H3);
}

Extended TFitObj::MX3(const std::array<Extended, 9>& M) {
    const Extended &M11 = M[0], &M12 = M[1], &M13 = M[2];
    const Extended &M21 = M[3], &M22 = M[4], &M23 = M[5];
    const Extended &M31 = M[6], &M32 = M[7], &M33 = M[8];
    return M11 * (M22 * M33 - M23 * M32) - M12 * (M21 * M33 - M23 * M31) +
           M13 * (M21 * M32 - M22 * M31);
}

Extended TFitObj::MX4(const std::array<Extended, 16>& M) {
    return DownFirstColumn<4>(M, [](const std::array<Extended, 9>& Minor) { return MX3(Minor); });
}

Extended TFitObj::MX5(const std::array<Extended, 25>& M) {
    return DownFirstColumn<5>(M, [](const std::array<Extended, 16>& Minor) { return MX4(Minor); });
}

Extended TFitObj::MX6(const std::array<Extended, 36>& M) {
    return DownFirstColumn<6>(M, [](const std::array<Extended, 25>& Minor) { return MX5(Minor); });
}

Extended TFitObj::MX44(const std::array<Extended, 7>& H) {
    const std::array<Extended, 4> Terms = {
        H[0] * MX33(H[2], H[3], H[4], H[5], H[6]),
        H[1] * MX3(HankelFirstRowMinor<4>(H, 1, false)),
        H[2] * MX3(HankelFirstRowMinor<4>(H, 2, false)),
        H[3] * MX33(H[1], H[2], H[3], H[4], H[5]),
    };
    return Alternate(Terms);
}

Extended TFitObj::MX55(const std::array<Extended, 9>& H) {
    const std::array<Extended, 5> Terms = {
        H[0] * MX44(Slice<7>(H, 2)),
        H[1] * MX4(HankelFirstRowMinor<5>(H, 1, true)),
        H[2] * MX4(HankelFirstRowMinor<5>(H, 2, true)),
        H[3] * MX4(HankelFirstRowMinor<5>(H, 3, true)),
        H[4] * MX44(Slice<7>(H, 1)),
    };
    return Alternate(Terms);
}

Extended TFitObj::MX66(const std::array<Extended, 11>& H) {
    const std::array<Extended, 6> Terms = {
        H[0] * MX55(Slice<9>(H, 2)),
        H[1] * MX5(HankelFirstRowMinor<6>(H, 1, true)),
        H[2] * MX5(HankelFirstRowMinor<6>(H, 2, true)),
        H[3] * MX5(HankelFirstRowMinor<6>(H, 3, true)),
        H[4] * MX5(HankelFirstRowMinor<6>(H, 4, true)),
        H[5] * MX55(Slice<9>(H, 1)),
    };
    return Alternate(Terms);
}

} // namespace tessel
