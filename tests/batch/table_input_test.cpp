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
            std::vector<std::string> Cells{S->Look.Title};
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

// fit reads a table as convert does: the same detection and options, and
// its K-th Y column is the K-th series convert would make. Each fit gives
// what the fit of the same numbers in a data file gives.
TEST_F(TableInputTest, FitReadsATableAsConvertDoes) {
    // A data file of the X column and the Y columns of each table, in the
    // order the table's series come.
    const std::string Prn = Write("points.prn", "1 3 1\n2 5.5 4\n3 7.25 9\n4 8 17\n");
    struct Case {
        const char* File;
        std::string Text;
        std::vector<std::string> Options;
        std::vector<std::string> SameAs; // the fit of a data file that gives the same
    };
    const Case Cases[] = {
        {"plain.csv", "t,a,b\n1,3,1\n2,5.5,4\n3,7.25,9\n4,8,17\n", {}, {"fit", Prn}},
        {"second.tsv",
         "# run 4\nt\ta\tb\n1\t3\t1\n2\t5.5\t4\n3\t7.25\t9\n4\t8\t17\n",
         {"--column", "2", "--type", "2"},
         {"fit", "--column", "2", "--type", "2", Prn}},
        {"european.csv",
         "t;a;b\n1;3;1\n2;5,5;4\n3;7,25;9\n4;8;17\n",
         {"--decimal-comma", "--delimiter", ";", "--at", "2.5"},
         {"fit", "--at", "2.5", Prn}},
        {"skipped.csv",
         "1,2\n1,3,1\n2,5.5,4\n3,7.25,9\n4,8,17\n",
         {"--skip", "1", "--stats"},
         {"fit", "--stats", Prn}},
        {"xsecond.csv", "a,t\n3,1\n5.5,2\n7.25,3\n8,4\n", {"--x-column", "2"}, {"fit", Prn}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.File);
        std::vector<std::string> Args{"fit"};
        Args.insert(Args.end(), C.Options.begin(), C.Options.end());
        Args.push_back(Write(C.File, C.Text));
        const test::BatchRun Table = Batch(Args);
        ASSERT_EQ(Table.Exit, 0) << Table.Err;
        EXPECT_EQ(Table.Err, "");
        const test::BatchRun Data = Batch(C.SameAs);
        ASSERT_EQ(Data.Exit, 0) << Data.Err;
        EXPECT_EQ(Table.Out, Data.Out);
        EXPECT_FALSE(Table.Out.empty());
    }
    const std::string Csv = Path("plain.csv");
    const test::BatchRun Beyond = Batch({"fit", "--column", "3", Csv});
    EXPECT_EQ(Beyond.Exit, 2);
    EXPECT_EQ(Beyond.Err, "The file " + Csv + " has no Y column 3.\n");
    const test::BatchRun NotATable = Batch({"fit", "--skip", "1", Prn});
    EXPECT_EQ(NotATable.Exit, 2);
    EXPECT_TRUE(NotATable.Err.starts_with("tessel-batch fit: the table options are for .csv and "
                                          ".tsv files\nusage: tessel-batch fit "))
        << NotATable.Err;
    const test::BatchRun BadSkip = Batch({"fit", "--skip", "x", Csv});
    EXPECT_EQ(BadSkip.Exit, 2);
    EXPECT_TRUE(BadSkip.Err.starts_with("tessel-batch fit: --skip takes a count from 0\n"))
        << BadSkip.Err;
    // A refused fit of a table exits 3, as one of a data file does.
    const test::BatchRun Refused = Batch({"fit", Write("one.csv", "t,a\n1,2\n")});
    EXPECT_EQ(Refused.Exit, 3) << Refused.Err;
}

// A file that is not there is named with the system's reason, whatever kind
// of file its name promises, as the program's Open names it.
TEST_F(TableInputTest, AMissingFileIsNamedWithTheSystemsReason) {
    for (const char* Name : {"gone.prn", "gone.gra", "gone.csv", "gone.tsv", "gone.txt"}) {
        const std::string File = Path(Name);
        const test::BatchRun Run = Batch({"fit", File});
        EXPECT_EQ(Run.Exit, 2) << Name;
        EXPECT_EQ(Run.Err, File + ": No such file or directory\n") << Name;
        EXPECT_EQ(Run.Out, "") << Name;
    }
}

// Every command that reads a graph file names one it cannot read with the
// system's reason, as data files and tables are named, and writes nothing.
TEST_F(TableInputTest, EveryCommandNamesAGraphFileItCannotReadWithTheSystemsReason) {
    const std::string Gone = Path("gone.gra");
    const std::string Locked = Path("locked.gra");
    { std::ofstream(Locked) << "1\r\n"; }
    fs::permissions(Locked, fs::perms::none);
    // Root reads a file of mode 0 all the same: that case needs another user.
    const bool LockedIsUnreadable = ::access(Locked.c_str(), R_OK) != 0;
    const std::vector<std::vector<std::string>> Commands = {
        {"convert", "IN", Path("out.gra")},    {"render", "IN", Path("out.png")},
        {"print", "IN", Path("out.pdf")},      {"print-data", "IN", Path("out.pdf")},
        {"export-csv", "IN", Path("out.csv")}, {"fit", "IN"},
    };
    for (const auto& Command : Commands) {
        for (const auto& [File, Reason] : {std::pair{Gone, "No such file or directory"},
                                           std::pair{Locked, "Permission denied"}}) {
            if (File == Locked && !LockedIsUnreadable) continue;
            std::vector<std::string> Args = Command;
            Args[1] = File;
            const test::BatchRun Run = Batch(Args);
            EXPECT_EQ(Run.Exit, 2) << Command[0];
            EXPECT_EQ(Run.Err, File + ": " + Reason + "\n") << Command[0];
            if (Args.size() > 2) {
                EXPECT_FALSE(fs::exists(Args[2])) << Command[0];
            }
        }
    }
    fs::permissions(Locked, fs::perms::owner_all);
}

// Only fit can refuse a fit: status 3 is named in its part of the usage
// text and nowhere else.
TEST_F(TableInputTest, TheUsageTextNamesStatusThreeOnlyUnderFit) {
    const test::BatchRun Usage = Batch({"--help"});
    ASSERT_EQ(Usage.Exit, 0);
    const std::size_t Fit = Usage.Out.find("\n  fit ");
    const std::size_t Next = Usage.Out.find("\n  convert ");
    const std::size_t Three = Usage.Out.find("status 3");
    ASSERT_NE(Fit, std::string::npos);
    ASSERT_NE(Three, std::string::npos) << Usage.Out;
    EXPECT_TRUE(Fit < Three && Three < Next) << Usage.Out;
    EXPECT_EQ(Usage.Out.find("status 3", Three + 1), std::string::npos);
    EXPECT_EQ(Usage.Out.find(" 3 "), std::string::npos) << Usage.Out;
    EXPECT_TRUE(Usage.Out.ends_with("Exit status: 0 success, 2 usage or file error.\n"));
    for (const char* Command : {"fit", "convert", "export-csv", "render", "print", "print-data"}) {
        const test::BatchRun Help = Batch({Command, "--help"});
        EXPECT_EQ(Help.Out.find("status 3") != std::string::npos, std::string(Command) == "fit")
            << Command;
    }
}

} // namespace
} // namespace tessel::batch
