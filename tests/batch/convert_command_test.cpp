/*
 * Converts small files in a temporary folder and checks the graph files that come out, whole, by
 * their first line or read back into a document. SetUp empties the folder for each test, Run calls
 * ConvertCommand in this process and keeps its error text in Err, and Get fetches a file's bytes.
 * Crlf, Options and DefaultSettings build an expected file in the order it is saved: the number of
 * series, the points and options of each, then the chart's settings. The last test starts the
 * built tool instead.
 */
#include "convert_command.h"
#include "core/document.h"
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "fit_command.h"
#include "test_document.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tessel::batch {
namespace {

namespace fs = std::filesystem;

class ConvertCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        NewTestDocument();
        // The process number keeps test programs running at the same time apart. What an earlier
        // process with the same number left behind is removed before the folder is made.
        Dir = fs::temp_directory_path() / ("tessel-convert-" + std::to_string(::getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Write(const std::string& Name, const std::string& Text) {
        const std::string P = Path(Name);
        // Binary mode keeps the line ends as given. The temporary stream closes at the end of this
        // statement, so the file is complete when its path is returned.
        std::ofstream(P, std::ios::binary) << Text;
        return P;
    }
    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }
    static std::string Get(const std::string& P) {
        std::ifstream In(P, std::ios::binary);
        std::stringstream S;
        S << In.rdbuf();
        return S.str();
    }

    int Run(const std::string& In, const std::string& Out) {
        std::ostringstream O, E;
        const int Code = ConvertCommand({In, Out}, O, E);
        Err = E.str();
        return Code;
    }

    fs::path Dir;
    std::string Err;
};

std::string Crlf(const std::vector<std::string>& Lines) {
    std::string Text;
    for (const std::string& L : Lines)
        Text += L + "\r\n";
    return Text;
}

// The block of a series as a new one is saved: no fit, default options.
std::vector<std::string> Options() {
    // Six lines, seven zero numbers and two more lines: 15 in all after the points of each series.
    std::vector<std::string> L = {"0", "0", "1", "", "1", "0"};
    for (int I = 0; I < 7; ++I)
        L.push_back(" 0.00000000000000E+0000");
    L.push_back("4");
    L.push_back("0");
    return L;
}

// The 32 lines that end a graph file with default settings: 6 zero numbers, 18 values and 8 empty
// lines, which the resize adds as empty strings.
std::vector<std::string> DefaultSettings() {
    std::vector<std::string> L(6, " 0.00000000000000E+0000");
    for (const char* V : {"0", "0", "0", " 0.00000000000000E+0000", "1", "1", "10", "1", "1", "1",
                          "1", "1", "1", "1", "1", "2", "2", "2"})
        L.push_back(V);
    L.resize(L.size() + 8);
    return L;
}

TEST_F(ConvertCommandTest, ADataFileBecomesOneSeriesPerYColumnAndConvertsBackUnchanged) {
    // Three lines, the second short and the third holding a word, as people type them.
    const std::string In = Write("three.prn", "1 10 100\r\n2 20\r\n3 abc 300\r\n");
    ASSERT_EQ(Run(In, Path("a.gra")), ExitOk) << Err;

    // After the number of series, 2, each block opens with its row count and its series number: 3
    // and 1 here, 3 and 2 below. A cell without a number is saved as 1E+4932. The word abc costs
    // the first series only the Y of row 3, while the short second line leaves the second series
    // neither X nor Y in row 2.
    std::vector<std::string> Expected = {"2",
                                         "3",
                                         "1",
                                         " 1.00000000000000E+0000  1.00000000000000E+0001",
                                         " 2.00000000000000E+0000  2.00000000000000E+0001",
                                         " 3.00000000000000E+0000  1.00000000000000E+4932"};
    for (const std::string& L : Options())
        Expected.push_back(L);
    for (const char* L : {"3", "2", " 1.00000000000000E+0000  1.00000000000000E+0002",
                          " 1.00000000000000E+4932  1.00000000000000E+4932",
                          " 3.00000000000000E+0000  3.00000000000000E+0002"})
        Expected.push_back(L);
    for (const std::string& L : Options())
        Expected.push_back(L);
    for (const std::string& L : DefaultSettings())
        Expected.push_back(L);
    EXPECT_EQ(Get(Path("a.gra")), Crlf(Expected));

    ASSERT_EQ(Run(Path("a.gra"), Path("b.gra")), ExitOk) << Err;
    EXPECT_EQ(Get(Path("b.gra")), Get(Path("a.gra")));
    // The command converts a chart of its own: the program's chart is left alone.
    EXPECT_EQ(Doc().GraphFileName, NoNameGraph);
    EXPECT_TRUE(Doc().SeriesList().empty());
}

// --auto-axes writes the chart with the axes of Auto Axes; without it the
// axes stay multi-scaled.
TEST_F(ConvertCommandTest, AutoAxesAreWrittenWhenAsked) {
    const std::string In = Write("data.prn", "0 -3\r\n9 12\r\n");
    for (const bool Auto : {false, true}) {
        SCOPED_TRACE(Auto);
        // Run takes just the two paths, so this test calls ConvertCommand itself to add the
        // option.
        std::vector<std::string> Args = {In, Path("auto.gra")};
        if (Auto) Args.push_back("--auto-axes");
        std::ostringstream O, E;
        ASSERT_EQ(ConvertCommand(Args, O, E), ExitOk) << E.str();
        TDocument Chart;
        ASSERT_TRUE(ReadGraphFile(Chart, Path("auto.gra"), [](Series&) { return true; }).Ok);
        const TGraphSettings& G = Chart.GraphSettings;
        EXPECT_EQ(G.MultiScaleX, !Auto);
        EXPECT_EQ(G.MultiScaleYL, !Auto);
        if (Auto) {
            // The Y data run from -3 to 12. The axis is widened to -4 to 12, a span of 16, which
            // with 8 ticks comes to 2 a tick.
            EXPECT_EQ(G.MaxX, 9);
            EXPECT_EQ(G.MinYL, -4);
            EXPECT_EQ(G.MaxYL, 12);
            EXPECT_EQ(G.YLTicks, 8);
        }
    }
}

TEST_F(ConvertCommandTest, ManyDigitsSurviveTheRoundTrip) {
    // Values with more digits than a cell shows, tiny, huge and negative ones.
    std::string Text;
    for (int I = 1; I <= 50; ++I) {
        char Line[160];
        // The e7 is plain text put after the last number. It makes a valid exponent because %.18g
        // writes these values, 12345.678 to 617283.9, without one of their own.
        std::snprintf(Line, sizeof Line, "%d %.18g %.18g %.18ge7\r\n", I, 1.0 / I, -I * 1e-11,
                      I * 12345.678);
        Text += Line;
    }
    // The file keeps 15 significant digits, so this first conversion may round the 18 given. The
    // second starts from the rounded values and must change nothing.
    ASSERT_EQ(Run(Write("wide.prn", Text), Path("a.gra")), ExitOk) << Err;
    ASSERT_EQ(Run(Path("a.gra"), Path("b.gra")), ExitOk) << Err;
    const std::string A = Get(Path("a.gra"));
    EXPECT_EQ(A.substr(0, 3), "3\r\n");
    EXPECT_EQ(Get(Path("b.gra")), A);
}

TEST_F(ConvertCommandTest, MoreThan21YColumnsKeepTheFirst21) {
    std::string Line = "1";
    for (int I = 0; I < 25; ++I)
        Line += " " + std::to_string(I);
    // The line holds X and 25 Y columns. Going over the limit is no failure: the command tells it
    // on stderr and still exits with ExitOk.
    ASSERT_EQ(Run(Write("wide.prn", Line + "\r\n"), Path("a.gra")), ExitOk);
    EXPECT_EQ(Err, "Sorry the number of series is LIMITED to 21.\n");
    EXPECT_EQ(Get(Path("a.gra")).substr(0, 4), "21\r\n");
}

TEST_F(ConvertCommandTest, RefusedInputsWriteNothing) {
    const std::string Single = Write("single.prn", "1\r\n2\r\n");
    const std::string Bad = Write("bad.gra", "1\r\nabc\r\n");
    const std::string Other = Write("notes.txt", "1 2\r\n");
    struct Case {
        std::string In;
        std::string Message;
    };
    // Three different reasons: a data file with X alone, a graph file whose series count is
    // followed by a word, and good data under an extension the command does not take.
    const Case Cases[] = {
        {Single, "The file " + Single + " has no Y column.\n"},
        {Bad, "The file " + Bad + " has an incompatible format.\n"},
        {Other, "tessel-batch convert: " + Other + " is not a .prn, .gra, .csv or .tsv file\n"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(Run(C.In, Path("out.gra")), ExitUsage) << C.In;
        EXPECT_EQ(Err, C.Message);
        EXPECT_FALSE(fs::exists(Path("out.gra"))) << C.In;
    }
    EXPECT_EQ(Run(Path("missing.prn"), Path("out.gra")), ExitUsage);
    EXPECT_NE(Err.find(Path("missing.prn")), std::string::npos) << Err;
    EXPECT_FALSE(fs::exists(Path("out.gra")));
}

TEST_F(ConvertCommandTest, AFailedSaveIsReported) {
    const std::string In = Write("a.prn", "1 2\r\n");
    // The folder "no" is never made, so the output cannot be created there.
    const std::string Nowhere = Path("no/such.gra");
    EXPECT_EQ(Run(In, Nowhere), ExitUsage);
    EXPECT_NE(Err.find(Nowhere), std::string::npos) << Err;
}

TEST_F(ConvertCommandTest, TheToolDispatchesConvert) {
    const std::string In = Write("a.prn", "1 2 3\r\n");
    auto Status = [](const std::string& Args) {
        // std::system returns a wait status, not the exit code itself; -1 stands for a tool that
        // did not exit normally and matches neither code expected below.
        const int S =
            std::system((std::string(TESSEL_BATCH_EXE) + " " + Args + " >/dev/null 2>&1").c_str());
        return WIFEXITED(S) ? WEXITSTATUS(S) : -1;
    };
    EXPECT_EQ(Status("convert " + In + " " + Path("a.gra")), 0);
    EXPECT_EQ(Get(Path("a.gra")).substr(0, 3), "2\r\n");
    EXPECT_EQ(Status("convert " + In), 2);
}

} // namespace
} // namespace tessel::batch
