#include "lm_solver.h"

#include "parallel.h"
#include "progress_ticker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace tessel {

const char* LmStatusText(LmStatus Status) {
    switch (Status) {
    case LmStatus::Converged:
        return "the fit converged";
    case LmStatus::IterationLimit:
        return "the fit did not converge within its iteration limit";
    case LmStatus::Stalled:
        return "the fit stopped short of a minimum: no step lowers the sum of squares";
    case LmStatus::RankDeficient:
        return "the parameters are not determined by the points (the Jacobian is rank-deficient)";
    case LmStatus::OutsideDomainAtStart:
        return "the formula cannot be evaluated at the start values";
    case LmStatus::TooFewPoints:
        return "fewer points than free parameters";
    case LmStatus::InvalidInput:
        return "a point, weight or start value is not a valid number";
    }
    return "";
}

namespace {

constexpr Extended Epsilon = std::numeric_limits<Extended>::epsilon();
constexpr Extended Dwarf = std::numeric_limits<Extended>::min();
constexpr Extended NotANumber = std::numeric_limits<Extended>::quiet_NaN();

// The solver's tolerances, for every fit: the relative reductions of the sum
// of squares and the relative size of the trust region at which it stops.
constexpr Extended FunctionTolerance = 1e-16L;
constexpr Extended StepTolerance = 1e-16L;
// A stop counts as converged only where the residuals are this close to
// orthogonal to every column of the Jacobian (a minimum): tests of the
// reductions alone also pass where the sum of squares falls ever more
// slowly towards the edge of the domain. Minima measure below 1E-10.
constexpr Extended StationaryCosine = 1e-7L;
// Or where the residuals' part along every column is within this many units
// of the rounding of the values (see Pass::Scale).
constexpr Extended StationaryRounding = 1024;
// The most Gauss-Newton steps of the final polish: where the residuals are
// large these converge only linearly (by a factor of about 0.6 a step on
// NIST's ENSO), and the trust region's tests stop before the last digits.
constexpr int PolishSteps = 64;
// The points are taken in blocks of this many, each factorised on its own
// and joined in block order: a fixed size, so that the result depends on
// the points alone, whatever thread took which block.
constexpr std::size_t LmBlockSize = 1024;
// Blocks evaluated between two reports of progress (65 536 points).
constexpr std::size_t BlocksPerReport = 64;
// How many units of the rounding of the residuals a polishing step may add
// to the sum of squares (the formula's own rounding takes several).
constexpr Extended RoundingAllowance = 16;

Extended Norm(const Extended* V, std::size_t Count) {
    Extended Sum = 0;
    for (std::size_t I = 0; I < Count; ++I)
        Sum += V[I] * V[I];
    return std::sqrt(Sum);
}

Extended Hypot(Extended A, Extended B) {
    const Extended R = std::sqrt(A * A + B * B);
    return std::isfinite(R) && R > Dwarf ? R : std::hypot(A, B);
}

// Rotates Row (C values) into the upper triangle R (C x C, row by row) by
// Givens rotations: R^T R gains Row^T Row.
void AddRow(Extended* R, std::size_t C, Extended* Row) {
    for (std::size_t J = 0; J < C; ++J) {
        const Extended B = Row[J];
        if (B == 0) continue;
        Extended* RJ = R + J * C;
        const Extended A = RJ[J];
        const Extended H = Hypot(A, B);
        const Extended Cos = A / H, Sin = B / H;
        RJ[J] = H;
        Row[J] = 0;
        for (std::size_t K = J + 1; K < C; ++K) {
            const Extended T = RJ[K];
            RJ[K] = Cos * T + Sin * Row[K];
            Row[K] = Cos * Row[K] - Sin * T;
        }
    }
}

// The triangle R (C x C, row by row) of the Householder QR factorisation of
// the L x C matrix A, kept by columns Stride apart (A is overwritten).
void Triangle(Extended* A, std::size_t Stride, std::size_t L, std::size_t C, Extended* R) {
    const std::size_t Steps = std::min(L, C);
    for (std::size_t J = 0; J < Steps; ++J) {
        Extended* AJ = A + J * Stride;
        Extended Sum = 0;
        for (std::size_t I = J; I < L; ++I)
            Sum += AJ[I] * AJ[I];
        Extended Alpha = std::sqrt(Sum);
        if (!std::isfinite(Alpha) || (Alpha < Dwarf && Alpha > 0)) {
            // Squares beyond the range either way: the norm by scaling.
            Alpha = 0;
            for (std::size_t I = J; I < L; ++I)
                Alpha = Hypot(Alpha, AJ[I]);
        }
        if (Alpha != 0) {
            // The reflection that takes column J to -sign(a_jj) Alpha e_j.
            if (AJ[J] > 0) Alpha = -Alpha;
            AJ[J] -= Alpha;
            const Extended Beta = -AJ[J] * Alpha; // v^T v / 2
            for (std::size_t K = J + 1; K < C; ++K) {
                Extended* AK = A + K * Stride;
                Extended Dot = 0;
                for (std::size_t I = J; I < L; ++I)
                    Dot += AJ[I] * AK[I];
                const Extended T = Dot / Beta;
                for (std::size_t I = J; I < L; ++I)
                    AK[I] -= T * AJ[I];
            }
        }
        R[J * C + J] = Alpha;
        for (std::size_t K = J + 1; K < C; ++K)
            R[J * C + K] = A[K * Stride + J];
    }
}

// One evaluation over the points: the triangular factor of [J r] (J the
// Jacobian of the residuals with respect to the free parameters, r the
// residuals) and the sum of squares, or the first point outside the domain.
struct Pass {
    bool Inside = true;
    std::size_t FirstOutside = 0;
    FormulaDomain Domain = FormulaDomain::Inside;
    Extended SumSq = 0;
    // The sum of |r| sqrt(w) (|y| + |f|): how far the rounding of y - f can
    // move the sum of squares, in units of the rounding of one value.
    Extended Rounding = 0;
    // The sum of w (|y| + |f|)^2: the rounding of the residuals is of the
    // order of epsilon times its root.
    Extended Scale = 0;
    std::vector<Extended> R;
};

class Problem {
public:
    Problem(const Formula& F, const LmFitInput& Input, std::vector<int> Free,
            std::vector<Extended> Params, TProgressTicker& Ticker)
        : F_(F), In_(Input), Free_(std::move(Free)), Params_(std::move(Params)), Ticker_(Ticker) {
        Slots_.assign(F.ParameterCount(), -1);
        for (std::size_t J = 0; J < Free_.size(); ++J)
            Slots_[std::size_t(Free_[J])] = int(J);
    }

    std::size_t FreeCount() const { return Free_.size(); }
    const std::vector<Extended>& Params() const { return Params_; }
    int Evaluations() const { return Evaluations_; }

    // The parameters with the free ones at Values.
    std::vector<Extended> WithFree(const Extended* Values) const {
        std::vector<Extended> All = Params_;
        for (std::size_t J = 0; J < Free_.size(); ++J)
            All[std::size_t(Free_[J])] = Values[J];
        return All;
    }
    void SetFree(const Extended* Values) { Params_ = WithFree(Values); }

    Pass Evaluate(const std::vector<Extended>& Params) {
        const std::size_t N = In_.X.size(), C = Free_.size() + 1;
        const std::size_t Blocks = std::max<std::size_t>(1, (N + LmBlockSize - 1) / LmBlockSize);
        const std::uint64_t Before = std::uint64_t(Evaluations_) * N;
        ++Evaluations_;
        Pass Total;
        Total.R.assign(C * C, 0);
        std::vector<Pass> Parts(std::min(Blocks, BlocksPerReport));
        std::vector<Extended> Row(C);
        for (std::size_t First = 0; First < Blocks; First += BlocksPerReport) {
            const std::size_t Count = std::min(BlocksPerReport, Blocks - First);
            Ticker_.At(Before + std::uint64_t(std::min(N, First * LmBlockSize)));
            ForEachItem(Count, WorkThreads(), [&](std::size_t K) {
                const std::size_t Begin = (First + K) * LmBlockSize;
                Parts[K] = Block(Params, Begin, std::min(N, Begin + LmBlockSize));
            });
            // The blocks' factors in block order, whatever thread made them.
            for (std::size_t K = 0; K < Count; ++K) {
                const Pass& Part = Parts[K];
                if (!Total.Inside) break;
                if (!Part.Inside) {
                    Total.Inside = false;
                    Total.FirstOutside = Part.FirstOutside;
                    Total.Domain = Part.Domain;
                    break;
                }
                Total.SumSq += Part.SumSq;
                Total.Rounding += Part.Rounding;
                Total.Scale += Part.Scale;
                for (std::size_t I = 0; I < C; ++I) {
                    std::copy_n(Part.R.begin() + std::ptrdiff_t(I * C), C, Row.begin());
                    AddRow(Total.R.data(), C, Row.data());
                }
            }
            if (!Total.Inside) break;
        }
        if (Total.Inside && !std::isfinite(Total.SumSq)) {
            Total.Inside = false;
            Total.Domain = FormulaDomain::NotFinite;
        }
        return Total;
    }

private:
    Pass Block(const std::vector<Extended>& Params, std::size_t Begin, std::size_t End) const {
        const std::size_t P = Free_.size(), C = P + 1;
        Pass Part;
        Part.R.assign(C * C, 0);
        FormulaEvaluator E(F_, Slots_, -1);
        // The block's rows of [J r], column by column.
        const std::size_t Most = End - Begin;
        std::vector<Extended> Rows(Most * C);
        std::size_t L = 0;
        const bool Weighted = !In_.Weights.empty();
        for (std::size_t I = Begin; I < End; ++I) {
            const Extended W = Weighted ? In_.Weights[I] : 1;
            if (W == 0) continue;
            Extended Fx = 0;
            const FormulaDomain Domain = E.Derivatives(In_.X[I], Params.data(), Fx);
            if (Domain != FormulaDomain::Inside) {
                Part.Inside = false;
                Part.FirstOutside = I;
                Part.Domain = Domain;
                return Part;
            }
            const Extended SqrtW = Weighted ? std::sqrt(W) : 1;
            const Extended* D = E.Partials();
            for (std::size_t J = 0; J < P; ++J)
                Rows[J * Most + L] = -SqrtW * D[J];
            const Extended Residual = SqrtW * (In_.Y[I] - Fx);
            Rows[P * Most + L] = Residual;
            ++L;
            Part.SumSq += Residual * Residual;
            const Extended Size = SqrtW * (std::fabs(In_.Y[I]) + std::fabs(Fx));
            Part.Rounding += std::fabs(Residual) * Size;
            Part.Scale += Size * Size;
        }
        Triangle(Rows.data(), Most, L, C, Part.R.data());
        return Part;
    }

    const Formula& F_;
    const LmFitInput& In_;
    std::vector<int> Free_;
    std::vector<int> Slots_;
    std::vector<Extended> Params_;
    TProgressTicker& Ticker_;
    int Evaluations_ = 0;
};

// A square matrix by columns, as the Fortran of MINPACK keeps it.
class Square {
public:
    explicit Square(std::size_t N) : N_(N), A_(N * N, 0) {}
    Extended& operator()(std::size_t I, std::size_t J) { return A_[I + J * N_]; }
    Extended operator()(std::size_t I, std::size_t J) const { return A_[I + J * N_]; }

private:
    std::size_t N_;
    std::vector<Extended> A_;
};

// The pivoted QR factorisation of the free columns at the current point:
// R (upper triangle of Fjac), the pivots, Q^T r, and the column norms.
struct Factor {
    explicit Factor(std::size_t N) : Fjac(N), Ipvt(N), Rdiag(N), Acnorm(N), Qtf(N) {}
    Square Fjac;
    std::vector<std::size_t> Ipvt;
    std::vector<Extended> Rdiag, Acnorm, Qtf;
};

// MINPACK's qrfac with pivoting on the N x N matrix A, then Q^T applied to
// Qtf and the diagonal of R put in place.
void FactorWithPivots(Factor& Fa, std::size_t N) {
    Square& A = Fa.Fjac;
    std::vector<Extended> Wa(N);
    for (std::size_t J = 0; J < N; ++J) {
        Extended Sum = 0;
        for (std::size_t I = 0; I < N; ++I)
            Sum += A(I, J) * A(I, J);
        Fa.Acnorm[J] = std::sqrt(Sum);
        Fa.Rdiag[J] = Wa[J] = Fa.Acnorm[J];
        Fa.Ipvt[J] = J;
    }
    for (std::size_t J = 0; J < N; ++J) {
        std::size_t Kmax = J;
        for (std::size_t K = J; K < N; ++K)
            if (Fa.Rdiag[K] > Fa.Rdiag[Kmax]) Kmax = K;
        if (Kmax != J) {
            for (std::size_t I = 0; I < N; ++I)
                std::swap(A(I, J), A(I, Kmax));
            Fa.Rdiag[Kmax] = Fa.Rdiag[J];
            Wa[Kmax] = Wa[J];
            std::swap(Fa.Ipvt[J], Fa.Ipvt[Kmax]);
        }
        Extended Ajnorm = 0;
        for (std::size_t I = J; I < N; ++I)
            Ajnorm += A(I, J) * A(I, J);
        Ajnorm = std::sqrt(Ajnorm);
        if (Ajnorm != 0) {
            if (A(J, J) < 0) Ajnorm = -Ajnorm;
            for (std::size_t I = J; I < N; ++I)
                A(I, J) /= Ajnorm;
            A(J, J) += 1;
            for (std::size_t K = J + 1; K < N; ++K) {
                Extended Sum = 0;
                for (std::size_t I = J; I < N; ++I)
                    Sum += A(I, J) * A(I, K);
                const Extended T = Sum / A(J, J);
                for (std::size_t I = J; I < N; ++I)
                    A(I, K) -= T * A(I, J);
                if (Fa.Rdiag[K] != 0) {
                    const Extended Q = A(J, K) / Fa.Rdiag[K];
                    Fa.Rdiag[K] *= std::sqrt(std::max<Extended>(0, 1 - Q * Q));
                    const Extended Ratio = Fa.Rdiag[K] / Wa[K];
                    if (Extended(0.05L) * Ratio * Ratio <= Epsilon) {
                        Extended S = 0;
                        for (std::size_t I = J + 1; I < N; ++I)
                            S += A(I, K) * A(I, K);
                        Fa.Rdiag[K] = Wa[K] = std::sqrt(S);
                    }
                }
            }
        }
        Fa.Rdiag[J] = -Ajnorm;
    }
    for (std::size_t J = 0; J < N; ++J) {
        if (A(J, J) != 0) {
            Extended Sum = 0;
            for (std::size_t I = J; I < N; ++I)
                Sum += A(I, J) * Fa.Qtf[I];
            const Extended T = -Sum / A(J, J);
            for (std::size_t I = J; I < N; ++I)
                Fa.Qtf[I] += A(I, J) * T;
        }
        A(J, J) = Fa.Rdiag[J];
    }
}

// The factor at a point from the pass's triangle of [J r].
Factor FactorOf(const Pass& At, std::size_t N) {
    Factor Fa(N);
    const std::size_t C = N + 1;
    for (std::size_t I = 0; I < N; ++I) {
        for (std::size_t J = 0; J < N; ++J)
            Fa.Fjac(I, J) = At.R[I * C + J];
        Fa.Qtf[I] = At.R[I * C + N];
    }
    FactorWithPivots(Fa, N);
    return Fa;
}

// MINPACK's qrsolv: solves R z = Q^T b in the least-squares sense with the
// diagonal D added (sqrt(par) diag); the lower triangle of R and Sdiag hold
// the factor of the augmented system.
void SolveWithDiagonal(Square& R, std::size_t N, const std::vector<std::size_t>& Ipvt,
                       const std::vector<Extended>& Diag, const std::vector<Extended>& Qtb,
                       std::vector<Extended>& X, std::vector<Extended>& Sdiag) {
    std::vector<Extended> Wa(N);
    for (std::size_t J = 0; J < N; ++J) {
        for (std::size_t I = J; I < N; ++I)
            R(I, J) = R(J, I);
        X[J] = R(J, J);
        Wa[J] = Qtb[J];
    }
    for (std::size_t J = 0; J < N; ++J) {
        const std::size_t L = Ipvt[J];
        if (Diag[L] != 0) {
            for (std::size_t K = J; K < N; ++K)
                Sdiag[K] = 0;
            Sdiag[J] = Diag[L];
            Extended Qtbpj = 0;
            for (std::size_t K = J; K < N; ++K) {
                if (Sdiag[K] == 0) continue;
                Extended Cos, Sin;
                if (std::fabs(R(K, K)) < std::fabs(Sdiag[K])) {
                    const Extended Cotan = R(K, K) / Sdiag[K];
                    Sin = Extended(0.5L) /
                          std::sqrt(Extended(0.25L) + Extended(0.25L) * Cotan * Cotan);
                    Cos = Sin * Cotan;
                } else {
                    const Extended Tan = Sdiag[K] / R(K, K);
                    Cos = Extended(0.5L) / std::sqrt(Extended(0.25L) + Extended(0.25L) * Tan * Tan);
                    Sin = Cos * Tan;
                }
                R(K, K) = Cos * R(K, K) + Sin * Sdiag[K];
                const Extended T = Cos * Wa[K] + Sin * Qtbpj;
                Qtbpj = -Sin * Wa[K] + Cos * Qtbpj;
                Wa[K] = T;
                for (std::size_t I = K + 1; I < N; ++I) {
                    const Extended U = Cos * R(I, K) + Sin * Sdiag[I];
                    Sdiag[I] = -Sin * R(I, K) + Cos * Sdiag[I];
                    R(I, K) = U;
                }
            }
        }
        Sdiag[J] = R(J, J);
        R(J, J) = X[J];
    }
    std::size_t Nsing = N;
    for (std::size_t J = 0; J < N; ++J) {
        if (Sdiag[J] == 0 && Nsing == N) Nsing = J;
        if (Nsing < N) Wa[J] = 0;
    }
    for (std::size_t K = Nsing; K-- > 0;) {
        Extended Sum = 0;
        for (std::size_t I = K + 1; I < Nsing; ++I)
            Sum += R(I, K) * Wa[I];
        Wa[K] = (Wa[K] - Sum) / Sdiag[K];
    }
    for (std::size_t J = 0; J < N; ++J)
        X[Ipvt[J]] = Wa[J];
}

// MINPACK's lmpar: the Levenberg-Marquardt parameter Par for which the step
// X (with D X of length about Delta) solves the damped system.
void StepParameter(Square& R, std::size_t N, const std::vector<std::size_t>& Ipvt,
                   const std::vector<Extended>& Diag, const std::vector<Extended>& Qtb,
                   Extended Delta, Extended& Par, std::vector<Extended>& X) {
    std::vector<Extended> Wa1(N), Wa2(N), Sdiag(N);
    // The Gauss-Newton direction (least squares where R is singular).
    std::size_t Nsing = N;
    for (std::size_t J = 0; J < N; ++J) {
        Wa1[J] = Qtb[J];
        if (R(J, J) == 0 && Nsing == N) Nsing = J;
        if (Nsing < N) Wa1[J] = 0;
    }
    for (std::size_t K = Nsing; K-- > 0;) {
        Wa1[K] /= R(K, K);
        const Extended T = Wa1[K];
        for (std::size_t I = 0; I < K; ++I)
            Wa1[I] -= R(I, K) * T;
    }
    for (std::size_t J = 0; J < N; ++J)
        X[Ipvt[J]] = Wa1[J];
    int Iter = 0;
    for (std::size_t J = 0; J < N; ++J)
        Wa2[J] = Diag[J] * X[J];
    Extended Dxnorm = Norm(Wa2.data(), N);
    Extended Fp = Dxnorm - Delta;
    if (Fp <= Extended(0.1L) * Delta) {
        Par = 0;
        return;
    }
    // A lower bound Parl of the parameter, where R has full rank.
    Extended Parl = 0;
    if (Nsing >= N) {
        for (std::size_t J = 0; J < N; ++J) {
            const std::size_t L = Ipvt[J];
            Wa1[J] = Diag[L] * (Wa2[L] / Dxnorm);
        }
        for (std::size_t J = 0; J < N; ++J) {
            Extended Sum = 0;
            for (std::size_t I = 0; I < J; ++I)
                Sum += R(I, J) * Wa1[I];
            Wa1[J] = (Wa1[J] - Sum) / R(J, J);
        }
        const Extended T = Norm(Wa1.data(), N);
        Parl = ((Fp / Delta) / T) / T;
    }
    // An upper bound Paru.
    for (std::size_t J = 0; J < N; ++J) {
        Extended Sum = 0;
        for (std::size_t I = 0; I <= J; ++I)
            Sum += R(I, J) * Qtb[I];
        Wa1[J] = Sum / Diag[Ipvt[J]];
    }
    const Extended Gnorm = Norm(Wa1.data(), N);
    Extended Paru = Gnorm / Delta;
    if (Paru == 0) Paru = Dwarf / std::min(Delta, Extended(0.1L));
    Par = std::min(std::max(Par, Parl), Paru);
    if (Par == 0) Par = Gnorm / Dxnorm;
    for (;;) {
        ++Iter;
        if (Par == 0) Par = std::max(Dwarf, Extended(0.001L) * Paru);
        const Extended Root = std::sqrt(Par);
        for (std::size_t J = 0; J < N; ++J)
            Wa1[J] = Root * Diag[J];
        SolveWithDiagonal(R, N, Ipvt, Wa1, Qtb, X, Sdiag);
        for (std::size_t J = 0; J < N; ++J)
            Wa2[J] = Diag[J] * X[J];
        Dxnorm = Norm(Wa2.data(), N);
        const Extended Before = Fp;
        Fp = Dxnorm - Delta;
        if (std::fabs(Fp) <= Extended(0.1L) * Delta || (Parl == 0 && Fp <= Before && Before < 0) ||
            Iter == 10)
            break;
        // Newton's correction.
        for (std::size_t J = 0; J < N; ++J) {
            const std::size_t L = Ipvt[J];
            Wa1[J] = Diag[L] * (Wa2[L] / Dxnorm);
        }
        for (std::size_t J = 0; J < N; ++J) {
            Wa1[J] /= Sdiag[J];
            const Extended T = Wa1[J];
            for (std::size_t I = J + 1; I < N; ++I)
                Wa1[I] -= R(I, J) * T;
        }
        const Extended T = Norm(Wa1.data(), N);
        const Extended Parc = ((Fp / Delta) / T) / T;
        if (Fp > 0) Parl = std::max(Parl, Par);
        if (Fp < 0) Paru = std::min(Paru, Par);
        Par = std::max(Parl, Par + Parc);
    }
}

// The largest cosine between the residuals and a column of the Jacobian.
Extended GradientCosine(const Factor& Fa, std::size_t N, Extended Fnorm) {
    Extended Gnorm = 0;
    if (Fnorm == 0) return 0;
    for (std::size_t J = 0; J < N; ++J) {
        const std::size_t L = Fa.Ipvt[J];
        if (Fa.Acnorm[L] == 0) continue;
        Extended Sum = 0;
        for (std::size_t I = 0; I <= J; ++I)
            Sum += Fa.Fjac(I, J) * (Fa.Qtf[I] / Fnorm);
        Gnorm = std::max(Gnorm, std::fabs(Sum / Fa.Acnorm[L]));
    }
    return Gnorm;
}

// The inverse of J^T J from the triangle R of J (N x N, row by row, stride
// C), by the singular values of R with its columns scaled to unit length:
// accurate where the columns differ greatly in size. False when J has
// dependent columns.
bool InverseNormalMatrix(const std::vector<Extended>& Tri, std::size_t N, std::size_t C,
                         std::size_t Rows, std::vector<Extended>& Inverse) {
    std::vector<Extended> Scale(N), G(N * N, 0), V(N * N, 0);
    for (std::size_t J = 0; J < N; ++J) {
        Extended Sum = 0;
        for (std::size_t I = 0; I <= J; ++I)
            Sum += Tri[I * C + J] * Tri[I * C + J];
        Scale[J] = std::sqrt(Sum);
        if (!(Scale[J] > 0) || !std::isfinite(Scale[J])) return false;
    }
    // G by columns: column J of R over its length.
    for (std::size_t J = 0; J < N; ++J) {
        for (std::size_t I = 0; I <= J; ++I)
            G[J * N + I] = Tri[I * C + J] / Scale[J];
        V[J * N + J] = 1;
    }
    // One-sided Jacobi: rotate pairs of columns until they are orthogonal.
    for (int Sweep = 0; Sweep < 100; ++Sweep) {
        bool Rotated = false;
        for (std::size_t J = 0; J + 1 < N; ++J) {
            for (std::size_t K = J + 1; K < N; ++K) {
                Extended* GJ = &G[J * N];
                Extended* GK = &G[K * N];
                Extended Alpha = 0, Beta = 0, Gamma = 0;
                for (std::size_t I = 0; I < N; ++I) {
                    Alpha += GJ[I] * GJ[I];
                    Beta += GK[I] * GK[I];
                    Gamma += GJ[I] * GK[I];
                }
                if (Gamma == 0 || std::fabs(Gamma) <= Epsilon * std::sqrt(Alpha * Beta)) continue;
                Rotated = true;
                const Extended Zeta = (Beta - Alpha) / (2 * Gamma);
                const Extended T =
                    (Zeta >= 0 ? 1 : -1) / (std::fabs(Zeta) + std::sqrt(1 + Zeta * Zeta));
                const Extended Cos = 1 / std::sqrt(1 + T * T), Sin = Cos * T;
                for (std::size_t I = 0; I < N; ++I) {
                    const Extended A = GJ[I], B = GK[I];
                    GJ[I] = Cos * A - Sin * B;
                    GK[I] = Sin * A + Cos * B;
                    Extended* VJ = &V[J * N];
                    Extended* VK = &V[K * N];
                    const Extended P = VJ[I], Q = VK[I];
                    VJ[I] = Cos * P - Sin * Q;
                    VK[I] = Sin * P + Cos * Q;
                }
            }
        }
        if (!Rotated) break;
    }
    std::vector<Extended> Sigma(N);
    for (std::size_t J = 0; J < N; ++J)
        Sigma[J] = Norm(&G[J * N], N);
    const Extended Largest = *std::max_element(Sigma.begin(), Sigma.end());
    const Extended Smallest = *std::min_element(Sigma.begin(), Sigma.end());
    if (!(Smallest > Extended(std::max(Rows, N)) * Epsilon * Largest)) return false;
    // (J^T J)^-1 = S^-1 V Sigma^-2 V^T S^-1.
    Inverse.assign(N * N, 0);
    for (std::size_t A = 0; A < N; ++A)
        for (std::size_t B = 0; B < N; ++B) {
            Extended Sum = 0;
            for (std::size_t K = 0; K < N; ++K)
                Sum += V[K * N + A] * V[K * N + B] / (Sigma[K] * Sigma[K]);
            Inverse[A * N + B] = Sum / (Scale[A] * Scale[B]);
        }
    return true;
}

bool AllFinite(StridedValues V) {
    for (std::size_t I = 0; I < V.size(); ++I)
        if (!std::isfinite(V[I])) return false;
    return true;
}

} // namespace

LmFitResult LmFit(const Formula& F, const LmFitInput& Input, TProgress* Progress) {
    LmFitResult Result;
    const std::size_t P = F.ParameterCount();
    const std::size_t N = Input.X.size();
    Result.Parameters = Input.Start.empty() ? std::vector<Extended>(P, 1) : Input.Start;
    Result.Fixed = Input.Fixed.empty() ? std::vector<bool>(P, false) : Input.Fixed;
    Result.StandardErrors.assign(P, NotANumber);
    Result.Covariance.assign(P * P, NotANumber);
    Result.Correlation.assign(P * P, NotANumber);
    Result.R2 = NotANumber;

    // What the fit is given.
    const bool Weighted = !Input.Weights.empty();
    if (Input.Y.size() != N || (Weighted && Input.Weights.size() != N) ||
        Result.Parameters.size() != P || Result.Fixed.size() != P || !AllFinite(Input.X) ||
        !AllFinite(Input.Y) || !AllFinite(Input.Weights) ||
        !std::all_of(Result.Parameters.begin(), Result.Parameters.end(),
                     [](Extended V) { return std::isfinite(V); })) {
        Result.Status = LmStatus::InvalidInput;
        return Result;
    }
    std::size_t Count = N;
    if (Weighted) {
        Count = 0;
        for (std::size_t I = 0; I < N; ++I) {
            if (Input.Weights[I] < 0) {
                Result.Status = LmStatus::InvalidInput;
                return Result;
            }
            if (Input.Weights[I] > 0) ++Count;
        }
    }
    std::vector<int> Free;
    for (std::size_t K = 0; K < P; ++K)
        if (!Result.Fixed[K]) Free.push_back(int(K));
    const std::size_t Np = Free.size();
    Result.Count = Count;
    Result.FreeParameters = int(Np);
    Result.DegreesOfFreedom = (long long)Count - (long long)Np;
    if (Count < Np || Count == 0) {
        Result.Status = LmStatus::TooFewPoints;
        return Result;
    }

    const int MaxEvaluations = Input.MaxEvaluations > 0 ? Input.MaxEvaluations : 200 * int(Np + 1);
    TProgressTicker Ticker(Progress, std::uint64_t(MaxEvaluations + PolishSteps + 2) * N,
                           ProgressPointsStep);
    Problem Prob(F, Input, Free, Result.Parameters, Ticker);

    std::vector<Extended> X(Np);
    for (std::size_t J = 0; J < Np; ++J)
        X[J] = Result.Parameters[std::size_t(Free[J])];
    Pass Here = Prob.Evaluate(Prob.Params());
    if (!Here.Inside) {
        Result.Status = LmStatus::OutsideDomainAtStart;
        Result.FirstOutside = Here.FirstOutside;
        Result.Domain = Here.Domain;
        Result.Evaluations = Prob.Evaluations();
        return Result;
    }
    Extended Fnorm = std::sqrt(Here.SumSq);
    int Iterations = 0;
    bool Converged = Np == 0;
    LmStatus Stop = LmStatus::Converged;

    if (Np > 0) {
        // MINPACK's lmder, with the Jacobian's factor taken from the pass.
        std::vector<Extended> Diag(Np), Step(Np), Trial(Np), Wa3(Np);
        Extended Par = 0, Delta = 0, Xnorm = 0;
        constexpr Extended Factor0 = 100;
        int Info = 0;
        Extended Gnorm = 0;
        bool First = true;
        Factor Fa(Np);
        while (Info == 0) {
            Fa = FactorOf(Here, Np);
            if (First) {
                for (std::size_t J = 0; J < Np; ++J)
                    Diag[J] = Fa.Acnorm[J] == 0 ? 1 : Fa.Acnorm[J];
                for (std::size_t J = 0; J < Np; ++J)
                    Wa3[J] = Diag[J] * X[J];
                Xnorm = Norm(Wa3.data(), Np);
                Delta = Factor0 * Xnorm;
                if (Delta == 0) Delta = Factor0;
            }
            Gnorm = GradientCosine(Fa, Np, Fnorm);
            if (Gnorm == 0) {
                Info = 4;
                break;
            }
            for (std::size_t J = 0; J < Np; ++J)
                Diag[J] = std::max(Diag[J], Fa.Acnorm[J]);
            for (;;) {
                Square R = Fa.Fjac;
                StepParameter(R, Np, Fa.Ipvt, Diag, Fa.Qtf, Delta, Par, Step);
                for (std::size_t J = 0; J < Np; ++J) {
                    Step[J] = -Step[J];
                    Trial[J] = X[J] + Step[J];
                    Wa3[J] = Diag[J] * Step[J];
                }
                const Extended Pnorm = Norm(Wa3.data(), Np);
                if (First) Delta = std::min(Delta, Pnorm);
                Pass There = Prob.Evaluate(Prob.WithFree(Trial.data()));
                // A trial point outside the domain counts as one of no
                // reduction at all: the trust region shrinks.
                const Extended Fnorm1 = There.Inside ? std::sqrt(There.SumSq)
                                                     : std::numeric_limits<Extended>::infinity();
                Extended Actred = -1;
                if (Extended(0.1L) * Fnorm1 < Fnorm) {
                    const Extended Q = Fnorm1 / Fnorm;
                    Actred = 1 - Q * Q;
                }
                for (std::size_t J = 0; J < Np; ++J) {
                    Wa3[J] = 0;
                    const Extended T = Step[Fa.Ipvt[J]];
                    for (std::size_t I = 0; I <= J; ++I)
                        Wa3[I] += Fa.Fjac(I, J) * T;
                }
                const Extended T1 = Norm(Wa3.data(), Np) / Fnorm;
                const Extended T2 = std::sqrt(Par) * Pnorm / Fnorm;
                const Extended Prered = T1 * T1 + T2 * T2 / Extended(0.5L);
                const Extended Dirder = -(T1 * T1 + T2 * T2);
                const Extended Ratio = Prered != 0 ? Actred / Prered : 0;
                if (Ratio <= Extended(0.25L)) {
                    Extended Temp =
                        Actred >= 0 ? Extended(0.5L)
                                    : Extended(0.5L) * Dirder / (Dirder + Extended(0.5L) * Actred);
                    if (Extended(0.1L) * Fnorm1 >= Fnorm || Temp < Extended(0.1L))
                        Temp = Extended(0.1L);
                    Delta = Temp * std::min(Delta, Pnorm / Extended(0.1L));
                    Par /= Temp;
                } else if (Par == 0 || Ratio >= Extended(0.75L)) {
                    Delta = Pnorm / Extended(0.5L);
                    Par *= Extended(0.5L);
                }
                const bool Success = Ratio >= Extended(1e-4L);
                if (Success) {
                    X = Trial;
                    for (std::size_t J = 0; J < Np; ++J)
                        Wa3[J] = Diag[J] * X[J];
                    Xnorm = Norm(Wa3.data(), Np);
                    Fnorm = Fnorm1;
                    Here = std::move(There);
                    ++Iterations;
                    First = false;
                }
                if (std::fabs(Actred) <= FunctionTolerance && Prered <= FunctionTolerance &&
                    Extended(0.5L) * Ratio <= 1)
                    Info = 1;
                if (Delta <= StepTolerance * Xnorm) Info = 2;
                if (Info == 0 && Prob.Evaluations() >= MaxEvaluations) Info = 5;
                if (Info == 0) {
                    if (std::fabs(Actred) <= Epsilon && Prered <= Epsilon &&
                        Extended(0.5L) * Ratio <= 1)
                        Info = 6;
                    else if (Delta <= Epsilon * Xnorm)
                        Info = 7;
                    else if (Gnorm <= Epsilon)
                        Info = 8;
                }
                if (Info != 0 || Success) break;
            }
        }
        Prob.SetFree(X.data());
        if (Info == 5) {
            Stop = LmStatus::IterationLimit;
        } else {
            // Gauss-Newton steps from the point reached while they shrink:
            // the last digits that the trust region's tests leave, where
            // the sum of squares is flat to its last bit (an ill-conditioned
            // problem) and can no longer tell the better point.
            Extended LastStep = std::numeric_limits<Extended>::infinity();
            for (int Polish = 0; Polish < PolishSteps; ++Polish) {
                Fa = FactorOf(Here, Np);
                Square R = Fa.Fjac;
                Extended Unbounded = std::numeric_limits<Extended>::infinity(), NoPar = 0;
                StepParameter(R, Np, Fa.Ipvt, Diag, Fa.Qtf, Unbounded, NoPar, Step);
                bool Moves = false;
                for (std::size_t J = 0; J < Np; ++J) {
                    Trial[J] = X[J] - Step[J];
                    if (Trial[J] != X[J]) Moves = true;
                    Wa3[J] = Diag[J] * Step[J];
                }
                const Extended Size = Norm(Wa3.data(), Np);
                if (!Moves || !(Size < LastStep)) break;
                LastStep = Size;
                Pass There = Prob.Evaluate(Prob.WithFree(Trial.data()));
                const Extended Noise = RoundingAllowance * Epsilon * Here.Rounding;
                if (!There.Inside || !(There.SumSq <= Here.SumSq + Noise)) break;
                X = Trial;
                Here = std::move(There);
                Fnorm = std::sqrt(Here.SumSq);
                ++Iterations;
            }
            Prob.SetFree(X.data());
            Fa = FactorOf(Here, Np);
            Gnorm = GradientCosine(Fa, Np, Fnorm);
            // Residuals that are small beside the values (a fit close to
            // exact) are mostly rounding, at no angle to the Jacobian in
            // particular: there the part of them along each column need
            // only be within the rounding of the values.
            const bool WithinRounding =
                Gnorm * Fnorm <= StationaryRounding * Epsilon * std::sqrt(Here.Scale);
            Converged = Gnorm <= StationaryCosine || WithinRounding;
            if (!Converged) Stop = LmStatus::Stalled;
        }
    }

    Result.Parameters = Prob.Params();
    Result.Iterations = Iterations;
    Result.Evaluations = Prob.Evaluations();
    Result.RSS = Here.SumSq;
    Result.Status = Stop;

    // The spread of Y about its (weighted) mean, for R^2.
    struct Spread {
        Extended SumW = 0, SumWY = 0;
        bool Any = false, Varies = false;
        Extended First = 0;
    };
    const auto WeightOf = [&](std::size_t I) { return Weighted ? Input.Weights[I] : Extended(1); };
    const Spread Mean = SumOfBlocks(
        N,
        [&](std::size_t Begin, std::size_t End) {
            Spread S;
            for (std::size_t I = Begin; I < End; ++I) {
                const Extended W = WeightOf(I);
                if (W == 0) continue;
                if (!S.Any) S.First = Input.Y[I];
                if (Input.Y[I] != S.First) S.Varies = true;
                S.Any = true;
                S.SumW += W;
                S.SumWY += W * Input.Y[I];
            }
            return S;
        },
        [](Spread& All, const Spread& Part) {
            if (!Part.Any) return;
            if (All.Any && Part.First != All.First) All.Varies = true;
            if (!All.Any) All.First = Part.First;
            All.Any = true;
            All.Varies = All.Varies || Part.Varies;
            All.SumW += Part.SumW;
            All.SumWY += Part.SumWY;
        });
    if (Mean.Varies) {
        const Extended Ybar = Mean.SumWY / Mean.SumW;
        const Extended Tss = SumOfBlocks(
            N,
            [&](std::size_t Begin, std::size_t End) {
                Extended Sum = 0;
                for (std::size_t I = Begin; I < End; ++I) {
                    const Extended D = Input.Y[I] - Ybar;
                    Sum += WeightOf(I) * D * D;
                }
                return Sum;
            },
            [](Extended& All, Extended Part) { All += Part; });
        if (Tss > 0) {
            Result.R2Known = true;
            Result.R2 = 1 - Result.RSS / Tss;
        }
    }
    if (Result.DegreesOfFreedom > 0)
        Result.ResidualSD = std::sqrt(Result.RSS / Extended(Result.DegreesOfFreedom));
    else
        Result.ResidualSD = NotANumber;

    // The covariance from the final Jacobian.
    std::vector<Extended> Inverse;
    const bool FullRank = Np == 0 || InverseNormalMatrix(Here.R, Np, Np + 1, Count, Inverse);
    if (!FullRank) {
        if (Result.Status == LmStatus::Converged) Result.Status = LmStatus::RankDeficient;
        return Result;
    }
    for (std::size_t A = 0; A < P; ++A)
        for (std::size_t B = 0; B < P; ++B) {
            Result.Covariance[A * P + B] = 0;
            Result.Correlation[A * P + B] = A == B ? 1 : 0;
        }
    const Extended S2 =
        Result.DegreesOfFreedom > 0 ? Result.RSS / Extended(Result.DegreesOfFreedom) : NotANumber;
    for (std::size_t A = 0; A < Np; ++A)
        for (std::size_t B = 0; B < Np; ++B) {
            const std::size_t FA = std::size_t(Free[A]), FB = std::size_t(Free[B]);
            Result.Covariance[FA * P + FB] = S2 * Inverse[A * Np + B];
            Result.Correlation[FA * P + FB] =
                A == B ? 1
                       : Inverse[A * Np + B] / std::sqrt(Inverse[A * Np + A] * Inverse[B * Np + B]);
        }
    for (std::size_t K = 0; K < P; ++K)
        Result.StandardErrors[K] = Result.Fixed[K] ? 0 : std::sqrt(Result.Covariance[K * P + K]);
    Result.AbsoluteStandardErrors.assign(P, 0);
    for (std::size_t A = 0; A < Np; ++A)
        Result.AbsoluteStandardErrors[std::size_t(Free[A])] = std::sqrt(Inverse[A * Np + A]);
    Result.ErrorsKnown = Result.Accepted() && Result.DegreesOfFreedom > 0;
    if (!Result.ErrorsKnown) {
        for (std::size_t K = 0; K < P; ++K)
            if (!Result.Fixed[K]) Result.StandardErrors[K] = NotANumber;
        std::fill(Result.Covariance.begin(), Result.Covariance.end(), NotANumber);
        Result.AbsoluteStandardErrors = Result.StandardErrors;
    }
    return Result;
}

Extended FittedValueVariance(const Formula& F, const LmFitResult& Fit, Extended X) {
    const std::size_t P = F.ParameterCount();
    if (!Fit.ErrorsKnown || Fit.Parameters.size() != P || Fit.Covariance.size() != P * P)
        return NotANumber;
    std::vector<Extended> G(P);
    Extended DX = 0;
    if (!F.EvaluateWithDerivatives(X, Fit.Parameters, G, DX).Inside()) return NotANumber;
    Extended Sum = 0;
    for (std::size_t A = 0; A < P; ++A) {
        if (Fit.Fixed[A]) continue;
        for (std::size_t B = 0; B < P; ++B)
            if (!Fit.Fixed[B]) Sum += G[A] * Fit.Covar(A, B) * G[B];
    }
    return Sum;
}

} // namespace tessel
