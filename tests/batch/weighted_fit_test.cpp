// fit --weighted run as a process: a graph file's series fitted weighted by
// its Y errors, its statistics with chi^2, and a series without errors
// refused as a usage error.
#include "batch_process.h"
#include "core/document.h"
#include "core/fit_model_registry.h"
#include "core/graph_file.h"
#include "core/number_text.h"
#include "core/series.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace tessel::batch {
namespace {

namespace fs = std::filesystem;

class WeightedFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("tessel-weighted-fit-" + std::to_string(::getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }
    test::BatchRun Batch(const std::vector<std::string>& Args) const {
        return test::RunBatchProcess(Args, Dir.string());
    }

    // A graph file of one series of 6 points, with a Y error on all rows but
    // the fourth when WithErrors.
    std::string Chart(bool WithErrors) const {
        TDocument Doc;
        Series& S = Doc.NewSeries(6);
        const std::vector<const char*> X = {"1", "2", "3", "4", "5", "6"},
                                       Y = {"2.1", "3.9", "6.2", "8.1", "9.7", "12.4"},
                                       DY = {"0.1", "0.2", "0.2", "", "0.4", "0.8"};
        if (WithErrors) S.SetErrorShapes({ErrorShape::Symmetric, ErrorShape::None});
        for (int Row = 1; Row <= 6; ++Row) {
            S.SetCell(Series::ColX, Row, X[std::size_t(Row - 1)]);
            S.SetCell(Series::ColY, Row, Y[std::size_t(Row - 1)]);
            if (WithErrors && *DY[std::size_t(Row - 1)] != '\0')
                S.SetCell(S.ColumnOf(ColumnKind::YError), Row, DY[std::size_t(Row - 1)]);
        }
        S.GridToData();
        const std::string Name = (Dir / (WithErrors ? "errors.gra" : "plain.gra")).string();
        EXPECT_TRUE(WriteGraphFile(Doc, Name).Ok);
        return Name;
    }

    fs::path Dir;
};

std::vector<std::string> Lines(const std::string& Out) {
    std::vector<std::string> All;
    std::istringstream In(Out);
    for (std::string Line; std::getline(In, Line);)
        All.push_back(Line);
    return All;
}

std::string Line(const std::string& Name, Extended Value) {
    return Name + '\t' + FormatCell(Value) + '\t' + ExactDigitsText(Value);
}

TEST_F(WeightedFitTest, FitsByTheYErrorsAndAddsChiSquareToTheStatistics) {
    const std::string File = Chart(true);
    const test::BatchRun Run = Batch({"fit", "--weighted", "--stats", "--at", "3.5", File});
    ASSERT_EQ(Run.Exit, 0) << Run.Err;
    // What the same points with their errors give the model directly.
    const std::vector<Extended> X = {1, 2, 3, 5, 6}, Y = {2.1L, 3.9L, 6.2L, 9.7L, 12.4L},
                                DY = {0.1L, 0.2L, 0.2L, 0.4L, 0.8L};
    FitData Data;
    Data.X = StridedValues(X);
    Data.Y = StridedValues(Y);
    Data.YErrors = StridedValues(DY);
    const FitResult R = FindFitModel(FitLinear, FitSolver::NormalEquations)->Solve(Data, nullptr);
    const std::vector<std::string> Out = Lines(Run.Out);
    ASSERT_EQ(Out.size(), 14u) << Run.Out;
    EXPECT_EQ(Out[0], Line("A", R.Parameters[0]));
    EXPECT_EQ(Out[1], Line("B", R.Parameters[1]));
    EXPECT_EQ(Out[2], Line("R^2", R.R2));
    EXPECT_EQ(Out[3], Line("SE A", R.StandardErrors[0]));
    EXPECT_EQ(Out[4], Line("SE B", R.StandardErrors[1]));
    EXPECT_EQ(Out[7], Line("degrees of freedom", 3));
    EXPECT_EQ(Out[8], Line("chi^2", R.ResidualSumOfSquares));
    EXPECT_EQ(Out[9], Line("reduced chi^2", R.ResidualSumOfSquares / 3));
    EXPECT_EQ(Out[10], Line("rows left out", 1));
    EXPECT_EQ(Out[11].substr(0, 9), "YFIT\t3.5\t");
    EXPECT_EQ(Out[12].substr(0, 9), "CONF\t3.5\t");
    EXPECT_EQ(Out[12].find("undefined"), std::string::npos);
    EXPECT_EQ(Out[13], "PRED\t3.5\tundefined\tundefined\tundefined\tundefined");
}

// A table of x, y and u(y): the error column is found by its name, or
// given by --columns, and the fit is the same as of the graph file.
TEST_F(WeightedFitTest, ATableWithAnErrorColumnIsFittedByIt) {
    const std::string Graph = Chart(true);
    const std::string Named = (Dir / "named.csv").string(), Bare = (Dir / "bare.csv").string();
    const std::string Rows = "1,2.1,0.1\n2,3.9,0.2\n3,6.2,0.2\n4,8.1,\n5,9.7,0.4\n6,12.4,0.8\n";
    std::ofstream(Named, std::ios::binary) << "x,y,u(y)\n" << Rows;
    std::ofstream(Bare, std::ios::binary) << Rows;
    const test::BatchRun FromGraph = Batch({"fit", "--weighted", "--stats", Graph});
    ASSERT_EQ(FromGraph.Exit, 0) << FromGraph.Err;
    const test::BatchRun FromNamed = Batch({"fit", "--weighted", "--stats", Named});
    EXPECT_EQ(FromNamed.Exit, 0) << FromNamed.Err;
    EXPECT_EQ(FromNamed.Out, FromGraph.Out);
    const test::BatchRun FromBare =
        Batch({"fit", "--weighted", "--stats", "--columns", "x,y,dy", Bare});
    EXPECT_EQ(FromBare.Exit, 0) << FromBare.Err;
    EXPECT_EQ(FromBare.Out, FromGraph.Out);
    // Without the roles the third column is a series of its own, without errors.
    EXPECT_EQ(Batch({"fit", "--weighted", Bare}).Exit, 2);
}

TEST_F(WeightedFitTest, ASeriesWithoutYErrorsIsAUsageError) {
    const std::string File = Chart(false);
    const test::BatchRun Run = Batch({"fit", "--weighted", File});
    EXPECT_EQ(Run.Exit, 2);
    EXPECT_EQ(Run.Out, "");
    EXPECT_EQ(Lines(Run.Err).front(),
              "tessel-batch fit: --weighted needs Y errors: series 1 of " + File + " has none");
    // Without --weighted the same file is fitted as always.
    EXPECT_EQ(Batch({"fit", File}).Exit, 0);
}

} // namespace
} // namespace tessel::batch
