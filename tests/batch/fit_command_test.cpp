/*
 * Feeds small data files, tables of known numbers and graph files to FitCommand, and checks the
 * exit code, the tab-separated output and the error text. The tests in this group share one path:
 * Write puts the input in a scratch folder, Run calls the command in this process and keeps both
 * output streams, and Lines and Fields cut the output into cells. The results are expected in a
 * fixed order: coefficients, R^2, optional statistics, optional YFIT lines, then the data points.
 * One test at the end starts the built program instead, to see the status a shell gets.
 */
#include "core/document.h"
#include "core/fit_equations.h"
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "core/number_text.h"
#include "core/series.h"
#include "fit_command.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

namespace tessel::batch {
namespace {

namespace fs = std::filesystem;

// Out and Err hold the text of the latest Run alone, so a test must check them before it calls Run
// again.
class FitCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs that run at the same time out of each other's
        // folder.
        Dir = fs::temp_directory_path() / ("tessel-batch-" + std::to_string(::getpid()));
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Write(const std::string& Name, const std::string& Text) {
        const fs::path P = Dir / Name;
        // Binary mode keeps each "\r\n" of the test data as written. The temporary stream closes
        // at the end of this statement, so the text is on disk before the path is returned.
        std::ofstream(P, std::ios::binary) << Text;
        return P.string();
    }

    // The fitted points are printed too: these tests read them.
    int Run(std::vector<std::string> Args) {
        // Goes in front of the caller's arguments, so an option at the end of the list never takes
        // it as its value. Run({}) therefore still passes one argument, but no file name.
        Args.insert(Args.begin(), "--points");
        std::ostringstream O, E;
        const int Code = FitCommand(Args, O, E);
        Out = O.str();
        Err = E.str();
        return Code;
    }

    fs::path Dir;
    std::string Out, Err;
};

// Cuts a line at its tabs. Empty fields between two tabs are kept, but a tab at the very end adds
// no empty field, so the size checks count fields up to the last one with text.
std::vector<std::string> Fields(const std::string& Line) {
    std::vector<std::string> F;
    std::istringstream In(Line);
    for (std::string Field; std::getline(In, Field, '\t');)
        F.push_back(Field);
    return F;
}

// The newline that ends the text starts no further line, so the size is the number of printed
// lines.
std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> L;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);)
        L.push_back(Line);
    return L;
}

// Wampler1 with its X column first, as a data file.
std::string Wampler1Prn() {
    // The folder is set by the build. If the file cannot be opened the loop never runs, the result
    // is empty and the fit that uses it fails.
    std::ifstream In(std::string(TESSEL_REFERENCE_DIR) + "/nist/Wampler1.dat");
    std::string Line, Prn;
    bool Data = false;
    while (std::getline(In, Line)) {
        std::istringstream W(Line);
        // Declared inside the loop so that a blank line leaves both empty and cannot repeat the
        // words of the line before.
        std::string A, B;
        W >> A >> B;
        if (Data && !A.empty()) Prn += B + " " + A + "\r\n";
        // Tested after the row is added, so the heading line itself does not become a point; the
        // rows start with the next line. There Y stands before X, which is why B is written first.
        if (A == "Data:" && B == "y") Data = true;
    }
    return Prn;
}

TEST_F(FitCommandTest, FifthOrderOfWampler1) {
    const std::string File = Write("wampler1.prn", Wampler1Prn());
    // The second X is written as 1e1 to show that YFIT repeats the text of the argument and not a
    // reformatted number.
    ASSERT_EQ(Run({"--type", "5", "--at", "2", "--at", "1e1", File}), ExitOk) << Err;
    const auto L = Lines(Out);
    // Six coefficients and R^2, two YFIT lines, and the 21 data points.
    ASSERT_EQ(L.size(), 7u + 2u + 21u);
    const char* Names[] = {"A", "B", "C", "D", "E", "F", "R^2"};
    for (std::size_t I = 0; I < 7; ++I) {
        const auto F = Fields(L[I]);
        ASSERT_EQ(F.size(), 3u) << L[I];
        EXPECT_EQ(F[0], Names[I]);
        // 21 significant digits, and the cell text of that very value.
        EXPECT_EQ(F[2].size(), std::string("1.00000000000000000000e+00").size()) << F[2];
        // An 80-bit extended number needs 21 significant digits to survive the trip through text,
        // so FormatCell gets the same value the command had.
        const Extended V = std::strtold(F[2].c_str(), nullptr);
        EXPECT_EQ(F[1], FormatCell(V));
        // Every certified value is 1; this engine gets about three digits of A.
        EXPECT_NEAR(double(V), 1.0, 1e-2) << L[I];
    }
    for (std::size_t I = 7; I < 9; ++I) {
        const auto F = Fields(L[I]);
        ASSERT_EQ(F.size(), 5u) << L[I];
        EXPECT_EQ(F[0], "YFIT");
        EXPECT_EQ(F[1], I == 7 ? "2" : "1e1"); // X as given
        EXPECT_EQ(F[2], FormatCell(std::strtold(F[3].c_str(), nullptr)));
        // With all coefficients 1 the sums are easy to check: 1+2+4+8+16+32 = 63 at X = 2, and
        // 1+10+100+1000+10000+100000 = 111111 at X = 10.
        EXPECT_NEAR(double(std::strtold(F[3].c_str(), nullptr)), I == 7 ? 63 : 111111, 1);
        EXPECT_EQ(F[4], "in");
    }
    EXPECT_TRUE(L[9].starts_with("0\t1\t")) << L[9];
    // The last X is 20, where the polynomial gives (20^6 - 1) / 19 = 63999999 / 19 = 3368421. The
    // third field comes from the inexact fit, so only the first two are compared.
    EXPECT_TRUE(L[29].starts_with("20\t3368421\t")) << L[29];
    EXPECT_EQ(Fields(L[29]).size(), 3u);
}

// The normal equations lose digits on Wampler1 and say so on stderr; the
// accurate solver gets every coefficient to the last digits, and --stats
// adds the statistics after R^2 in the same three fields.
TEST_F(FitCommandTest, AccurateSolverStatisticsAndTheWarning) {
    const std::string File = Write("wampler1.prn", Wampler1Prn());
    // The exit code stays ExitOk: lost digits bring a warning, not a refusal.
    ASSERT_EQ(Run({"--type", "5", File}), ExitOk);
    EXPECT_TRUE(Err.starts_with("warning: the result is inaccurate; --accurate gives R^2 = 1\n"))
        << Err;
    EXPECT_EQ(Lines(Out).size(), 7u + 21u);

    ASSERT_EQ(Run({"--type", "5", "--accurate", "--stats", File}), ExitOk) << Err;
    EXPECT_EQ(Err, "");
    const auto L = Lines(Out);
    // Nine statistics lines stand between R^2 and the points: one standard error for each of the
    // six coefficients, then three values for the fit as a whole.
    ASSERT_EQ(L.size(), 7u + 9u + 21u);
    for (std::size_t I = 0; I < 7; ++I)
        EXPECT_NEAR(double(std::strtold(Fields(L[I])[2].c_str(), nullptr)), 1.0, 1e-15) << L[I];
    const char* Names[] = {"SE A",         "SE B",        "SE C",
                           "SE D",         "SE E",        "SE F",
                           "adjusted R^2", "residual SD", "degrees of freedom"};
    for (std::size_t I = 0; I < 9; ++I) {
        const auto F = Fields(L[7 + I]);
        ASSERT_EQ(F.size(), 3u) << L[7 + I];
        EXPECT_EQ(F[0], Names[I]);
        EXPECT_EQ(F[1], FormatCell(std::strtold(F[2].c_str(), nullptr)));
    }
    // An exact polynomial: no spread, 21 - 6 degrees of freedom.
    EXPECT_LT(std::fabs(double(std::strtold(Fields(L[7])[2].c_str(), nullptr))), 1e-10);
    EXPECT_EQ(Fields(L[15])[2], "1.50000000000000000000e+01");
    EXPECT_TRUE(L[16].starts_with("0\t1\t")) << L[16];
}

// Types 7 and 8 get the same four points, but only type 7 names its statistics after ln A and ln
// Y. Type 2 puts three coefficients through three points, which leaves 3 - 3 = 0 degrees of
// freedom and nothing to estimate a spread from.
TEST_F(FitCommandTest, StatisticsOfTransformedAndExactFits) {
    struct Case {
        const char* Type;
        const char* Prn;
        std::vector<std::string> Names;
        bool Defined;
    };
    for (const Case& C :
         {Case{"7",
               "1 2\r\n2 4.1\r\n3 7.9\r\n4 16.5\r\n",
               {"SE ln A", "SE B", "adjusted R^2", "residual SD of ln Y", "degrees of freedom"},
               true},
          Case{"8",
               "1 2\r\n2 4.1\r\n3 7.9\r\n4 16.5\r\n",
               {"SE A", "SE B", "adjusted R^2", "residual SD", "degrees of freedom"},
               true},
          Case{"2",
               "1 2\r\n2 4.1\r\n3 7.9\r\n",
               {"SE A", "SE B", "SE C", "adjusted R^2", "residual SD", "degrees of freedom"},
               false}}) {
        // Each case overwrites the same file, so it must be written before the Run that reads it.
        const std::string File = Write("t.prn", C.Prn);
        ASSERT_EQ(Run({"--type", C.Type, "--stats", File}), ExitOk) << Err;
        EXPECT_EQ(Err, "") << C.Type;
        const auto L = Lines(Out);
        // Index of the first statistics line: type 2 prints A, B, C and R^2 before it, the other
        // two types A, B and R^2.
        const std::size_t First = std::size_t(std::stoi(C.Type) == 2 ? 4 : 3);
        ASSERT_GE(L.size(), First + C.Names.size());
        for (std::size_t I = 0; I < C.Names.size(); ++I) {
            const auto F = Fields(L[First + I]);
            ASSERT_EQ(F.size(), 3u) << L[First + I];
            EXPECT_EQ(F[0], C.Names[I]);
            const bool Last = I + 1 == C.Names.size();
            // Compares two truth values, so it fails both when a defined statistic reads
            // "undefined" and when an undefined one shows a number. The degrees of freedom come
            // last and are a number even in the exact fit.
            EXPECT_EQ(F[1] == "undefined", !C.Defined && !Last) << L[First + I];
        }
    }
}

TEST_F(FitCommandTest, LinearIsTheDefaultAndColumnsAreChosen) {
    // The rows are out of order on purpose: the points are expected sorted by X. The first two
    // columns lie on Y = 1 + 2X.
    const std::string File = Write("two.prn", "3 7 1\r\n1 3 1\r\n2 5 1\r\n");
    ASSERT_EQ(Run({File}), ExitOk) << Err;
    EXPECT_EQ(Out, "A\t1\t1.00000000000000000000e+00\n"
                   "B\t2\t2.00000000000000000000e+00\n"
                   "R^2\t1\t1.00000000000000000000e+00\n"
                   "1\t3\t3\n2\t5\t5\n3\t7\t7\n");
    // The number counts Y columns without the X column, so 2 means the third column of the file,
    // which is 1 in every row.
    ASSERT_EQ(Run({"--column", "2", File}), ExitOk) << Err;
    EXPECT_TRUE(Out.starts_with("A\t1\t")) << Out;
    EXPECT_TRUE(Out.find("R^2\t1\t") != std::string::npos) << Out; // constant Y
}

TEST_F(FitCommandTest, EveryEquationOfTheTablePrintsItsCoefficientNamesThenRSquared) {
    // Every X and Y is positive, so equations that take logarithms accept the points, and seven
    // points are enough for the longest polynomial.
    const std::string File = Write("curved.prn", "1 1.5\r\n2 2.9\r\n3 5.2\r\n4 8.8\r\n"
                                                 "5 13.1\r\n6 18.7\r\n7 25\r\n");
    for (const FitEquation& E : std::span(FitEquations).subspan(1)) {
        SCOPED_TRACE(E.Caption);
        ASSERT_EQ(Run({"--type", std::to_string(E.Type), File}), ExitOk) << Err;
        const std::vector<std::string> L = Lines(Out);
        ASSERT_EQ(L.size(), std::size_t(E.CoefficientCount) + 1 + 7) << Out;
        // Runs one past the coefficients, because the line after the last of them is R^2.
        for (int J = 0; J <= E.CoefficientCount; ++J) {
            const std::vector<std::string> F = Fields(L[std::size_t(J)]);
            ASSERT_EQ(F.size(), 3u) << L[std::size_t(J)];
            EXPECT_EQ(F[0], J < E.CoefficientCount ? CoefficientNames[std::size_t(J)] : R2Name);
        }
        EXPECT_EQ(Fields(L[std::size_t(E.CoefficientCount) + 1])[0], "1");
    }
    // A type number outside the table is a wrong argument, not a fit that failed, hence ExitUsage
    // and not ExitRefused.
    for (const std::int32_t Outside : {0, 9})
        EXPECT_EQ(Run({"--type", std::to_string(Outside), File}), ExitUsage) << Outside;
}

TEST_F(FitCommandTest, OutOfDomainEvaluationSaysOut) {
    // The points lie on Y = 2X^3: 2, 2 * 8 = 16 and 2 * 64 = 128. A power fit cannot be evaluated
    // at X = -1, so the line shows zeros marked "out", and the command still succeeds.
    const std::string File = Write("pow.prn", "1 2\r\n2 16\r\n4 128\r\n");
    ASSERT_EQ(Run({"--type", "6", "--at", "-1", File}), ExitOk) << Err;
    EXPECT_TRUE(Out.find("YFIT\t-1\t0\t0.00000000000000000000e+00\tout\n") != std::string::npos)
        << Out;
}

TEST_F(FitCommandTest, RefusedFitsExitThree) {
    // One file serves two refusals: its X of -1 is outside the domain of type 6, and its three
    // points are too few for type 3.
    const std::string Neg = Write("neg.prn", "-1 2\r\n2 16\r\n4 128\r\n");
    EXPECT_EQ(Run({"--type", "6", Neg}), ExitRefused);
    EXPECT_TRUE(Err.find("domain") != std::string::npos) << Err;
    EXPECT_TRUE(Out.empty());
    EXPECT_EQ(Run({"--type", "3", Neg}), ExitRefused);
    EXPECT_TRUE(Err.find("too few") != std::string::npos) << Err;
    // Both points have X = 2, so the determinant of the straight-line equations is 2 * 8 - 4 * 4 =
    // 0.
    const std::string Same = Write("same.prn", "2 1\r\n2 2\r\n");
    EXPECT_EQ(Run({Same}), ExitRefused);
    EXPECT_TRUE(Err.find("determinant") != std::string::npos) << Err;
    // The tenth powers of X overflow the extended range.
    const std::string Huge =
        Write("huge.prn", "1e500 1\r\n2e500 2\r\n3e500 4\r\n4e500 3\r\n5e500 6\r\n6e500 5\r\n");
    EXPECT_EQ(Run({"--type", "5", Huge}), ExitRefused);
    EXPECT_EQ(Err, "fit refused: the result overflows\n");
    EXPECT_TRUE(Out.empty());
    // The same points pass with a straight line, which needs no power above the square: about
    // 1e1001, well inside the extended range.
    EXPECT_EQ(Run({"--type", "1", Huge}), ExitOk) << Err;
}

// A chart whose blocks come in the order series 2, series 1: a line (Y =
// 1 + 2X) as series 1 and a parabola (Y = X^2) as series 2.
std::string TwoSeriesChart() {
    TDocument Chart;
    // Made first, so that it comes first in the list, but numbered 2; with
    // the print colour a new series has.
    Series& Parabola = Chart.NewSeriesNumbered(4, 2);
    Parabola.Look.PrintColorCode = PrintDefault;
    // Parabola is still written to after this call, so its reference has to stay valid when the
    // chart gains a series.
    Series& Line = Chart.NewSeries(4); // the lowest free number: 1
    for (int X = 1; X <= 3; ++X) {
        Line.SetCell(Series::ColX, X, std::to_string(X));
        Line.SetCell(Series::ColY, X, std::to_string(1 + 2 * X));
        // X runs 3, 2, 1 down the rows, so the parabola's points are stored in falling order while
        // the fit has to print them rising.
        Parabola.SetCell(Series::ColX, X, std::to_string(4 - X));
        Parabola.SetCell(Series::ColY, X, std::to_string((4 - X) * (4 - X)));
    }
    return GraphFileText(Chart);
}

TEST_F(FitCommandTest, AGraphFileGivesItsSeriesInSeriesNumberOrder) {
    const std::string Chart = TwoSeriesChart();
    // Without this the test would prove nothing: were series 1 first in the file, taking the
    // series in file order would pass as well.
    ASSERT_EQ(Chart.substr(0, 9), "2\r\n4\r\n2\r\n"); // series 2 comes first in the file
    struct Case {
        std::string File;
        std::vector<std::string> Options;
        std::string Expected;
    };
    const std::string Line = "A\t1\t1.00000000000000000000e+00\n"
                             "B\t2\t2.00000000000000000000e+00\n"
                             "R^2\t1\t1.00000000000000000000e+00\n"
                             "1\t3\t3\n2\t5\t5\n3\t7\t7\n";
    // The cases show that no --column means column 1, that capitals in the extension still make a
    // graph file, and that YFIT lines go between R^2 and the points. The value at 10 is 1 + 2 * 10
    // = 21.
    const Case Cases[] = {
        {"chart.gra", {}, Line},
        {"chart.gra", {"--column", "1"}, Line},
        {"CHART.GRA",
         {"--at", "10"},
         Line.substr(0, Line.find("1\t3")) + "YFIT\t10\t21\t2.10000000000000000000e+01\tin\n" +
             Line.substr(Line.find("1\t3"))},
        {"chart.gra",
         {"--column", "2", "--type", "2"},
         "A\t0\t0.00000000000000000000e+00\n"
         "B\t0\t0.00000000000000000000e+00\n"
         "C\t1\t1.00000000000000000000e+00\n"
         "R^2\t1\t1.00000000000000000000e+00\n"
         "1\t1\t1\n2\t4\t4\n3\t9\t9\n"},
    };
    for (const Case& C : Cases) {
        std::vector<std::string> Args = C.Options;
        Args.push_back(Write(C.File, Chart));
        ASSERT_EQ(Run(Args), ExitOk) << C.File << ": " << Err;
        EXPECT_EQ(Out, C.Expected) << C.File;
    }
}

TEST_F(FitCommandTest, AGraphFileWithoutTheAskedSeriesIsAUsageError) {
    const std::string Chart = Write("chart.gra", TwoSeriesChart());
    // A chart without series is still a readable graph file, so the complaint is about the column
    // and not about the format.
    const std::string Empty = Write("none.gra", GraphFileText(TDocument()));
    struct Case {
        std::string File, Column, Said;
    };
    const Case Cases[] = {
        {Chart, "3", "--column 3 is out of range: the file " + Chart + " holds 2 series"},
        {Empty, "1", "--column 1 is out of range: the file " + Empty + " holds 0 series"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(Run({"--column", C.Column, C.File}), ExitUsage);
        // The whole error text is compared, usage line included, so a new option in the usage text
        // has to be added here too.
        EXPECT_EQ(
            Err,
            "tessel-batch fit: " + C.Said +
                "\nusage: tessel-batch fit [--type N] [--equation EXPR] [--start NAME=V]... "
                "[--fix NAME=V]... [--column K] [--at X]... "
                "[--accurate] [--weighted] [--stats] [--points] [--delimiter C] [--decimal-comma] "
                "[--skip N] "
                "[--x-column K] [--columns ROLES] FILE.prn|FILE.gra|FILE.csv|FILE.tsv\n");
        EXPECT_TRUE(Out.empty());
    }
}

// Open's rule: only a graph file's extension makes it one; anything else is
// read as a data file, and data text under a graph file's name is no chart.
TEST_F(FitCommandTest, TheExtensionDecidesHowTheFileIsRead) {
    const std::string Points = "1 3\r\n2 5\r\n3 7\r\n";
    EXPECT_EQ(Run({Write("points.txt", Points)}), ExitOk) << Err;
    EXPECT_TRUE(Out.starts_with("A\t1\t")) << Out;
    // A chart under another name: its point lines are two columns of a data
    // file, the six points of both series together.
    ASSERT_EQ(Run({Write("chart.dat", TwoSeriesChart())}), ExitOk) << Err;
    // Three result lines, A, B and R^2, then six points.
    EXPECT_EQ(Lines(Out).size(), 3u + 6u) << Out;
    const std::string Disguised = Write("points.gra", Points);
    EXPECT_EQ(Run({Disguised}), ExitUsage);
    // The exact match also shows that no usage text follows when the file, not the command line,
    // is at fault.
    EXPECT_EQ(Err, "The file " + Disguised + " has an incompatible format.\n");
}

TEST_F(FitCommandTest, UsageAndFileErrorsExitTwo) {
    const std::string File = Write("one.prn", "1 2\r\n2 3\r\n");
    EXPECT_EQ(Run({}), ExitUsage);
    EXPECT_EQ(Run({"--type", "9", File}), ExitUsage);
    EXPECT_EQ(Run({"--type", "0", File}), ExitUsage);
    // The file has an X column and a single Y column, so there is no second one to fit.
    EXPECT_EQ(Run({"--column", "2", File}), ExitUsage);
    EXPECT_EQ(Run({"--at", "x", File}), ExitUsage);
    EXPECT_EQ(Run({File, File}), ExitUsage);
    EXPECT_EQ(Run({(Dir / "missing.prn").string()}), ExitUsage);
    // Looks at the message of the missing file only, since each Run replaces Err.
    EXPECT_FALSE(Err.empty());
    EXPECT_EQ(Run({Dir.string()}), ExitUsage); // a folder is no data file
}

TEST_F(FitCommandTest, TheProgramItselfExitsWithTheCodes) {
    const std::string Good = Write("good.prn", "1 3\r\n2 5\r\n");
    // A single point cannot fix a straight line, so this file makes the program refuse the fit.
    const std::string Bad = Write("bad.prn", "1 3\r\n");
    auto Status = [](const std::string& Args) {
        const int S =
            std::system((std::string(TESSEL_BATCH_EXE) + " " + Args + " >/dev/null 2>&1").c_str());
        // std::system returns a wait status, not the exit code itself. A shell that did not exit
        // normally gives -1, which matches none of the expected codes.
        return WIFEXITED(S) ? WEXITSTATUS(S) : -1;
    };
    // The codes are written as plain numbers because that is what a calling script sees;
    // renumbering the constants would fail here.
    EXPECT_EQ(Status("fit " + Good), 0);
    EXPECT_EQ(Status("fit " + Bad), 3);
    EXPECT_EQ(Status("fit"), 2);
    EXPECT_EQ(Status("nonsense"), 2);
}

} // namespace
} // namespace tessel::batch
