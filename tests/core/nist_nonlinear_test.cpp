// Certified results of NIST's StRD nonlinear least-squares sets, fitted by
// the Levenberg-Marquardt solver from each of NIST's two starting points with
// nothing but the model as this program's formula: every parameter to at
// least 8 significant digits, every standard deviation to at least 6, the
// residual sum of squares and residual standard deviation to 8, and the same
// minimum from both starts.
#include "core/formula.h"
#include "core/lm_solver.h"
#include "core/number_parser.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace tessel {
namespace {

struct NonlinearReference {
    std::vector<Extended> X, Y;
    // Per parameter b1, b2, ...: the two starts, the certified value and SD.
    std::vector<std::string> Names;
    std::vector<Extended> Start1, Start2, Certified, CertifiedSD;
    Extended RSS = 0, ResidualSD = 0;
    int DegreesOfFreedom = 0;
};

bool Number(std::string Word, Extended& Value) {
    // NIST writes some values with a trailing point ("760."), which the
    // program's reader refuses; read them as the numbers they are.
    if (!Word.empty() && Word.back() == '.') Word += '0';
    return ParseNumber(Word, Value);
}

NonlinearReference LoadNonlinear(const std::string& Name) {
    std::ifstream In(std::string(TESSEL_REFERENCE_DIR) + "/nist-nonlinear/" + Name + ".dat");
    EXPECT_TRUE(In.good()) << Name;
    NonlinearReference Ref;
    std::string Line;
    bool InData = false;
    while (std::getline(In, Line)) {
        std::istringstream Words(Line);
        std::vector<std::string> W;
        for (std::string Word; Words >> Word;)
            W.push_back(Word);
        if (W.empty()) continue;
        Extended A = 0, B = 0, C = 0, D = 0;
        if (InData) {
            if (W.size() >= 2 && Number(W[0], A) && Number(W[1], B)) {
                Ref.Y.push_back(A); // y first, then x
                Ref.X.push_back(B);
            }
        } else if (W[0] == "Data:" && W.size() == 3 && W[1] == "y") {
            InData = true;
        } else if (W.size() == 6 && W[0].size() >= 2 && W[0][0] == 'b' && W[1] == "=" &&
                   Number(W[2], A) && Number(W[3], B) && Number(W[4], C) && Number(W[5], D)) {
            Ref.Names.push_back(W[0]);
            Ref.Start1.push_back(A);
            Ref.Start2.push_back(B);
            Ref.Certified.push_back(C);
            Ref.CertifiedSD.push_back(D);
        } else if (Line.find("Residual Sum of Squares:") != std::string::npos &&
                   Number(W.back(), A)) {
            Ref.RSS = A;
        } else if (Line.find("Residual Standard Deviation:") != std::string::npos &&
                   Number(W.back(), A)) {
            Ref.ResidualSD = A;
        } else if (Line.find("Degrees of Freedom:") != std::string::npos && Number(W.back(), A)) {
            Ref.DegreesOfFreedom = int(A);
        }
    }
    return Ref;
}

// Correct significant digits, capped at the 11 that NIST gives.
double Lre(Extended Computed, Extended Certified) {
    if (Computed == Certified) return 11;
    const Extended Relative = std::fabs(Computed - Certified) / std::fabs(Certified);
    if (!(Relative > 0)) return 0; // NaN
    return std::min(11.0, double(-std::log10(Relative)));
}

struct NonlinearCase {
    const char* Name;
    // NIST's model as this program's formula.
    const char* Model;
};

class NistNonlinearTest : public ::testing::TestWithParam<NonlinearCase> {};

TEST_P(NistNonlinearTest, BothStartsReachTheCertifiedValues) {
    const NonlinearCase& Case = GetParam();
    const NonlinearReference Ref = LoadNonlinear(Case.Name);
    ASSERT_FALSE(Ref.X.empty());
    ASSERT_FALSE(Ref.Names.empty());
    const FormulaParse Parse = ParseFormula(Case.Model);
    ASSERT_TRUE(Parse.Ok()) << Parse.Message;
    const Formula& F = Parse.Parsed;
    ASSERT_EQ(F.ParameterCount(), Ref.Names.size());
    std::vector<std::vector<Extended>> Reached;
    for (int StartNumber = 1; StartNumber <= 2; ++StartNumber) {
        SCOPED_TRACE(std::string(Case.Name) + " from start " + std::to_string(StartNumber));
        LmFitInput Input;
        Input.X = Ref.X;
        Input.Y = Ref.Y;
        Input.Start.assign(F.ParameterCount(), 0);
        for (std::size_t K = 0; K < Ref.Names.size(); ++K) {
            const int Index = F.ParameterIndex(Ref.Names[K]);
            ASSERT_GE(Index, 0) << Ref.Names[K];
            Input.Start[std::size_t(Index)] = StartNumber == 1 ? Ref.Start1[K] : Ref.Start2[K];
        }
        const LmFitResult Fit = LmFit(F, Input);
        ASSERT_EQ(Fit.Status, LmStatus::Converged) << LmStatusText(Fit.Status);
        ASSERT_TRUE(Fit.ErrorsKnown);
        EXPECT_EQ(Fit.DegreesOfFreedom, Ref.DegreesOfFreedom);
        for (std::size_t K = 0; K < Ref.Names.size(); ++K) {
            const std::size_t Index = std::size_t(F.ParameterIndex(Ref.Names[K]));
            EXPECT_GE(Lre(Fit.Parameters[Index], Ref.Certified[K]), 8.0)
                << Ref.Names[K] << " = " << double(Fit.Parameters[Index]);
            EXPECT_GE(Lre(Fit.StandardErrors[Index], Ref.CertifiedSD[K]), 6.0)
                << "SE " << Ref.Names[K] << " = " << double(Fit.StandardErrors[Index]);
        }
        EXPECT_GE(Lre(Fit.RSS, Ref.RSS), 8.0) << double(Fit.RSS);
        EXPECT_GE(Lre(Fit.ResidualSD, Ref.ResidualSD), 8.0) << double(Fit.ResidualSD);
        Reached.push_back(Fit.Parameters);
    }
    // Both starts end at the same minimum, beyond the digits NIST gives:
    // the fit stops at the minimum, not on the way to it.
    for (std::size_t K = 0; K < F.ParameterCount(); ++K)
        EXPECT_LE(std::fabs(Reached[0][K] - Reached[1][K]), 1e-12L * std::fabs(Reached[0][K]))
            << F.Parameters()[K];
}

INSTANTIATE_TEST_SUITE_P(
    Sets, NistNonlinearTest,
    ::testing::Values(
        NonlinearCase{"Misra1a", "y = b1*(1-exp(-b2*x))"},
        NonlinearCase{"Chwirut2", "y = exp(-b1*x)/(b2+b3*x)"},
        NonlinearCase{"Lanczos3", "y = b1*exp(-b2*x) + b3*exp(-b4*x) + b5*exp(-b6*x)"},
        NonlinearCase{"Gauss1", "y = b1*exp( -b2*x ) + b3*exp( -(x-b4)**2 / b5**2 ) + "
                                "b6*exp( -(x-b7)**2 / b8**2 )"},
        NonlinearCase{"DanWood", "y = b1*x**b2"},
        NonlinearCase{"Kirby2", "y = (b1 + b2*x + b3*x**2) / (1 + b4*x + b5*x**2)"},
        NonlinearCase{"ENSO",
                      "y = b1 + b2*cos( 2*pi*x/12 ) + b3*sin( 2*pi*x/12 ) + b5*cos( 2*pi*x/b4 ) "
                      "+ b6*sin( 2*pi*x/b4 ) + b8*cos( 2*pi*x/b7 ) + b9*sin( 2*pi*x/b7 )"},
        NonlinearCase{"MGH17", "y = b1 + b2*exp(-x*b4) + b3*exp(-x*b5)"},
        NonlinearCase{"MGH09", "y = b1*(x**2+x*b2) / (x**2+x*b3+b4)"},
        NonlinearCase{"Thurber", "y = (b1 + b2*x + b3*x**2 + b4*x**3) / "
                                 "(1 + b5*x + b6*x**2 + b7*x**3)"}),
    [](const ::testing::TestParamInfo<NonlinearCase>& Info) {
        return std::string(Info.param.Name);
    });

} // namespace
} // namespace tessel
