// fit --equation run as a process: a typed formula fitted to a data file,
// its parameters and statistics printed as the other fits print theirs,
// refusals and formulas that cannot be read, and NIST's certified results.
#include "batch_process.h"
#include "core/formula.h"
#include "core/lm_solver.h"
#include "core/number_parser.h"
#include "core/number_text.h"
#include "core/student_t.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <tuple>
#include <unistd.h>

namespace tessel::batch {
namespace {

namespace fs = std::filesystem;

// Each test works in a folder emptied before it and removed after it, named by process id so that
// test processes running together stay apart. Batch has the tool's output caught in the same
// folder.
class EquationFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("tessel-equation-fit-" + std::to_string(::getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Write(const std::string& Name, const std::string& Text) const {
        const fs::path P = Dir / Name;
        // The stream closes at the end of this statement, so the tool finds the file complete.
        std::ofstream(P, std::ios::binary) << Text;
        return P.string();
    }
    test::BatchRun Batch(const std::vector<std::string>& Args) const {
        return test::RunBatchProcess(Args, Dir.string());
    }

    fs::path Dir;
};

// Gives 21 significant digits, the form the tool prints in the third field of a parameter or
// statistic line.
std::string Digits21(Extended Value) {
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "%.20Le", Value);
    return Buffer;
}

// Also 21 significant digits, but %Lg drops trailing zeros, so 0.25 stays "0.25". That is enough
// for a 64-bit significand to survive the trip through text.
std::string Text(Extended Value) {
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "%.21Lg", Value);
    return Buffer;
}

// An empty line gives an empty row, so a row's index is its line's position in the output. Fields
// are split at tabs, since names such as "residual sum of squares" hold spaces.
std::vector<std::vector<std::string>> Rows(const std::string& Out) {
    std::vector<std::vector<std::string>> All;
    std::istringstream In(Out);
    for (std::string Line; std::getline(In, Line);) {
        std::vector<std::string> Fields;
        std::istringstream Cells(Line);
        for (std::string Field; std::getline(Cells, Field, '\t');)
            Fields.push_back(Field);
        All.push_back(Fields);
    }
    return All;
}

// Points of F at True on x = 0, 0.25, ..., with a small deterministic
// wobble, as the text of a data file and as the numbers it reads.
struct Sampled {
    std::string File;
    std::vector<Extended> X, Y;
};

// True holds the parameters in the order in which the formula first names them. The wobble comes
// from a sine of the index and not from a random source, so each run fits the same data.
Sampled Sample(const std::string& Typed, const std::vector<Extended>& True, int Count,
               Extended Wobble) {
    const Formula F = ParseFormula(Typed).Parsed;
    Sampled S;
    for (int I = 0; I < Count; ++I) {
        // Steps of 1/4 are exact in binary: 40 points run from 0 to 9.75, and 41 end at 10.
        const Extended X = Extended(I) / 4;
        const std::string XText = Text(X),
                          YText = Text(F.Evaluate(X, True).Y + Wobble * std::sin(I * 12.9898L));
        S.File += XText + " " + YText + "\r\n";
        Extended XV = 0, YV = 0;
        // The numbers are read back from the text, so that the solver called in the test gets what
        // the tool reads from the file. Keeping the computed values could differ in a last bit and
        // spoil a comparison digit for digit.
        EXPECT_TRUE(ParseNumber(XText, XV) && ParseNumber(YText, YV));
        S.X.push_back(XV);
        S.Y.push_back(YV);
    }
    return S;
}

// The lines the fit prints for Fit before the fitted points: each
// parameter, R^2, and the statistics.
std::vector<std::vector<std::string>> Expected(const Formula& F, const LmFitResult& Fit) {
    // With three parameters this gives 3 + 1 + 3 + 4 = 11 lines: the values at 0 to 2, R^2 at 3,
    // the errors at 4 to 6 and the statistics at 7 to 10.
    std::vector<std::vector<std::string>> Lines;
    const auto Line = [&](const std::string& Name, Extended V) {
        Lines.push_back({Name, FormatCell(V), Digits21(V)});
    };
    for (std::size_t J = 0; J < F.ParameterCount(); ++J)
        Line(F.Parameters()[J], Fit.Parameters[J]);
    Line("R^2", Fit.R2);
    for (std::size_t J = 0; J < F.ParameterCount(); ++J)
        Line("SE " + F.Parameters()[J], Fit.StandardErrors[J]);
    Line("residual SD", Fit.ResidualSD);
    Line("degrees of freedom", Extended(Fit.DegreesOfFreedom));
    Line("residual sum of squares", Fit.RSS);
    Line("iterations", Extended(Fit.Iterations));
    return Lines;
}

// Each parameter and statistic is the solver's own, digit for digit, in
// the order the names first appear in the formula; the fitted value and
// its 95 % limits follow each --at.
TEST_F(EquationFitTest, ADecayWithOffsetPrintsTheSolversResult) {
    const std::string Typed = "a*exp(-x/b)+c";
    const Sampled S = Sample(Typed, {5, 3, 2}, 40, 0.01L);
    const std::string File = Write("decay.prn", S.File);
    const test::BatchRun Run = Batch({"fit", "--equation", Typed, "--start", "a = 4, b=2",
                                      "--stats", "--at", "1.5", "--points", File});
    ASSERT_EQ(Run.Exit, 0) << Run.Err;
    EXPECT_EQ(Run.Err, "");

    const Formula F = ParseFormula(Typed).Parsed;
    LmFitInput In;
    In.X = S.X;
    In.Y = S.Y;
    // The command line names starts for a and b alone. The 1 is the start the tool has to use for
    // c; another one could change the iteration count and the last digits.
    In.Start = {4, 2, 1};
    const LmFitResult Fit = LmFit(F, In);
    ASSERT_TRUE(Fit.Accepted());
    EXPECT_NEAR(double(Fit.Parameters[1]), 3, 0.05);
    const auto Lines = Rows(Run.Out);
    const auto Want = Expected(F, Fit);
    // The single --at adds three lines, YFIT, CONF and PRED, and --points adds at least one for
    // each of the 40 points.
    ASSERT_GE(Lines.size(), Want.size() + 3 + 40);
    for (std::size_t I = 0; I < Want.size(); ++I)
        EXPECT_EQ(Lines[I], Want[I]) << I;
    // Written out by hand, these names pin the order without relying on F.Parameters(), from which
    // the expected lines are built.
    EXPECT_EQ(Lines[1][0], "b");
    EXPECT_EQ(Lines[4][0], "SE a");

    // The fitted value at 1.5, within its confidence band, within the
    // prediction band.
    const auto& YFit = Lines[Want.size()];
    ASSERT_EQ(YFit.size(), 5u);
    EXPECT_EQ(YFit[0], "YFIT");
    EXPECT_EQ(YFit[4], "in");
    const Extended Y = F.Evaluate(1.5L, Fit.Parameters).Y;
    EXPECT_EQ(YFit[3], Digits21(Y));
    // A two-sided 95 % limit leaves 2.5 % in each tail, hence 0.975. The 37 degrees of freedom are
    // 40 points less three parameters.
    const Extended T = StudentTQuantile(0.975L, 37);
    const Extended Conf = T * std::sqrt(FittedValueVariance(F, Fit, 1.5L));
    // A new observation scatters about the curve as well, so the residual variance is added to
    // that of the fitted value before the root is taken.
    const Extended Pred =
        T * std::sqrt(FittedValueVariance(F, Fit, 1.5L) + Fit.ResidualSD * Fit.ResidualSD);
    const auto Limit = [](const std::string& Digits) {
        return std::strtold(Digits.c_str(), nullptr);
    };
    for (const auto& [Index, Name, Half] :
         {std::tuple{1u, "CONF", Conf}, std::tuple{2u, "PRED", Pred}}) {
        const auto& Band = Lines[Want.size() + Index];
        ASSERT_EQ(Band.size(), 6u);
        EXPECT_EQ(Band[0], Name);
        // Field 3 holds the lower limit and field 5 the upper one. Dividing the distance from the
        // fitted value by the expected half width makes 1e-12 a tolerance relative to the band.
        EXPECT_NEAR(double((Y - Limit(Band[3])) / Half), 1, 1e-12);
        EXPECT_NEAR(double((Limit(Band[5]) - Y) / Half), 1, 1e-12);
    }
    EXPECT_GT(Pred, Conf);
}

// A Gaussian peak with its baseline held at 0: the baseline stays, takes no
// degree of freedom and has no error.
TEST_F(EquationFitTest, AGaussianPeakWithAFixedBaseline) {
    // This string hides the type Formula inside the test. The peak at 5 lies in the middle of the
    // sampled range from 0 to 10.
    const std::string Formula = "h*exp(-((x-m)/w)^2/2) + d";
    const Sampled S = Sample(Formula, {3, 5, 1.2L, 0}, 41, 0.002L);
    const std::string File = Write("peak.prn", S.File);
    const test::BatchRun Run = Batch(
        {"fit", "--equation", Formula, "--start", "h=2,m=4.5", "--fix", "d=0", "--stats", File});
    ASSERT_EQ(Run.Exit, 0) << Run.Err;
    const auto Lines = Rows(Run.Out);
    // Four parameters give 4 + 1 + 4 + 4 = 13 lines, so the fixed indices below, up to 10, are
    // within range.
    ASSERT_GE(Lines.size(), 13u);
    const auto Value = [&](std::size_t I) { return std::strtold(Lines[I][2].c_str(), nullptr); };
    EXPECT_EQ(Lines[0][0], "h");
    EXPECT_NEAR(double(Value(0)), 3, 0.01);
    EXPECT_NEAR(double(Value(1)), 5, 0.01);
    // w enters the formula only as a square, so -1.2 fits as well as 1.2 and the sign is left
    // open.
    EXPECT_NEAR(double(std::fabs(Value(2))), 1.2, 0.01);
    EXPECT_EQ(Lines[3], (std::vector<std::string>{"d", FormatCell(0), Digits21(0)}));
    EXPECT_EQ(Lines[8], (std::vector<std::string>{"SE d", FormatCell(0), Digits21(0)}));
    EXPECT_GT(Value(5), 0); // SE h
    // 41 points less the three free parameters h, m and w give 38; counting the fixed d would give
    // 37.
    EXPECT_EQ(Lines[10], (std::vector<std::string>{"degrees of freedom", "38", Digits21(38)}));
}

TEST_F(EquationFitTest, RefusedFitsSayWhyAndExitThree) {
    const std::string File = Write("line.prn", "0 1\r\n1 3\r\n2 5.1\r\n3 6.9\r\n");
    struct Case {
        std::vector<std::string> Options;
        std::string Reason;
    };
    // In the first formula the data determine just the product a*b, not each factor. In the
    // second, the first point has x = 0, so a = 0.5 asks for the log of -0.5. The third has five
    // parameters for four points.
    for (const Case& C : {
             Case{{"a*b*x + c"},
                  std::string("fit refused: ") + LmStatusText(LmStatus::RankDeficient)},
             Case{{"ln(x - a)", "--start", "a=0.5"},
                  std::string("fit refused: ") + LmStatusText(LmStatus::OutsideDomainAtStart) +
                      " (point 1: log of a non-positive number)"},
             Case{{"a + b*x + c*x^2 + d*x^3 + e*sin(x)"},
                  std::string("fit refused: ") + LmStatusText(LmStatus::TooFewPoints)},
         }) {
        std::vector<std::string> Args = {"fit", "--equation"};
        // The options follow --equation directly, so the first entry of each case has to be the
        // formula.
        Args.insert(Args.end(), C.Options.begin(), C.Options.end());
        Args.push_back(File);
        const test::BatchRun Run = Batch(Args);
        EXPECT_EQ(Run.Exit, 3) << C.Options[0];
        // The reason must be all there is on standard error, and exit code 3 sets a refused fit
        // apart from a command that cannot be understood, which gives 2.
        EXPECT_EQ(Run.Err, C.Reason + "\n");
        EXPECT_EQ(Run.Out, "");
    }
}

TEST_F(EquationFitTest, AFormulaThatCannotBeReadExitsTwoWithItsColumn) {
    const std::string File = Write("line.prn", "0 1\r\n1 3\r\n2 5.1\r\n3 6.9\r\n");
    struct Case {
        std::vector<std::string> Args;
        std::string FirstLine;
    };
    // Columns count from 1: in a*ep(x) the unknown name starts at the third character. The last
    // case leaves out --equation altogether, which is why the cases carry their own option names.
    for (const Case& C : {
             Case{
                 {"--equation", "a*ep(x)"},
                 "tessel-batch fit: the formula cannot be read: unknown function 'ep' at column 3"},
             Case{{"--equation", "a*(x+"}, ""},
             Case{{"--equation", "a*x", "--start", "q=1"},
                  "tessel-batch fit: --start q=1: q is not a parameter of the formula"},
             Case{{"--equation", "a*x", "--fix", "a=z"},
                  "tessel-batch fit: --fix a=z: z is not a number"},
             Case{{"--equation", "a*x", "--type", "2"},
                  "tessel-batch fit: --type and --equation are not for one fit"},
             Case{{"--start", "a=1"}, "tessel-batch fit: --start and --fix are for --equation"},
         }) {
        std::vector<std::string> Args = {"fit"};
        Args.insert(Args.end(), C.Args.begin(), C.Args.end());
        Args.push_back(File);
        const test::BatchRun Run = Batch(Args);
        EXPECT_EQ(Run.Exit, 2) << C.Args[1];
        EXPECT_EQ(Run.Out, "");
        const std::string First = Run.Err.substr(0, Run.Err.find('\n'));
        // An empty FirstLine leaves the wording of the message open and asks just that it names a
        // column.
        if (C.FirstLine.empty())
            EXPECT_NE(First.find(" at column "), std::string::npos) << First;
        else
            EXPECT_EQ(First, C.FirstLine);
    }
}

// NIST's StRD sets through the tool: the data file, the model as typed, each
// of NIST's starts, against the certified values.
TEST_F(EquationFitTest, NistSetsFitToTheirCertifiedValues) {
    struct Set {
        std::string Name, Formula;
    };
    // The name is also that of the data file. Each formula first mentions its parameters in the
    // order b1, b2 and so on, which the comparison by index below relies on.
    for (const Set& Ref :
         {Set{"Misra1a", "b1*(1-exp(-b2*x))"}, Set{"MGH09", "b1*(x**2+x*b2) / (x**2+x*b3+b4)"}}) {
        std::ifstream In(std::string(TESSEL_REFERENCE_DIR) + "/nist-nonlinear/" + Ref.Name +
                         ".dat");
        ASSERT_TRUE(In.good()) << Ref.Name;
        std::string Data, Line;
        std::vector<std::vector<std::string>> Params; // name, start 1, start 2, value, SD
        bool InData = false;
        while (std::getline(In, Line)) {
            std::istringstream Words(Line);
            std::vector<std::string> W;
            for (std::string Word; Words >> Word;)
                W.push_back(Word);
            // The reference file lists y before x and the tool is given x first, so the two words
            // change places. This test stands before the one that sets InData; otherwise the
            // heading line, which has three words, would itself be taken as a point.
            if (InData && W.size() >= 2) Data += W[1] + " " + W[0] + "\r\n";
            if (W.size() == 3 && W[0] == "Data:" && W[1] == "y") InData = true;
            // A parameter line has six words: name, equals sign, two starts, certified value and
            // its standard deviation. The equals sign is left out, which puts the starts at 1 and
            // 2, the value at 3 and the deviation at 4.
            if (!InData && W.size() == 6 && W[0][0] == 'b' && W[1] == "=")
                Params.push_back({W[0], W[2], W[3], W[4], W[5]});
        }
        // Without parameters the loops below would compare nothing and the test would pass.
        ASSERT_FALSE(Params.empty());
        const std::string File = Write(Ref.Name + ".prn", Data);
        for (const int Start : {1, 2}) {
            std::string Starts;
            for (const auto& P : Params)
                Starts += (Starts.empty() ? "" : ",") + P[0] + "=" + P[std::size_t(Start)];
            const test::BatchRun Run =
                Batch({"fit", "--equation", Ref.Formula, "--start", Starts, "--stats", File});
            ASSERT_EQ(Run.Exit, 0) << Ref.Name << " " << Run.Err;
            const auto Lines = Rows(Run.Out);
            const std::size_t P = Params.size();
            for (std::size_t J = 0; J < P; ++J) {
                ASSERT_EQ(Lines[J][0], Params[J][0]);
                ASSERT_EQ(Lines[P + 1 + J][0], "SE " + Params[J][0]);
                const Extended Got = std::strtold(Lines[J][2].c_str(), nullptr),
                               Certified = std::strtold(Params[J][3].c_str(), nullptr),
                               GotSD = std::strtold(Lines[P + 1 + J][2].c_str(), nullptr),
                               CertifiedSD = std::strtold(Params[J][4].c_str(), nullptr);
                // The difference is relative, since certified values may differ widely in size.
                // Both starts have to reach the same values, and the standard errors are allowed a
                // wider margin of 1e-6.
                EXPECT_LT(double(std::fabs(Got / Certified - 1)), 1e-8)
                    << Ref.Name << " start " << Start << " " << Params[J][0];
                EXPECT_LT(double(std::fabs(GotSD / CertifiedSD - 1)), 1e-6)
                    << Ref.Name << " start " << Start << " SE " << Params[J][0];
            }
        }
    }
}

} // namespace
} // namespace tessel::batch
