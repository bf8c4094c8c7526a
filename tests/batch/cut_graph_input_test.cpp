// Every command of the batch tool that reads a graph file, run as a
// process on a file cut short inside its point lines.
#include "batch_process.h"
#include "core/document.h"
#include "core/graph_file.h"
#include "core/series.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tessel::batch {
namespace {

namespace fs = std::filesystem;

class CutGraphInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("tessel-cut-input-" + std::to_string(::getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }

    fs::path Dir;
};

TEST_F(CutGraphInputTest, EveryCommandReadsWhatTheFileHoldsSaysItEndsEarlyAndSucceeds) {
    // Two series of five points; the file ends inside the Y of the second
    // series' third point line.
    TDocument Chart;
    for (const int Number : {1, 2}) {
        Series& S = Chart.NewSeriesNumbered(5, Number);
        for (int Row = 1; Row <= 5; ++Row) {
            S.SetCellValue(Series::ColX, Row, Row);
            S.SetCellValue(Series::ColY, Row, 2 * Row + Number);
        }
    }
    const std::string Whole = GraphFileText(Chart);
    std::size_t Cut = Whole.find("\r\n5\r\n2\r\n") + 8;
    for (int Line = 0; Line < 2; ++Line)
        Cut = Whole.find("\r\n", Cut) + 2;
    Cut += 30;
    const std::string File = Path("cut.gra");
    std::ofstream(File, std::ios::binary) << Whole.substr(0, Cut);
    const std::string Notice = "The file " + File + " ends early: some values are missing.\n";

    struct Case {
        std::vector<std::string> Args;
        std::string Output; // the file it writes, if any
    };
    const Case Cases[] = {
        {{"fit", "--points", File}, ""},
        {{"fit", "--points", "--column", "2", File}, ""},
        {{"convert", File, Path("out.gra")}, Path("out.gra")},
        {{"render", File, Path("out.png")}, Path("out.png")},
        {{"print", File, Path("out.pdf")}, Path("out.pdf")},
        {{"print-data", File, Path("data.pdf")}, Path("data.pdf")},
        {{"export-csv", File, Path("out.csv")}, Path("out.csv")},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Args[0] + " " + C.Args[1]);
        const test::BatchRun Run = test::RunBatchProcess(C.Args, Dir.string());
        EXPECT_EQ(Run.Exit, 0) << Run.Err;
        EXPECT_EQ(Run.Err, Notice);
        if (!C.Output.empty()) {
            EXPECT_GT(fs::file_size(C.Output), 0u);
        }
    }

    // What was read: the second series keeps its five rows, two of them
    // whole, the X of the third, and no value it lacks.
    const test::BatchRun Fit =
        test::RunBatchProcess({"fit", "--points", "--column", "2", File}, Dir.string());
    EXPECT_NE(Fit.Out.find("\n1\t4\t4\n2\t6\t6\n"), std::string::npos) << Fit.Out;
    EXPECT_EQ(Fit.Out.find("\t0\t"), std::string::npos) << Fit.Out;
    std::ifstream Csv(Path("out.csv"), std::ios::binary);
    const std::string Table((std::istreambuf_iterator<char>(Csv)), {});
    EXPECT_EQ(Table.find(",0,"), std::string::npos) << Table;
    TDocument Converted;
    ASSERT_TRUE(ReadGraphFile(Converted, Path("out.gra")).Ok);
    ASSERT_EQ(Converted.SeriesList().size(), 2u);
    const Series& Second = *Converted.SeriesList()[1];
    EXPECT_EQ(Second.MaxIndex, 5);
    EXPECT_EQ(Second.Cell(Series::ColX, 3), "3");
    EXPECT_EQ(Second.Cell(Series::ColY, 3), "");
    EXPECT_EQ(Second.Cell(Series::ColX, 4), "");
}

} // namespace
} // namespace tessel::batch
