// Certified regression results of the NIST StRD linear least-squares sets.
// The engine solves the normal equations by determinants without pivoting or
// scaling, so its accuracy on the ill-conditioned Wampler sets is limited. Each
// floor below is the number of correct digits (log relative error, LRE) this
// engine was measured to reach, rounded down; a change that loses accuracy
// fails here.
#include "core/number_parser.h"
#include "core/number_text.h"
#include "test_support.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace tessel {
namespace {

struct Reference {
    std::vector<Extended> X, Y;
    std::vector<Extended> Certified;   // B0.., then R^2 last
    std::vector<Extended> CertifiedSD; // of B0..
    Extended ResidualSD = 0;
};

Reference Load(const std::string& Name) {
    std::ifstream In(std::string(TESSEL_REFERENCE_DIR) + "/nist/" + Name + ".dat");
    EXPECT_TRUE(In.good()) << Name;
    Reference Ref;
    Extended R2 = 0;
    std::string Line;
    bool InData = false;
    while (std::getline(In, Line)) {
        std::istringstream Words(Line);
        std::string First, Second, Third;
        Words >> First >> Second >> Third;
        // NIST writes some values with a trailing point ("760."), which the
        // program's reader refuses; read them as the numbers they are.
        for (std::string* W : {&First, &Second})
            if (!W->empty() && W->back() == '.') *W += '0';
        Extended A = 0, B = 0;
        if (InData) {
            if (ParseNumber(First, A) && ParseNumber(Second, B)) {
                Ref.Y.push_back(A); // y first, then x
                Ref.X.push_back(B);
            }
        } else if (First == "Data:" && Second == "y") {
            InData = true;
        } else if (First.size() >= 2 && First[0] == 'B' && ParseNumber(First.substr(1), A) &&
                   ParseNumber(Second, B)) {
            Ref.Certified.push_back(B);
            Extended SD = 0;
            if (ParseNumber(Third, SD)) Ref.CertifiedSD.push_back(SD);
        } else if (First == "Standard" && Second == "Deviation" && ParseNumber(Third, B)) {
            Ref.ResidualSD = B;
        } else if (First == "R-Squared" && ParseNumber(Second, B)) {
            R2 = B;
        }
    }
    Ref.Certified.push_back(R2);
    return Ref;
}

double Lre(Extended Computed, Extended Certified) {
    if (Computed == Certified) return 15;
    const Extended Relative = Certified == 0
                                  ? std::fabs(Computed)
                                  : std::fabs(Computed - Certified) / std::fabs(Certified);
    return std::min(15.0, double(-std::log10(Relative)));
}

struct NistCase {
    const char* Name;
    int Order;
    std::vector<double> Floors; // per coefficient, then R^2
};

class NistTest : public test::CoreTest, public ::testing::WithParamInterface<NistCase> {};

// The series of a reference set, filled through the grid as a file opened by
// the user is.
SeriesHandle NistSeries(const Reference& Ref) {
    auto S = test::MakeSeries(int(Ref.X.size()), {});
    for (std::size_t I = 0; I < Ref.X.size(); ++I) {
        S->SetCell(1, int(I) + 1, FormatCell(Ref.X[I]));
        S->SetCell(2, int(I) + 1, FormatCell(Ref.Y[I]));
    }
    return S;
}

TEST_P(NistTest, CertifiedValues) {
    const NistCase& C = GetParam();
    const Reference Ref = Load(C.Name);
    ASSERT_EQ(Ref.Certified.size(), std::size_t(C.Order + 2));
    auto S = NistSeries(Ref);
    S->FitObj.FitType = C.Order;
    S->FitObj.RunFit();
    ASSERT_TRUE(S->FitObj.FitOk);
    std::string Table = C.Name;
    for (std::size_t J = 0; J < Ref.Certified.size(); ++J) {
        const bool IsR2 = J + 1 == Ref.Certified.size();
        const Extended Computed = S->FitObj.Coef[IsR2 ? TFitObj::R2Index : J];
        const double Digits = Lre(Computed, Ref.Certified[J]);
        char Name[32], Cell[64];
        if (IsR2)
            std::snprintf(Name, sizeof Name, "R2");
        else
            std::snprintf(Name, sizeof Name, "B%zu", J);
        std::snprintf(Cell, sizeof Cell, " | %s %.2f", Name, Digits);
        Table += Cell;
        EXPECT_GE(Digits, C.Floors[J]) << C.Name << " " << Name;
    }
    std::printf("LRE %s\n", Table.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    StRD, NistTest,
    ::testing::Values(NistCase{"Norris", 1, {14.7, 14.3, 15.0}},
                      NistCase{"Pontius", 2, {13.8, 15.0, 15.0, 15.0}},
                      NistCase{"Wampler1", 5, {2.6, 2.7, 3.7, 5.3, 5.6, 5.6, 5.5}},
                      NistCase{"Wampler2", 5, {5.6, 5.7, 5.6, 5.6, 5.6, 5.6, 5.4}},
                      NistCase{"Wampler3", 5, {2.6, 2.7, 3.7, 5.3, 5.6, 5.6, 5.5}},
                      NistCase{"Wampler4", 5, {2.6, 2.7, 3.7, 5.3, 5.6, 5.6, 5.5}},
                      NistCase{"Wampler5", 5, {2.6, 2.7, 3.7, 5.3, 5.6, 5.6, 5.5}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Correct digits of Computed against a certified value given to 15
// significant digits: 15 when it rounds to that value, else the LRE.
double CertifiedDigits(Extended Computed, Extended Certified) {
    char A[64], B[64];
    std::snprintf(A, sizeof A, "%.14Le", Computed);
    std::snprintf(B, sizeof B, "%.14Le", Certified);
    if (std::string(A) == B) return 15;
    return Lre(Computed, Certified);
}

// The accurate solver on every set: each coefficient and R^2 to all 15
// certified digits; the standard errors and the residual standard deviation
// to 13 at least (a certified deviation of 0 asks for 0 within rounding of
// the data's size). Prints the table beside the normal equations' figures.
class NistAccurateTest : public test::CoreTest, public ::testing::WithParamInterface<NistCase> {};

TEST_P(NistAccurateTest, CertifiedValuesAndDeviations) {
    const NistCase& C = GetParam();
    const Reference Ref = Load(C.Name);
    ASSERT_EQ(Ref.CertifiedSD.size(), std::size_t(C.Order + 1));
    auto Plain = NistSeries(Ref);
    Plain->FitObj.FitType = C.Order;
    Plain->FitObj.RunFit();
    auto S = NistSeries(Ref);
    S->FitObj.FitType = C.Order;
    S->FitObj.Accurate = true;
    S->FitObj.RunFit();
    ASSERT_TRUE(S->FitObj.FitOk);
    const FitStatistics& Stats = S->FitObj.Result().Report.Statistics;
    ASSERT_TRUE(Stats.HasSpread());
    EXPECT_EQ(Stats.DegreesOfFreedom, int(Ref.X.size()) - C.Order - 1);
    std::string Table = std::string(C.Name) + " (normal equations / accurate)";
    for (std::size_t J = 0; J < Ref.Certified.size(); ++J) {
        const bool IsR2 = J + 1 == Ref.Certified.size();
        const std::size_t Index = IsR2 ? std::size_t(TFitObj::R2Index) : J;
        const double Described = CertifiedDigits(Plain->FitObj.Coef[Index], Ref.Certified[J]);
        const double Digits = CertifiedDigits(S->FitObj.Coef[Index], Ref.Certified[J]);
        char Cell[96];
        std::snprintf(Cell, sizeof Cell, " | %s%s %.1f / %.1f", IsR2 ? "R2" : "B",
                      IsR2 ? "" : std::to_string(J).c_str(), Described, Digits);
        Table += Cell;
        EXPECT_GE(Digits, 15.0) << C.Name << " " << J;
    }
    std::printf("LRE %s\n", Table.c_str());
    const Extended YScale = std::fabs(Ref.Y.back()) + 1;
    for (std::size_t J = 0; J < Ref.CertifiedSD.size(); ++J) {
        if (Ref.CertifiedSD[J] == 0) {
            EXPECT_LE(Stats.StandardError[J], YScale * 1e-15L) << C.Name << " SE " << J;
        } else {
            EXPECT_GE(Lre(Stats.StandardError[J], Ref.CertifiedSD[J]), 13.0)
                << C.Name << " SE " << J;
        }
    }
    if (Ref.ResidualSD == 0) {
        EXPECT_LE(Stats.ResidualSD, YScale * 1e-15L);
    } else {
        EXPECT_GE(Lre(Stats.ResidualSD, Ref.ResidualSD), 13.0);
    }
    // The normal equations' own statistics use the same accurate design, so
    // where their coefficients hold, their standard errors do as well.
    if (Plain->FitObj.FitOk && !Plain->FitObj.Result().Report.Inaccurate &&
        Ref.CertifiedSD[0] != 0) {
        EXPECT_GE(
            Lre(Plain->FitObj.Result().Report.Statistics.StandardError[0], Ref.CertifiedSD[0]),
            12.0);
    }
}

INSTANTIATE_TEST_SUITE_P(StRD, NistAccurateTest,
                         ::testing::Values(NistCase{"Norris", 1, {}}, NistCase{"Pontius", 2, {}},
                                           NistCase{"Wampler1", 5, {}}, NistCase{"Wampler2", 5, {}},
                                           NistCase{"Wampler3", 5, {}}, NistCase{"Wampler4", 5, {}},
                                           NistCase{"Wampler5", 5, {}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
} // namespace tessel
