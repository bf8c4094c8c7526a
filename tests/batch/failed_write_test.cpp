// Every writing command of tessel-batch against every way a save can fail:
// the tool exits non-zero, says on stderr which file and why, keeps the old
// output byte for byte with nothing left beside it, and writes the whole
// file once the folder is sound again. Faults of the file system are met by
// the tool itself, started as a program; the save fault hook lives in this
// process, so those faults run the command in it.

#include "convert_command.h"
#include "core/document.h"
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "core/series.h"
#include "failing_folder.h"
#include "fit_command.h"
#include "render_commands.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace tessel::batch {
namespace {

namespace fs = std::filesystem;
using test::FailingFolder;
using test::SaveFault;

using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

struct BatchWriter {
    const char* Name;
    const char* Verb;
    Command Run;
    // The input, in the test's own folder; the output goes to the failing one.
    const char* Input;
    const char* Output;
    std::vector<std::string> Options;
};

void PrintTo(const BatchWriter& W, std::ostream* Out) {
    *Out << W.Name;
}

using Param = std::tuple<BatchWriter, SaveFault>;

// A PDF carries the second it was made; everything else must match.
std::string WithoutStamp(const std::string& Bytes) {
    static const std::regex Stamp(R"(/CreationDate \(D:[0-9]+Z?\))");
    return std::regex_replace(Bytes, Stamp, "/CreationDate ()");
}

class FailedBatchWriteTest : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override {
        const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
        Dir =
            fs::temp_directory_path() / ("tessel-batch-fault-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(std::hash<std::string>{}(Info->name())));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        WriteInputs();
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }

    // A chart of two series of 200 points, a fit and a title: large enough
    // that every output is more than a page.
    void WriteInputs() {
        TDocument Chart;
        Chart.GraphSettings.TitTop1 = "Batch chart";
        constexpr int Rows = 200;
        Series& A = Chart.NewSeries(Rows);
        Series& B = Chart.NewSeries(Rows);
        std::ofstream Data(Path("points.prn"), std::ios::binary);
        for (int I = 1; I <= Rows; ++I) {
            A.SetCell(Series::ColX, I, std::to_string(I));
            A.SetCell(Series::ColY, I, std::to_string(3 * I + I % 7));
            B.SetCell(Series::ColX, I, std::to_string(I));
            B.SetCell(Series::ColY, I, std::to_string(Rows - I));
            Data << I << ' ' << 3 * I + I % 7 << ' ' << Rows - I << "\r\n";
        }
        A.FitObj.FitType = FitLinear;
        A.FitObj.RunFit();
        A.FitPresent = true;
        A.Look.Style = StyleLineFit;
        ASSERT_TRUE(WriteGraphFile(Chart, Path("chart.gra")).Ok);
    }

    std::vector<std::string> Args(const BatchWriter& W, const std::string& Out) const {
        std::vector<std::string> A{Path(W.Input), Out};
        A.insert(A.end(), W.Options.begin(), W.Options.end());
        return A;
    }

    // The command in this process; Err gets its stderr.
    int RunHere(const BatchWriter& W, const std::string& Out) {
        std::ostringstream O, E;
        const int Code = W.Run(Args(W, Out), O, E);
        Err = E.str();
        return Code;
    }

    // tessel-batch itself.
    int RunTool(const BatchWriter& W, const std::string& Out) {
        std::string Line = std::string(TESSEL_BATCH_EXE) + " " + W.Verb;
        for (const std::string& A : Args(W, Out))
            Line += " '" + A + "'";
        const std::string ErrFile = Path("stderr.txt");
        const int Status = std::system((Line + " >/dev/null 2>'" + ErrFile + "'").c_str());
        Err = FailingFolder::Read(ErrFile);
        return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }

    fs::path Dir;
    std::string Err;
};

const BatchWriter Convert{"Convert", "convert", ConvertCommand, "points.prn", "chart.gra", {}};
const BatchWriter RenderBmp{"RenderBmp", "render", RenderCommand, "chart.gra", "chart.bmp", {}};
const BatchWriter RenderPng{"RenderPng", "render",    RenderCommand,
                            "chart.gra", "chart.png", {"--size", "800x600"}};
const BatchWriter Print{"Print", "print", PrintCommand, "chart.gra", "chart.pdf", {}};
const BatchWriter PrintData{"PrintData", "print-data", PrintDataCommand,
                            "chart.gra", "data.pdf",   {}};

TEST_P(FailedBatchWriteTest, ExitsNonZeroSaysWhyAndKeepsTheOldOutput) {
    const auto& [W, Fault] = GetParam();
    const std::string Reference = Path(std::string("reference-") + W.Output);
    ASSERT_EQ(RunHere(W, Reference), ExitOk) << Err;
    const std::string New = WithoutStamp(FailingFolder::Read(Reference));

    FailingFolder F(Fault);
    const std::string Out = F.PathOf(W.Output);
    const std::string Old = "the output of an earlier run\r\n";
    F.Put(W.Output, Old);
    if (!F.Break(New.size())) GTEST_SKIP() << F.WhyNot();
    SCOPED_TRACE(F.How());

    const int Code = F.UsesFaultHook() ? RunHere(W, Out) : RunTool(W, Out);
    EXPECT_NE(Code, ExitOk);
    EXPECT_EQ(Code, ExitUsage);
    F.ExpectReported(Err, Out);
    F.ExpectNothingSaved(W.Output, Fault == SaveFault::FolderVanished
                                       ? std::nullopt
                                       : std::optional<std::string>(Old));

    F.Repair();
    ASSERT_EQ(RunTool(W, Out), ExitOk) << Err;
    EXPECT_TRUE(WithoutStamp(FailingFolder::Read(Out)) == New)
        << "the file written afterwards is not whole";
}

INSTANTIATE_TEST_SUITE_P(Commands, FailedBatchWriteTest,
                         ::testing::Combine(::testing::Values(Convert, RenderBmp, RenderPng, Print,
                                                              PrintData),
                                            ::testing::ValuesIn(test::EverySaveFault())),
                         [](const ::testing::TestParamInfo<Param>& Info) {
                             return std::string(std::get<0>(Info.param).Name) + "_" +
                                    test::SaveFaultName(std::get<1>(Info.param));
                         });

} // namespace
} // namespace tessel::batch
