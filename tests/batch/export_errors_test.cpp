// `tessel-batch export-csv` of a chart whose series carry errors, run as a
// process: each series gives its X, Y and the errors it has, to the last bit.
#include "batch_process.h"
#include "core/document.h"
#include "core/graph_file.h"
#include "core/number_parser.h"
#include "core/series.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace tessel::batch {
namespace {

namespace fs = std::filesystem;

// Builds a chart in memory, saves it as a graph file in a scratch folder, has the batch program
// export it, and compares the resulting CSV as one exact string.
class ExportErrorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("tessel-export-errors-" + std::to_string(::getpid()));
        // Process numbers get reused, so a folder left by a killed run may already have this name.
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }
    static std::string Get(const std::string& P) {
        std::ifstream In(P, std::ios::binary);
        std::stringstream S;
        // A file that can't be opened gives an empty string, not an error.
        S << In.rdbuf();
        return S.str();
    }

    fs::path Dir;
};

TEST_F(ExportErrorsTest, EachSeriesGivesTheErrorsItCarriesDigitForDigit) {
    const Extended Third = 1.0L / 3;
    TDocument Chart;
    Series& A = Chart.NewSeriesNumbered(3, 1);
    Series& B = Chart.NewSeriesNumbered(2, 2);
    Series& C = Chart.NewSeriesNumbered(2, 3);
    for (Series* S : {&A, &B, &C})
        for (int Row = 1; Row <= S->MaxIndex; ++Row) {
            S->SetCellValue(Series::ColX, Row, Row);
            // Y names its cell: row 2 of series 3 holds 23.
            S->SetCellValue(Series::ColY, Row, 10 * Row + S->SeriesNumber);
        }
    // The shape for Y comes first, then X; error columns start at 4.
    A.SetErrorShapes({ErrorShape::Symmetric, ErrorShape::None});
    A.SetCellValue(4, 1, Third);
    A.SetCellValue(4, 3, 2.5e-7L);
    // An asymmetric Y error takes columns 4 (minus) and 5 (plus), which moves the X error to 6.
    C.SetErrorShapes({ErrorShape::Asymmetric, ErrorShape::Symmetric});
    C.SetCellValue(4, 1, 0.1L);
    C.SetCellValue(5, 1, 0.2L);
    C.SetCellValue(6, 2, 1e300L);
    const std::string Gra = Path("errors.gra");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program starts.
    std::ofstream(Gra, std::ios::binary) << GraphFileText(Chart);

    const test::BatchRun Run = test::RunBatchProcess({"export-csv", Gra, Path("out.csv")}, Dir);
    ASSERT_EQ(Run.Exit, 0) << Run.Err;
    const std::string Csv = Get(Path("out.csv"));
    // Unset errors and rows past a shorter series' end leave empty fields, so each line keeps ten.
    EXPECT_EQ(Csv, "X1,Y1,dY1,X2,Y2,X3,Y3,dY3-,dY3+,dX3\r\n"
                   "1,11,0.33333333333333333334,1,12,1,13,0.1,0.2,\r\n"
                   "2,21,,2,22,2,23,,,1e+300\r\n"
                   "3,31,2.5e-07,,,,,,,\r\n");
    // The third's text is the shortest that reads back as exactly that value.
    Extended Back = 0;
    ASSERT_TRUE(ParseNumber("0.33333333333333333334", Back));
    // Only ten bytes of an x87 extended hold the value; the rest is padding.
    EXPECT_EQ(std::memcmp(&Back, &Third, 10), 0);
}

} // namespace
} // namespace tessel::batch
