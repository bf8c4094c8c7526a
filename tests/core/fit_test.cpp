/*
 * Runs curve fits over small series and checks what each run leaves behind: coefficients, R^2, the
 * refusal reason, the two success flags, the grid and the number of beeps. A test usually gets a
 * series that has already been fitted from Fitted; where earlier state must be planted first, it
 * fills the series itself and calls RunFit. Beeps counts across a whole test, so loops over
 * several cases set it back to 0 on each pass. Where the order of arithmetic matters, the test
 * repeats the sums itself and compares bits instead of allowing a tolerance.
 */
#include "test_support.h"

#include <cmath>

namespace tessel {
namespace {

using FitTest = test::CoreTest;
using test::Bits;
using test::GridRows;
using test::MakeSeries;
using Grid = std::vector<std::vector<std::string>>;

// Rows of 0 means as many rows as there are cells; a larger number leaves empty rows at the end.
// FitType has to be set before RunFit, which takes no argument and reads it from the object.
SeriesHandle Fitted(int Type, const std::vector<test::Row>& Cells, int Rows = 0) {
    auto S = MakeSeries(Rows ? Rows : int(Cells.size()), Cells);
    S->FitObj.FitType = Type;
    S->FitObj.RunFit();
    return S;
}

TEST_F(FitTest, NoneChangesNothing) {
    auto S = Fitted(FitNone, {{"3", "1"}, {"1", "2"}});
    // With no equation chosen the run counts as a success, yet FitPresent stays false. The two
    // flags therefore answer different questions and cannot stand in for each other.
    EXPECT_TRUE(S->FitObj.FitOk);
    EXPECT_FALSE(S->FitPresent);
    EXPECT_EQ(S->ValidCount, 0); // the points were not even read
    EXPECT_EQ(S->Cell(1, 1), "3");
    EXPECT_EQ(Beeps, 0);
}

TEST_F(FitTest, ExactLine) {
    // The three complete rows lie on Y = 1 + 2X, so the sums come out exact and plain equality can
    // be used. The row without an X must not be counted, hence a Count of 3 below.
    auto S = Fitted(FitLinear, {{"3", "7"}, {"", "4"}, {"1", "3"}, {"2", "5"}}, 5);
    const TFitObj& F = S->FitObj;
    EXPECT_TRUE(F.FitOk);
    EXPECT_EQ(F.Coef[0], 1);
    EXPECT_EQ(F.Coef[1], 2);
    // The unused higher coefficients must be 0, because YFIT adds the higher terms even for a
    // first-order fit.
    for (int J = 2; J < 6; ++J)
        EXPECT_EQ(F.Coef[std::size_t(J)], 0);
    EXPECT_EQ(F.Coef[TFitObj::R2Index], 1);
    EXPECT_EQ(F.Result().Outcome, FitOutcome::Fitted);
    EXPECT_EQ(F.Result().Count, 3);
    EXPECT_EQ(F.Result().Parameters, (std::vector<Extended>{1, 2}));
    EXPECT_EQ(F.Result().R2, 1);
    EXPECT_TRUE(S->FitPresent);
    // Sorted by X, fitted values in column 3; the incomplete row follows.
    EXPECT_EQ(
        GridRows(*S, 5),
        (Grid{{"1", "3", "3"}, {"2", "5", "5"}, {"3", "7", "7"}, {"", "4", ""}, {"", "", ""}}));
    EXPECT_EQ(Beeps, 0);
}

TEST_F(FitTest, CountTest) {
    // Three points for three unknowns is the smallest count a second-order fit accepts; with Y =
    // X^2 the last coefficient is 1.
    auto Three = Fitted(FitQuad, {{"1", "1"}, {"2", "4"}, {"3", "9"}});
    EXPECT_TRUE(Three->FitObj.FitOk);
    EXPECT_NEAR(double(Three->FitObj.Coef[2]), 1, 1e-15);

    for (int Type = FitLinear; Type <= FitNaturalLog; ++Type) {
        Beeps = 0;
        // A polynomial of order n has n + 1 coefficients, and the type number serves as the order
        // here, so type 2 needs 3 points. The other equations are fitted as a line and need 2.
        const int Needed = Type <= FitFifth ? Type + 1 : 2;
        std::vector<test::Row> Cells;
        // Stops one point short of Needed. X and Y are both positive, so the logarithmic equations
        // pass their domain test, which comes first, and are refused for the count alone.
        for (int I = 1; I < Needed; ++I)
            Cells.push_back({std::to_string(I), std::to_string(I * I)});
        auto S = Fitted(Type, Cells, Needed);
        EXPECT_FALSE(S->FitObj.FitOk) << Type;
        EXPECT_EQ(S->FitObj.LastRefusal, FitRefusal::TooFewPoints) << Type;
        EXPECT_EQ(Beeps, 1) << Type;
        EXPECT_FALSE(S->FitPresent);
    }
}

TEST_F(FitTest, RefusalLeavesTheOldFitAndGrid) {
    auto S = Fitted(FitLinear, {{"2", "5"}, {"1", "3"}, {"3", "7"}});
    ASSERT_TRUE(S->FitObj.FitOk);
    // Copies, not references, so that anything the refused run changed would show in the
    // comparison.
    const auto OldCoef = S->FitObj.Coef;
    const FitResult OldResult = S->FitObj.Result();
    // A new row puts a negative X in; the power fit is refused.
    S->SetCell(1, 3, "-1");
    S->SetCell(2, 3, "4");
    // The first fit left the rows sorted, with 7 as the fitted value in row 3. That row now holds
    // a new point, so its old fitted value is cleared before the snapshot is taken.
    S->SetCell(3, 3, "");
    const Grid Before = GridRows(*S, 3);
    S->FitObj.FitType = FitPower;
    S->FitObj.RunFit();
    EXPECT_FALSE(S->FitObj.FitOk);
    EXPECT_EQ(S->FitObj.LastRefusal, FitRefusal::Domain);
    // The counter is not reset after the first fit, so 1 also shows that the accepted fit was
    // silent.
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(S->FitObj.Coef, OldCoef);
    EXPECT_TRUE(S->FitObj.Result() == OldResult);
    EXPECT_EQ(GridRows(*S, 3), Before);
    // The point list itself was compacted and sorted.
    EXPECT_EQ(S->Points[0].X, -1);
}

TEST_F(FitTest, ZeroDeterminant) {
    // Every X is 2, so the sums are 6 for X and 12 for X^2, and the determinant is 3 * 12 - 6 * 6
    // = 0.
    auto S = Fitted(FitLinear, {{"2", "1"}, {"2", "5"}, {"2", "3"}});
    const TFitObj& F = S->FitObj;
    EXPECT_EQ(F.Result().Outcome, FitOutcome::Singular);
    EXPECT_FALSE(F.FitOk);
    EXPECT_EQ(F.LastRefusal, FitRefusal::ZeroDeterminant);
    EXPECT_EQ(Beeps, 1);
    for (Extended C : F.Coef)
        EXPECT_EQ(C, 0);
    // Unlike a refusal, a singular fit does write its outcome: FitPresent is set and column 3 is
    // filled with zeros, although FitOk is false. The rows share one X and keep the order in which
    // they were entered.
    EXPECT_TRUE(S->FitPresent);
    EXPECT_EQ(GridRows(*S, 3), (Grid{{"2", "1", "0"}, {"2", "5", "0"}, {"2", "3", "0"}}));
}

// The exponential fit works on ln Y and turns the intercept A into e^A at the end. Doing that to
// the zeroed intercept would give 1, and column 3 would show 1 instead of 0.
TEST_F(FitTest, ZeroDeterminantSkipsTheBackTransform) {
    auto S = Fitted(FitExponential, {{"2", "1"}, {"2", "5"}});
    EXPECT_FALSE(S->FitObj.FitOk);
    EXPECT_EQ(S->FitObj.Coef[0], 0); // not e^0
    EXPECT_EQ(S->Cell(3, 1), "0");
}

// Sums, determinants, coefficients or R^2 beyond the extended range make no
// fit: the run beeps and is refused as the count test refuses, so the
// coefficients, the fit flag and every cell (the Y Fit column included) stay
// as they were; only the point list is sorted.
TEST_F(FitTest, AResultBeyondTheExtendedRangeIsRefused) {
    struct Case {
        const char* Name;
        int Type;
        std::vector<test::Row> Cells;
        bool Refused;
    };
    // Six points are just enough for the fifth order, so a refusal cannot come from the count.
    // They are out of order so that the sorting can be seen afterwards.
    const std::vector<test::Row> Near1E500 = {{"3e500", "3"}, {"1e500", "1"}, {"2e500", "2"},
                                              {"4e500", "5"}, {"6e500", "4"}, {"5e500", "6"}};
    // The extended range ends near 1.2E4932. (1E500)^10 is 1E5000, (1E1300)^4 is 1E5200 and
    // (1E2500)^2 is 1E5000, all beyond it. In the last case the logarithms are about 11356, 11356
    // and 11283, so the line meets X = 0 near 11405, above the limit of about 11356 for an
    // exponent of e.
    const Case Cases[] = {
        // X^10 overflows; a line needs no power beyond X^2.
        {"fifth order, X near 1E500", FitFifth, Near1E500, true},
        {"first order, X near 1E500", FitLinear, Near1E500, false},
        // X^4 overflows: the determinant is no number.
        {"second order, X near 1E1300",
         FitQuad,
         {{"3e1300", "1"}, {"1e1300", "2"}, {"2e1300", "4"}},
         true},
        // Y^2 overflows: finite coefficients, but no R^2.
        {"first order, Y near 1E2500",
         FitLinear,
         {{"3", "4e2500"}, {"1", "1e2500"}, {"2", "2e2500"}},
         true},
        // e^A of a line through the logarithms lies beyond the range.
        {"exponential, A beyond the range",
         FitExponential,
         {{"3", "1e4900"}, {"1", "1e4932"}, {"2", "1e4932"}},
         true},
    };
    for (const Case& C : Cases) {
        Beeps = 0;
        auto S = MakeSeries(int(C.Cells.size()) + 1, C.Cells);
        S->SetCell(3, 1, "7"); // left from an earlier fit
        // Seven different values, so that a write to any one slot, R^2 included, would be noticed.
        const std::array<Extended, 7> Earlier = {1, 2, 3, 4, 5, 6, 0.5L};
        S->FitObj.Coef = Earlier;
        const Grid Before = GridRows(*S, int(C.Cells.size()) + 1);
        S->FitObj.FitType = C.Type;
        S->FitObj.RunFit();
        EXPECT_EQ(S->FitObj.FitOk, !C.Refused) << C.Name;
        EXPECT_EQ(S->FitPresent, !C.Refused) << C.Name;
        if (!C.Refused) {
            EXPECT_EQ(Beeps, 0) << C.Name;
            EXPECT_NE(GridRows(*S, int(C.Cells.size()) + 1), Before) << C.Name;
            for (const Extended V : S->FitObj.Coef)
                EXPECT_TRUE(std::isfinite(V)) << C.Name;
            continue;
        }
        EXPECT_EQ(S->FitObj.LastRefusal, FitRefusal::Overflow) << C.Name;
        EXPECT_EQ(Beeps, 1) << C.Name;
        EXPECT_EQ(S->FitObj.Coef, Earlier) << C.Name;
        EXPECT_EQ(GridRows(*S, int(C.Cells.size()) + 1), Before) << C.Name;
        // The point list itself was compacted and sorted.
        EXPECT_LT(S->Points[0].X, S->Points[1].X) << C.Name;
    }
}

TEST_F(FitTest, AFittedValueBeyondTheExtendedRangeLeavesItsCellEmpty) {
    // The line through the logarithms keeps e^A in range, but rises past
    // the range's end at the first point: that point alone has no value.
    auto S = Fitted(FitExponential, {{"-1", "1e4900"}, {"-3", "1e4932"}, {"-2", "1e4932"}});
    // The logarithms give a slope of about -36.8 and an intercept near 11258, which e^A can still
    // hold. At X = -3, first after sorting, the line reaches about 11369 and passes the limit near
    // 11356; at X = -2 it is about 11332 and fits.
    ASSERT_TRUE(S->FitObj.FitOk);
    EXPECT_TRUE(S->FitPresent);
    EXPECT_TRUE(std::isfinite(S->FitObj.Coef[0]));
    EXPECT_FALSE(S->Points[0].YFitValid);
    // The 0 only fills the place. YFitValid must be read to tell it from a true fitted value of 0.
    EXPECT_EQ(S->Points[0].YFit, 0);
    EXPECT_EQ(S->DataCell(3, 1), "");
    for (int Row = 2; Row <= 3; ++Row) {
        EXPECT_TRUE(S->Points[std::size_t(Row - 1)].YFitValid) << Row;
        EXPECT_NE(S->DataCell(3, Row), "") << Row;
    }
}

// With Y always 4, the sum of Y^2 is 48 and (sum of Y)^2 / 3 is 144 / 3 = 48, so R^2 would be 0 /
// 0. The engine settles on 1 and beeps, but the fit stands: a beep alone does not mean a refusal.
TEST_F(FitTest, ConstantYGivesRSquaredOneWithABeep) {
    auto S = Fitted(FitLinear, {{"1", "4"}, {"2", "4"}, {"5", "4"}});
    const TFitObj& F = S->FitObj;
    EXPECT_TRUE(F.FitOk);
    EXPECT_EQ(F.Coef[TFitObj::R2Index], 1);
    EXPECT_EQ(F.Coef[1], 0);
    EXPECT_EQ(F.Coef[0], 4);
    EXPECT_EQ(Beeps, 1);
}

TEST_F(FitTest, FifthOrderRecoversAnExactPolynomial) {
    std::vector<test::Row> Cells;
    // Eight points for six unknowns. X = -3, for example, gives 2 + 3 + 27 + 27 + 162 + 243 = 464.
    for (int X = -3; X <= 4; ++X) {
        const long long Y =
            2 - X + 3LL * X * X - X * X * X + 2LL * X * X * X * X - X * X * X * X * X;
        Cells.push_back({std::to_string(X), std::to_string(Y)});
    }
    auto S = Fitted(FitFifth, Cells);
    const Extended Expected[] = {2, -1, 3, -1, 2, -1};
    for (int J = 0; J < 6; ++J)
        EXPECT_NEAR(double(S->FitObj.Coef[std::size_t(J)]), double(Expected[J]), 1e-9) << J;
    EXPECT_NEAR(double(S->FitObj.Coef[TFitObj::R2Index]), 1, 1e-12);
}

// Order 1 written out from the sums, as the engine must compute it.
TEST_F(FitTest, LinearIsBitExactToItsFormulas) {
    auto S = Fitted(FitLinear, {{"0.3", "1.7"}, {"1.1", "2.9"}, {"2.6", "3.1"}, {"3.9", "6.2"}});
    const TFitObj& F = S->FitObj;
    Extended S1 = 0, S2 = 0, T0 = 0, T1 = 0, YY = 0;
    for (int I = 0; I < 4; ++I) {
        // The sums run over the sorted point list, not the cell texts, because the rounding of a
        // sum depends on the order in which its terms are added.
        const Tdata& P = S->Points[std::size_t(I)];
        S1 = S1 + P.X;
        S2 = S2 + P.X * P.X;
        T0 = T0 + P.Y;
        T1 = T1 + P.Y * P.X;
        YY = YY + P.Y * P.Y;
    }
    // The bracketing here and in the next two formulas is part of the check. An algebraically
    // equal form can round differently and fail the bit comparison.
    const Extended Det = 4 * S2 - S1 * S1;
    const Extended A = (T0 * S2 - S1 * T1) / Det, B = (4 * T1 - S1 * T0) / Det;
    const Extended R2 = ((A * T0 + B * T1) - (T0 * T0) / 4) / (YY - (T0 * T0) / 4);
    EXPECT_EQ(Bits(F.Coef[0]), Bits(A));
    EXPECT_EQ(Bits(F.Coef[1]), Bits(B));
    EXPECT_EQ(Bits(F.Coef[TFitObj::R2Index]), Bits(R2));
    for (int I = 0; I < 4; ++I)
        EXPECT_EQ(Bits(S->Points[std::size_t(I)].YFit), Bits(B * S->Points[std::size_t(I)].X + A));
}

TEST_F(FitTest, QuadraticIsBitExactToCramersRule) {
    auto S = Fitted(FitQuad, {{"0.5", "1.3"}, {"1.7", "0.2"}, {"2.2", "4.1"}, {"3.3", "9.7"}});
    const TFitObj& F = S->FitObj;
    // The sums of the normal equations, each in point order.
    std::array<Extended, 5> Sm{4, 0, 0, 0, 0};
    std::array<Extended, 3> T{};
    Extended YY = 0;
    for (int I = 0; I < 4; ++I) {
        const Tdata& P = S->Points[std::size_t(I)];
        Extended Power = 1;
        for (std::size_t J = 1; J < 5; ++J) {
            // Each power is the one before times X, so X^4 is ((X * X) * X) * X. Squaring X^2
            // instead could change the last bit.
            Power = J == 1 ? P.X : Power * P.X;
            Sm[J] = Sm[J] + Power;
        }
        T[0] = T[0] + P.Y;
        YY = YY + P.Y * P.Y;
        T[1] = T[1] + P.Y * P.X;
        T[2] = T[2] + P.Y * (P.X * P.X);
    }
    const Extended Det = TFitObj::MX33(Sm[0], Sm[1], Sm[2], Sm[3], Sm[4]);
    // Cramer's rule for the second coefficient: the middle column of the matrix of sums is
    // replaced by T. The matrix repeats its entries along the diagonals, which is why MX33 above
    // needs just five sums.
    const Extended C1 =
        TFitObj::MX3({Sm[0], T[0], Sm[2], Sm[1], T[1], Sm[3], Sm[2], T[2], Sm[4]}) / Det;
    EXPECT_EQ(Bits(F.Coef[1]), Bits(C1));
    // Uses the engine's own coefficients, so this checks the R^2 formula by itself, apart from how
    // they were solved.
    const Extended R2 =
        (((F.Coef[0] * T[0] + F.Coef[1] * T[1]) + F.Coef[2] * T[2]) - (T[0] * T[0]) / 4) /
        (YY - (T[0] * T[0]) / 4);
    EXPECT_EQ(Bits(F.Coef[TFitObj::R2Index]), Bits(R2));
}

TEST_F(FitTest, PowerFit) {
    // The points lie on Y = 2X^3. The factor 2 comes back through e^A, and so is compared with a
    // tolerance.
    auto S = Fitted(FitPower, {{"1", "2"}, {"2", "16"}, {"4", "128"}});
    const TFitObj& F = S->FitObj;
    EXPECT_TRUE(F.FitOk);
    EXPECT_NEAR(double(F.Coef[0]), 2, 1e-15);
    EXPECT_NEAR(double(F.Coef[1]), 3, 1e-15);
    EXPECT_NEAR(double(F.Coef[TFitObj::R2Index]), 1, 1e-15);
    // The line is fitted to ln X and ln Y: B is its slope, to the bit.
    Extended S1 = 0, S2 = 0, T0 = 0, T1 = 0;
    for (const auto& [X, Y] : {std::pair{1.0L, 2.0L}, {2.0L, 16.0L}, {4.0L, 128.0L}}) {
        const Extended U = std::log(X), V = std::log(Y);
        S1 = S1 + U;
        S2 = S2 + U * U;
        T0 = T0 + V;
        T1 = T1 + V * U;
    }
    EXPECT_EQ(Bits(F.Coef[1]), Bits((3 * T1 - S1 * T0) / (3 * S2 - S1 * S1)));
    EXPECT_EQ(S->Cell(3, 3), "128");
}

TEST_F(FitTest, DomainRules) {
    // A power fit needs X and Y above 0, an exponential fit only Y, and a natural-log fit only X;
    // zero counts as outside.
    struct Case {
        int Type;
        std::vector<test::Row> Cells;
        bool Accepted;
    };
    const Case Cases[] = {
        {FitPower, {{"0", "1"}, {"1", "2"}, {"2", "3"}}, false},
        {FitPower, {{"1", "-1"}, {"2", "2"}}, false},
        {FitPower, {{"0", "1"}}, false}, // the domain test comes before the count
        {FitExponential, {{"-2", "1"}, {"-1", "2"}, {"3", "5"}}, true},
        {FitExponential, {{"1", "0"}, {"2", "2"}}, false},
        {FitNaturalLog, {{"1", "-5"}, {"2", "-3"}, {"3", "-1"}}, true},
        {FitNaturalLog, {{"0", "1"}, {"2", "2"}}, false},
    };
    for (const Case& C : Cases) {
        Beeps = 0;
        auto S = Fitted(C.Type, C.Cells);
        EXPECT_EQ(S->FitObj.FitOk, C.Accepted) << C.Type << " " << C.Cells[0].X;
        EXPECT_EQ(Beeps, C.Accepted ? 0 : 1);
        if (!C.Accepted) {
            EXPECT_EQ(S->FitObj.LastRefusal, FitRefusal::Domain);
        }
    }
}

TEST_F(FitTest, YFitOfEachEquationAndItsDomain) {
    // YFIT needs just FitType and Coef, so an empty series will do and no fit is run.
    auto S = MakeSeries(1, {});
    TFitObj& F = S->FitObj;
    F.Coef = {2, 3, 0.5L, 0, 0, 0, 1};
    F.FitType = FitQuad;
    EXPECT_EQ(F.YFIT(2), ((3 * 2 + 2) + 0.5L * 2 * 2));
    // The 0.5 in the third place still counts under a first-order type. This is why a fit has to
    // zero the coefficients above its order.
    F.FitType = FitLinear;
    // All six coefficients take part, whatever the order.
    EXPECT_EQ(F.YFIT(-1E6L), (3 * -1E6L + 2) + 0.5L * -1E6L * -1E6L);
    EXPECT_TRUE(F.InDomain);
    F.FitType = FitPower;
    // Outside the domain YFIT returns 0 and clears InDomain. Each call sets the flag anew, so it
    // has to be read before the next call.
    EXPECT_EQ(F.YFIT(0), 0);
    EXPECT_FALSE(F.InDomain);
    EXPECT_EQ(F.YFIT(-1), 0);
    EXPECT_FALSE(F.InDomain);
    EXPECT_EQ(F.YFIT(1), 2);
    EXPECT_TRUE(F.InDomain);
    EXPECT_EQ(F.YFIT(2), std::exp(std::log(2.0L) * 3) * 2);
    F.FitType = FitExponential;
    EXPECT_EQ(F.YFIT(-1), std::exp(-1 * 3.0L) * 2);
    EXPECT_TRUE(F.InDomain);
    F.FitType = FitNaturalLog;
    EXPECT_EQ(F.YFIT(0), 0);
    EXPECT_FALSE(F.InDomain);
    EXPECT_EQ(F.YFIT(std::exp(1.0L)), std::log(std::exp(1.0L)) * 3 + 2);
}

TEST_F(FitTest, TheEngineFitsItsOwnSeriesWhateverItsNumber) {
    Series& A = Doc().NewSeriesNumbered(2, 4);
    Series& B = Doc().NewSeriesNumbered(2, 4); // a repeated number
    // The first series rises by 2 and the second falls by 1, so the slope shows whose cells were
    // read.
    A.SetCell(1, 1, "1"), A.SetCell(2, 1, "1"), A.SetCell(1, 2, "2"), A.SetCell(2, 2, "3");
    B.SetCell(1, 1, "1"), B.SetCell(2, 1, "5"), B.SetCell(1, 2, "2"), B.SetCell(2, 2, "4");
    B.FitObj.FitType = FitLinear;
    B.FitObj.RunFit();
    EXPECT_EQ(B.FitObj.Coef[1], -1);
    EXPECT_FALSE(A.FitPresent);
}

} // namespace
} // namespace tessel
