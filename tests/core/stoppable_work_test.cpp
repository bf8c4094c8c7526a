/*
 * Checks that long work, such as reading, writing, fitting and column math, reports its progress
 * and can be stopped without leaving half a result. Each operation takes a TProgress and throws
 * TCancelled once Advance returns false. StopAt plays that part: it records the reports and
 * refuses at a chosen one, so a test can pick the stage at which the work breaks off. Afterwards
 * the document, the series and the folder are compared with their state before.
 */
#include "core/column_math.h"
#include "core/fit_obj.h"
#include "core/graph_file.h"
#include "core/progress.h"
#include "core/safe_file.h"
#include "test_support.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace tessel::test {
namespace {

namespace fs = std::filesystem;

// Says stop at its Stop-th report (never when Stop is 0) and keeps what it heard.
struct StopAt final : TProgress {
    explicit StopAt(int Stop) : Stop(Stop) {}
    bool Advance(std::uint64_t Done, std::uint64_t Total) override {
        Reports.push_back({Done, Total});
        // The report is stored before it is counted: with Stop = 2 the first gives 1 < 2 and goes
        // on, the second gives 2 < 2 and stops.
        return Stop == 0 || int(Reports.size()) < Stop;
    }
    int Stop;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> Reports;
};

class StoppableWorkTest : public CoreTest {
protected:
    static constexpr int Rows = 70000; // two reports of 64k points, several of 1 MB
    // A graph file of about 19 MB: reports of every megabyte made, and of
    // every turn of the reader.
    static constexpr int FileRows = 400000;

    void SetUp() override {
        CoreTest::SetUp();
        Dir = fs::temp_directory_path() / ("tessel-progress-" + std::to_string(::getpid()));
        fs::create_directories(Dir);
    }
    void TearDown() override {
        fs::remove_all(Dir);
        CoreTest::TearDown();
    }

    static void Fill(Series& S) {
        for (int R = 1; R <= S.MaxIndex; ++R) {
            S.SetCellValue(Series::ColX, R, R);
            S.SetCellValue(Series::ColY, R, std::sin(R * 0.01L) + R * 0.5L);
        }
    }

    static std::string Read(const fs::path& Path) {
        std::ifstream In(Path, std::ios::binary);
        return {std::istreambuf_iterator<char>(In), {}};
    }

    // Looks in Dir because a save's temporary file is expected beside its target.
    bool TempLeft() const {
        for (const fs::directory_entry& E : fs::directory_iterator(Dir))
            if (IsSaveTempName(E.path().filename().string())) return true;
        return false;
    }

    fs::path Dir;
};

TEST_F(StoppableWorkTest, ReportsGoForwardAndChangeNothingInWhatIsWrittenAndRead) {
    SeriesHandle S = Doc().MakeSeries(FileRows);
    Fill(*S);
    const std::string Text = GraphFileText(Doc());
    const std::string Path = (Dir / "chart.gra").string();
    StopAt Writing(0);
    ASSERT_TRUE(WriteGraphFile(Doc(), Path, &Writing).Ok);
    EXPECT_EQ(Read(Path), Text);
    // Giving up the handle closes the series, so the document is empty before the read and its
    // text can equal the one written.
    S.reset();

    StopAt Reading(0);
    const GraphReadResult Result = ReadGraphFile(Doc(), Path, nullptr, &Reading);
    ASSERT_TRUE(Result.Ok);
    EXPECT_EQ(GraphFileText(Doc()), Text);
    // The writer reports about every megabyte, the reader once a turn of a
    // few megabytes.
    for (const StopAt* P : {&Writing, &Reading}) {
        ASSERT_GE(P->Reports.size(), 3u);
        for (std::size_t I = 0; I < P->Reports.size(); ++I) {
            EXPECT_LE(P->Reports[I].first, P->Reports[I].second);
            if (I > 0) {
                EXPECT_GE(P->Reports[I].first, P->Reports[I - 1].first);
            }
        }
    }
}

TEST_F(StoppableWorkTest, AStoppedReadClosesItsSeriesAndGivesTheNameBack) {
    {
        SeriesHandle S = Doc().MakeSeries(FileRows);
        Fill(*S);
        std::ofstream(Dir / "chart.gra", std::ios::binary) << GraphFileText(Doc());
    }
    Doc().GraphFileName = "before.gra";
    StopAt Reading(2); // well into the rows
    EXPECT_THROW(ReadGraphFile(Doc(), (Dir / "chart.gra").string(), nullptr, &Reading), TCancelled);
    // The second report lies beyond 4 MiB, or 4194304 bytes, so the reader had already taken in
    // rows that it must now undo.
    EXPECT_GT(Reading.Reports.back().first, std::uint64_t(4) << 20);
    EXPECT_TRUE(Doc().SeriesList().empty());
    // The slot must be free again too, or the next series could not get number 1.
    EXPECT_FALSE(Doc().SeriesSlotUsed[1]);
    EXPECT_EQ(Doc().GraphFileName, "before.gra");
}

TEST_F(StoppableWorkTest, AStoppedSaveKeepsTheOldFileAndLeavesNoTemporaryOne) {
    const fs::path Path = Dir / "old.gra";
    std::ofstream(Path, std::ios::binary) << "old";
    SeriesHandle S = Doc().MakeSeries(Rows);
    Fill(*S);
    for (const int Stop : {2, 6}) { // while the text is made, while it is written
        StopAt Writing(Stop);
        EXPECT_THROW(WriteGraphFile(Doc(), Path.string(), &Writing), TCancelled);
        // The old content has to survive a stop at either stage, so the target may not be touched
        // until the new text is complete.
        EXPECT_EQ(Read(Path), "old");
        EXPECT_FALSE(TempLeft());
        EXPECT_EQ(Doc().GraphFileName, NoNameGraph);
    }
}

TEST_F(StoppableWorkTest, AStoppedFitOrMathLeavesTheSeriesAsItWas) {
    SeriesHandle S = Doc().MakeSeries(Rows);
    Fill(*S);
    S->FitObj.FitType = FitLinear;
    S->FitObj.RunFit();
    ASSERT_TRUE(S->FitPresent);
    // These are copies, not references, so a change made by stopped work shows up in the
    // comparisons.
    const std::array<Extended, 7> Coef = S->FitObj.Coef;
    const FitResult Result = S->FitObj.Result();
    const ValueColumn Y = S->ColumnValues(Series::ColY);
    const ValueColumn Fitted = S->ColumnValues(Series::ColYFit);

    S->FitObj.FitType = FitFifth;
    // The 70000 rows exceed 65536, so the fit gets as far as a second report and is stopped there.
    StopAt Fitting(2);
    EXPECT_THROW(S->FitObj.RunFit(&Fitting), TCancelled);
    // The test changed the fit type itself, so it sets it back before comparing; the stopped fit
    // is answerable for the results alone.
    S->FitObj.FitType = FitLinear;
    EXPECT_EQ(S->FitObj.Coef, Coef);
    EXPECT_TRUE(S->FitObj.Result() == Result);
    EXPECT_TRUE(S->FitObj.FitOk);
    EXPECT_EQ(S->ColumnValues(Series::ColYFit), Fitted);

    // The three commands run in turn on the same series, so a change that one left in Y would also
    // fail the checks after the next.
    for (const MathCommand Command :
         {MathCommand{MathCommandKind::Y, 1}, MathCommand{MathCommandKind::XAndY, 1},
          MathCommand{MathCommandKind::SwitchXY, 0}}) {
        StopAt Computing(2);
        EXPECT_THROW(RunMathCommand(*S, Command, 2.5L, GridRect{}, Series::ColY, &Computing),
                     TCancelled);
        EXPECT_EQ(S->ColumnValues(Series::ColY), Y);
        EXPECT_TRUE(S->FitPresent);
    }
}

} // namespace
} // namespace tessel::test
