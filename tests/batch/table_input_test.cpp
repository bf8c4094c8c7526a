// Tables given to the batch tool as a process: what convert and fit read of
// CSV and TSV files.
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

class TableInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("tessel-table-input-" + std::to_string(::getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }
    std::string Write(const std::string& Name, const std::string& Text) const {
        std::ofstream(Path(Name), std::ios::binary) << Text;
        return Path(Name);
    }
    test::BatchRun Batch(const std::vector<std::string>& Args) const {
        return test::RunBatchProcess(Args, Dir.string());
    }
    // Cell texts of the series of a graph file, X and Y of each row.
    static std::vector<std::vector<std::string>> Cells(const std::string& Gra) {
        TDocument Chart;
        EXPECT_TRUE(ReadGraphFile(Chart, Gra).Ok);
        std::vector<std::vector<std::string>> All;
        for (const Series* S : Chart.SeriesList()) {
            std::vector<std::string> Cells{S->Title};
            for (int Row = 1; Row <= S->MaxIndex; ++Row)
                for (const int Col : {Series::ColX, Series::ColY})
                    Cells.push_back(S->Cell(Col, Row));
            All.push_back(Cells);
        }
        return All;
    }

    fs::path Dir;
};

// Whole numbers ending in their point, as Fortran programs write them, are
// numbers of a table, and a row of them is data, not the header.
TEST_F(TableInputTest, ConvertReadsNumbersEndingInTheirPoint) {
    using Chart = std::vector<std::vector<std::string>>;
    struct Case {
        const char* File;
        std::string Text;
        std::vector<std::string> Options;
        Chart Expected;
    };
    const Case Cases[] = {
        {"fortran.tsv",
         "760.\t-2042.\n761.\t-2040.5\n",
         {},
         {{"", "760", "-2042", "761", "-2040.5"}}},
        {"named.csv",
         "t,a,b\n760.,-2042.,1.\n762.,3.5,2\n",
         {},
         {{"a", "760", "-2042", "762", "3.5"}, {"b", "760", "1", "762", "2"}}},
        {"comma.csv", "t;v\n760,;-2042,\n", {"--decimal-comma"}, {{"v", "760", "-2042"}}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.File);
        std::vector<std::string> Args{"convert"};
        Args.insert(Args.end(), C.Options.begin(), C.Options.end());
        Args.push_back(Write(C.File, C.Text));
        Args.push_back(Path("out.gra"));
        const test::BatchRun Run = Batch(Args);
        ASSERT_EQ(Run.Exit, 0) << Run.Err;
        EXPECT_EQ(Run.Err, "");
        EXPECT_EQ(Cells(Path("out.gra")), C.Expected);
    }
}

} // namespace
} // namespace tessel::batch
