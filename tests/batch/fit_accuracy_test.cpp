// The accuracy of fit and its statistics on hard data, through the batch
// tool's fit command: the warning follows from a comparison with the
// accurate solver, the accurate solver keeps its digits in its statistics
// and fitted values, and --stats --at gives the bands as numbers.
//
// The exact values were worked out in rational arithmetic (Python's
// fractions: the normal equations of the raw X solved exactly; square
// roots by its decimal module to 50 digits). Every X and Y of those data is
// a binary fraction, read without rounding, so that the program fits the
// same numbers.
#include "core/extended.h"
#include "fit_command.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessel::batch {
namespace {

namespace fs = std::filesystem;

class FitAccuracyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("tessel-accuracy-" + std::to_string(::getpid()));
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Write(const std::string& Name, const std::string& Text) {
        const fs::path P = Dir / Name;
        std::ofstream(P, std::ios::binary) << Text;
        return P.string();
    }

    // The fitted points are printed too: these tests read them.
    int Run(std::vector<std::string> Args) {
        Args.insert(Args.begin(), "--points");
        std::ostringstream O, E;
        const int Code = FitCommand(Args, O, E);
        Out = O.str();
        Err = E.str();
        return Code;
    }

    // The fields of the output line that begins with Name and a tab.
    std::vector<std::string> Line(const std::string& Name) const {
        std::istringstream In(Out);
        for (std::string L; std::getline(In, L);) {
            if (!L.starts_with(Name + "\t")) continue;
            std::vector<std::string> F;
            std::istringstream Fields(L);
            for (std::string Field; std::getline(Fields, Field, '\t');)
                F.push_back(Field);
            return F;
        }
        ADD_FAILURE() << "no line " << Name << " in\n" << Out;
        return {};
    }
    // The 21-digit value of that line (its third field, or the one asked).
    Extended Value(const std::string& Name, std::size_t Field = 2) const {
        const std::vector<std::string> F = Line(Name);
        return F.size() > Field ? std::strtold(F[Field].c_str(), nullptr) : 0;
    }

    fs::path Dir;
    std::string Out, Err;
};

std::string Points(const std::vector<std::pair<std::string, std::string>>& Rows) {
    std::string Text;
    for (const auto& [X, Y] : Rows)
        Text += X + " " + Y + "\r\n";
    return Text;
}

std::string Text(const char* Format, Extended V) {
    char Buffer[80];
    std::snprintf(Buffer, sizeof Buffer, Format, V);
    return Buffer;
}

// Y = 1E10 + k/1024, k from -1024 to 1024, at X = 1..500: exact binary
// fractions whose sums of squares the normal equations cannot hold.
std::string LargeOffsetLine() {
    std::vector<std::pair<std::string, std::string>> Rows;
    std::uint64_t Seed = 9;
    for (int I = 1; I <= 500; ++I) {
        Seed = (Seed * 1103515245u + 12345u) % (std::uint64_t(1) << 31);
        const int K = int((Seed >> 8) % 2049) - 1024;
        Rows.push_back({std::to_string(I), Text("%.10Lf", 1e10L + Extended(K) / 1024)});
    }
    return Points(Rows);
}

// R^2 of a straight line through the points of LargeOffsetLine, from their
// deviations from X = 250.5 and Y = 1E10, which extended arithmetic holds
// exactly enough for 15 digits.
Extended LargeOffsetR2() {
    std::vector<Extended> X, Y;
    std::uint64_t Seed = 9;
    for (int I = 1; I <= 500; ++I) {
        Seed = (Seed * 1103515245u + 12345u) % (std::uint64_t(1) << 31);
        X.push_back(I - 250.5L);
        Y.push_back(Extended(int((Seed >> 8) % 2049) - 1024) / 1024);
    }
    Extended MeanY = 0;
    for (const Extended V : Y)
        MeanY += V / 500;
    Extended Sxx = 0, Sxy = 0, Syy = 0;
    for (std::size_t I = 0; I < X.size(); ++I) {
        Sxx += X[I] * X[I];
        Sxy += X[I] * (Y[I] - MeanY);
        Syy += (Y[I] - MeanY) * (Y[I] - MeanY);
    }
    return Sxy * Sxy / (Sxx * Syy);
}

std::string ExactCubic() {
    std::vector<std::pair<std::string, std::string>> Rows;
    for (int I = 1; I <= 30; ++I) {
        const Extended X = Extended(I) / 10;
        Rows.push_back({Text("%.1Lf", X), Text("%.21Lg", 1 + 2 * X - 3 * X * X + X * X * X / 2)});
    }
    return Points(Rows);
}

// The result of the normal equations is checked against the accurate
// solver's: a warning whenever coefficients, R^2 or (with --stats) the
// standard errors differ in their first 6 digits, and none where they agree.
TEST_F(FitAccuracyTest, TheWarningFollowsFromAComparison) {
    struct Case {
        const char* Name;
        std::string Data;
        int Type;
        // The warning without and with --stats; empty for none.
        std::string Plain, WithStats;
    };
    const std::string Undetermined =
        "warning: the result is inaccurate; the points do not determine the equation\n";
    const Case Cases[] = {
        {"a line through Y near 1E10", LargeOffsetLine(), 1, "R^2 = ", "R^2 = "},
        {"four points at one X", Points({{"2.1", "1"}, {"2.1", "2"}, {"2.1", "3"}, {"2.1", "4"}}),
         2, Undetermined, Undetermined},
        {"Y = 0.1 throughout",
         Points({{"1", "0.1"}, {"2", "0.1"}, {"3", "0.1"}, {"4", "0.1"}, {"5", "0.1"}}), 1,
         "warning: the result is inaccurate; --accurate gives R^2 = undefined\n",
         "warning: the result is inaccurate; --accurate gives R^2 = undefined\n"},
        {"an exact cubic", ExactCubic(), 3, "", "R^2 = "},
        {"a noisy quadratic",
         Points({{"1", "3.1"},
                 {"2", "8.8"},
                 {"3", "19.4"},
                 {"4", "32.7"},
                 {"5", "51.2"},
                 {"6", "73.1"}}),
         2, "", ""},
        {"Y = 4 throughout, which the normal equations see",
         Points({{"1", "4"}, {"2", "4"}, {"5", "4"}}), 1, "", ""},
    };
    for (const Case& C : Cases) {
        const std::string File = Write("points.prn", C.Data);
        const std::string Type = std::to_string(C.Type);
        for (const bool Stats : {false, true}) {
            const std::string& Expected = Stats ? C.WithStats : C.Plain;
            std::vector<std::string> Args = {"--type", Type, File};
            if (Stats) Args.insert(Args.begin(), "--stats");
            ASSERT_EQ(Run(Args), ExitOk) << C.Name << ": " << Err;
            if (Expected.empty()) {
                EXPECT_EQ(Err, "") << C.Name << (Stats ? " with --stats" : "");
            } else {
                EXPECT_NE(Err.find(Expected), std::string::npos)
                    << C.Name << (Stats ? " with --stats: " : ": ") << Err;
            }
        }
    }
}

// The R^2 the warning quotes is the one --accurate prints, cell text for
// cell text; on the line through Y near 1E10 both are right to 15 digits.
TEST_F(FitAccuracyTest, TheWarningQuotesWhatTheAccurateSolverPrints) {
    const std::string Line = Write("offset-line.prn", LargeOffsetLine());
    std::string Cubic;
    for (int I = 0; I <= 10; ++I) {
        const Extended T = I - 5;
        Cubic += std::to_string(1000 + I) + " " +
                 Text("%.3Lf",
                      2 + T - 0.5L * T * T + 0.25L * T * T * T + (I % 2 == 0 ? 0.01L : -0.01L)) +
                 "\r\n";
    }
    const std::string Offset = Write("offset-cubic.prn", Cubic);
    for (const auto& [File, Type] : {std::pair{Line, "1"}, std::pair{Offset, "3"}}) {
        ASSERT_EQ(Run({"--type", Type, File}), ExitOk);
        const std::string Prefix = "warning: the result is inaccurate; --accurate gives R^2 = ";
        ASSERT_TRUE(Err.starts_with(Prefix)) << Err;
        const std::string Quoted = Err.substr(Prefix.size(), Err.size() - Prefix.size() - 1);
        ASSERT_EQ(Run({"--type", Type, "--accurate", File}), ExitOk);
        EXPECT_EQ(Err, "");
        std::string Printed = this->Line("R^2")[1];
        Printed = Printed.substr(Printed.find_first_not_of(' '));
        EXPECT_EQ(Quoted, Printed) << File;
    }
    ASSERT_EQ(Run({"--type", "1", "--accurate", Line}), ExitOk);
    const Extended R2 = LargeOffsetR2();
    EXPECT_LE(std::fabs(Value("R^2") - R2), 1e-15L * R2) << double(R2);
    // The normal equations print their own R^2, far from it.
    ASSERT_EQ(Run({"--type", "1", Line}), ExitOk);
    EXPECT_GT(std::fabs(Value("R^2") - R2), 0.1L);
}

// A cubic at X = 1E6 .. 1E6 + 10: the accurate solver's R^2, standard
// errors, residual SD and fitted values keep their digits (they come from
// its polynomial in centred and scaled X, not from the coefficients of the
// powers of X, whose terms cancel to 17 digits).
TEST_F(FitAccuracyTest, AccurateStatisticsOfACubicNearAMillion) {
    // Y = 2 + t/2 - t^2/4 + t^3/8 + ((7i mod 5) - 2)/64, t = i - 5.
    const char* Y[] = {"-22.40625", "-12",     "-5.09375", "-1.015625", "1.140625", "1.96875",
                       "2.375",     "3.03125", "4.609375", "8.015625",  "13.84375"};
    std::vector<std::pair<std::string, std::string>> Rows;
    for (int I = 0; I <= 10; ++I)
        Rows.push_back({std::to_string(1000000 + I), Y[I]});
    const std::string File = Write("million.prn", Points(Rows));
    ASSERT_EQ(
        Run({"--type", "3", "--accurate", "--stats", "--at", "1000005", "--at", "1000000", File}),
        ExitOk)
        << Err;
    struct Expected {
        const char* Name;
        std::size_t Field;
        Extended Exact;
    };
    for (const Expected& E : {
             Expected{"R^2", 2, 0.999994771688966655958850359614263065L},
             Expected{"residual SD", 2, 0.0268801796404896633085664383016980234L},
             Expected{"SE A", 2, 342002112813919.158094277863355660091L},
             Expected{"SE B", 2, 1026001208.44583840639836879181775575L},
             Expected{"SE C", 2, 1025.99607847030241204260190964059566L},
             Expected{"SE D", 2, 0.000341996982838383147322652576441773194L},
             Expected{"YFIT\t1000005", 3, 2.00626456876456876456876456876456877L},
             Expected{"YFIT\t1000000", 3, -22.3920454545454545454545454545454545L},
         }) {
        const Extended V = Value(E.Name, E.Field);
        EXPECT_LE(std::fabs(V - E.Exact), 1e-18L * std::fabs(E.Exact))
            << E.Name << ": " << Text("%.21Lg", V);
    }
    // The fitted value of each point, in the Y Fit column, as well.
    const std::string Row = "1000005\t1.96875\t";
    const std::size_t At = Out.find(Row);
    ASSERT_NE(At, std::string::npos) << Out;
    EXPECT_EQ(Out.substr(At + Row.size(), Out.find('\n', At) - At - Row.size()), "2.00626456876");
}

// A fifth-order fit at X = 1E6 + 5i/32, i = 0..59: its coefficients reach
// 1.2E25 but fit the extended range, so the accurate solver gives them, and
// the warning of the normal equations quotes the same, plausible R^2.
TEST_F(FitAccuracyTest, AccurateFifthOrderNearAMillionIsNotRefused) {
    std::vector<std::pair<std::string, std::string>> Rows;
    // Y = 3 + 0.7u - 0.2u^2 + 0.013u^3 + 0.01 sin 7i, u = 5i/32, rounded to
    // a multiple of 2^-20 (the values below).
    const char* Y[] = {
        "3",
        "3.11111164093017578125",
        "3.20952129364013671875",
        "3.29388523101806640625",
        "3.36525821685791015625",
        "3.4267215728759765625",
        "3.4820156097412109375",
        "3.53383922576904296875",
        "3.58267498016357421875",
        "3.62669277191162109375",
        "3.66279888153076171875",
        "3.68830585479736328125",
        "3.70240020751953125",
        "3.70669078826904296875",
        "3.704563140869140625",
        "3.69965648651123046875",
        "3.694225311279296875",
        "3.6881694793701171875",
        "3.679233551025390625",
        "3.664264678955078125",
        "3.64090633392333984375",
        "3.6089076995849609375",
        "3.57039546966552734375",
        "3.52896785736083984375",
        "3.48807525634765625",
        "3.44946575164794921875",
        "3.4124736785888671875",
        "3.37448883056640625",
        "3.332393646240234375",
        "3.2842388153076171875",
        "3.23035430908203125",
        "3.173328399658203125",
        "3.1168842315673828125",
        "3.06418895721435546875",
        "3.016448974609375",
        "2.972454071044921875",
        "2.92932605743408203125",
        "2.8840770721435546875",
        "2.8352298736572265625",
        "2.78369140625",
        "2.7324504852294921875",
        "2.685253143310546875",
        "2.6449108123779296875",
        "2.61205387115478515625",
        "2.5849761962890625",
        "2.56061649322509765625",
        "2.53621387481689453125",
        "2.51081085205078125",
        "2.48587322235107421875",
        "2.46471500396728515625",
        "2.45101261138916015625",
        "2.44714069366455078125",
        "2.45315456390380859375",
        "2.46690273284912109375",
        "2.48523807525634765625",
        "2.505710601806640625",
        "2.527919769287109375",
        "2.5538578033447265625",
        "2.587078094482421875",
        "2.63108921051025390625",
    };
    for (int I = 0; I < 60; ++I)
        Rows.push_back({Text("%.5Lf", 1000000 + 5.0L * I / 32), Y[I]});
    const std::string File = Write("fifth.prn", Points(Rows));
    ASSERT_EQ(Run({"--type", "5", "--accurate", File}), ExitOk) << Err;
    const Extended Exact = 0.999772521951251787820333621720862514L;
    EXPECT_LE(std::fabs(Value("R^2") - Exact), 1e-17L) << Text("%.21Lg", Value("R^2"));
    std::string Printed = Line("R^2")[1];
    ASSERT_EQ(Run({"--type", "5", File}), ExitOk);
    EXPECT_EQ(Err, "warning: the result is inaccurate; --accurate gives R^2 = " +
                       Printed.substr(Printed.find_first_not_of(' ')) + "\n");
}

// The standard errors of a fifth-order fit at X near 1E600 and near
// 1E-500 (where F is near 1E-3000 and 1E+2500): those of the same fit at
// X near 1, scaled, as the coefficients are.
TEST_F(FitAccuracyTest, StandardErrorsAtTheEndsOfTheRange) {
    const char* Y[] = {"2.5", "1.25", "3.75", "2", "6.5", "4", "9.25", "7.5", "12", "11.75"};
    std::map<int, Extended> SEF;
    for (const int Exponent : {0, 600, -500}) {
        std::vector<std::pair<std::string, std::string>> Rows;
        for (int I = 1; I <= 10; ++I)
            Rows.push_back({std::to_string(I) + "e" + std::to_string(Exponent), Y[I - 1]});
        const std::string File = Write("far.prn", Points(Rows));
        ASSERT_EQ(Run({"--type", "5", "--accurate", "--stats", File}), ExitOk) << Err;
        SEF[Exponent] = Value("SE F");
        EXPECT_GT(SEF[Exponent], 0) << Exponent;
    }
    EXPECT_NEAR(double(SEF[600] / (SEF[0] * 1e-3000L)), 1, 1e-12);
    EXPECT_NEAR(double(SEF[-500] / (SEF[0] * 1e2500L)), 1, 1e-12);
}

// --stats --at X adds the 95 % confidence and prediction limits at X: the
// fitted value -+ t s sqrt(x0' (X'X)^-1 x0), and -+ t s sqrt(1 + ...) (of
// ln Y for a fit to ln Y, multiplied out); undefined outside the domain.
TEST_F(FitAccuracyTest, StatsAtGivesTheBandLimits) {
    const std::string File =
        Write("line.prn", Points({{"1", "2"}, {"2", "4"}, {"3", "5"}, {"4", "4"}, {"5", "5"}}));
    ASSERT_EQ(Run({"--stats", "--at", "2.5", File}), ExitOk);
    // t(0.975, 3) = 3.182446305283710..., s = sqrt(0.8), leverage 0.225.
    const Extended T = 3.18244630528370953543L, S = std::sqrt(0.8L);
    const Extended Conf = T * S * std::sqrt(0.225L), Pred = T * S * std::sqrt(1.225L);
    const std::vector<std::string> C = Line("CONF"), P = Line("PRED");
    ASSERT_EQ(C.size(), 6u);
    ASSERT_EQ(P.size(), 6u);
    EXPECT_EQ(C[1], "2.5");
    EXPECT_NEAR(double(Value("CONF", 3) - (3.7L - Conf)), 0, 1e-15);
    EXPECT_NEAR(double(Value("CONF", 5) - (3.7L + Conf)), 0, 1e-15);
    EXPECT_NEAR(double(Value("PRED", 3) - (3.7L - Pred)), 0, 1e-15);
    EXPECT_NEAR(double(Value("PRED", 5) - (3.7L + Pred)), 0, 1e-15);
    EXPECT_EQ(C[2].substr(C[2].find_first_not_of(' ')), "2.34980238206");
    // After the YFIT line of its X.
    EXPECT_NE(Out.find("YFIT\t2.5\t3.7\t3.70000000000000000004e+00\tin\nCONF\t2.5\t"),
              std::string::npos);
    // Without --stats the output is as it was.
    ASSERT_EQ(Run({"--at", "2.5", File}), ExitOk);
    EXPECT_EQ(Out.find("CONF"), std::string::npos);

    // An exponential fit: limits of ln Y, e^(line -+ h).
    ASSERT_EQ(Run({"--type", "7", "--stats", "--at", "3", File}), ExitOk);
    const Extended Fitted = Value("YFIT", 3);
    const Extended Low = Value("CONF", 3), High = Value("CONF", 5);
    EXPECT_NEAR(double(std::log(Low / Fitted) + std::log(High / Fitted)), 0, 1e-15);
    EXPECT_LT(Low, Fitted);
    // A log fit outside its domain.
    ASSERT_EQ(Run({"--type", "8", "--stats", "--at", "-1", File}), ExitOk);
    EXPECT_EQ(Line("PRED"), (std::vector<std::string>{"PRED", "-1", "undefined", "undefined",
                                                      "undefined", "undefined"}));
}

} // namespace
} // namespace tessel::batch
