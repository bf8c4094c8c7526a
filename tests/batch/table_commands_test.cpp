/*
 * Runs the convert and export-csv commands through BatchMain in this process and checks the files
 * they leave. A table goes to a graph file and from there to CSV, so the final text shows both
 * what convert understood and what export-csv writes. Titles looks into the graph file between the
 * two steps. The last test covers wrong input, which must give a message and no output file.
 */
#include "batch_args.h"
#include "core/document.h"
#include "core/graph_file.h"
#include "core/series.h"
#include "core/series_numbers.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace tessel::batch {
namespace {

namespace fs = std::filesystem;

// Each test starts with an empty folder of its own. Out and Err belong to the latest Run.
class TableCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("tessel-tables-" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same number could hold output files, and
        // the checks that no file was written would then fail.
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Write(const std::string& Name, const std::string& Text) {
        const std::string P = Path(Name);
        std::ofstream(P, std::ios::binary) << Text;
        return P;
    }
    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }
    // Reads the bytes unchanged, so line ends count in comparisons. A file that cannot be opened
    // gives an empty string.
    static std::string Get(const std::string& P) {
        std::ifstream In(P, std::ios::binary);
        std::stringstream S;
        S << In.rdbuf();
        return S.str();
    }
    // The first argument is the command name; the program's own name is not passed.
    int Run(const std::vector<std::string>& Args) {
        std::ostringstream O, E;
        const int Code = BatchMain(Args, O, E);
        Out = O.str();
        Err = E.str();
        return Code;
    }
    // Titles of the series of a graph file, in series-number order.
    std::vector<std::string> Titles(const std::string& Gra) {
        TDocument Chart;
        // Reads into a new document, so nothing of an earlier chart mixes in. A failed read is
        // reported but does not stop the test.
        const GraphReadResult R = ReadGraphFile(Chart, Gra);
        EXPECT_TRUE(R.Ok) << R.Message;
        std::vector<std::string> T;
        for (const Series* S : Chart.SeriesList())
            T.push_back(S->Look.Title);
        return T;
    }

    fs::path Dir;
    std::string Out, Err;
};

TEST_F(TableCommandsTest, ConvertReadsTablesAsDetectedAndExportGivesTheValuesBack) {
    struct Case {
        const char* Name;
        std::string Text;
        std::vector<std::string> Options;
        std::vector<std::string> Titles;
        std::string Csv;
    };
    // The first two tables rely on detection: a line above the header, semicolons with decimal
    // commas, and tabs at line ends that must not make an extra column. In the third, column 3 is
    // X, so the row 1;2,5;3 becomes 3,1 and 3,2.5. In the last, --skip 0 turns the header into a
    // data row with empty cells and leaves the title empty.
    const Case Cases[] = {
        {"european.csv",
         "Messung 4\r\nZeit;Spannung;Strom\r\n0;2,5;0,125\r\n1;-3,25;0,25\r\n",
         {},
         {"Spannung", "Strom"},
         "X1,Y1,X2,Y2\r\n0,2.5,0,0.125\r\n1,-3.25,1,0.25\r\n"},
        {"signals.tsv",
         "t\ts\t\n0.1\t0.25\t\n0.2\t7\t\n",
         {},
         {"s"},
         "X1,Y1\r\n0.1,0.25\r\n0.2,7\r\n"},
        {"overridden.csv",
         "a;b;c\r\n1;2,5;3\r\n4;5,5;6\r\n",
         {"--delimiter", ";", "--decimal-comma", "--skip", "1", "--x-column", "3"},
         {"a", "b"},
         "X1,Y1,X2,Y2\r\n3,1,3,2.5\r\n6,4,6,5.5\r\n"},
        {"noheader.csv", "x,y\r\n1,2\r\n", {"--skip", "0"}, {""}, "X1,Y1\r\n,\r\n1,2\r\n"},
    };
    for (const Case& C : Cases) {
        // Every case writes the same two output files, so each round also replaces existing ones.
        const std::string In = Write(C.Name, C.Text), Gra = Path("out.gra"), Csv = Path("out.csv");
        std::vector<std::string> Args = {"convert", In, Gra};
        Args.insert(Args.end(), C.Options.begin(), C.Options.end());
        ASSERT_EQ(Run(Args), ExitOk) << C.Name << ": " << Err;
        EXPECT_EQ(Titles(Gra), C.Titles) << C.Name;
        ASSERT_EQ(Run({"export-csv", Gra, Csv}), ExitOk) << C.Name << ": " << Err;
        EXPECT_EQ(Get(Csv), C.Csv) << C.Name;
    }
    // "x" and "y" of the unskipped header are no numbers.
    EXPECT_EQ(Run({"convert", Path("noheader.csv"), Path("out.gra"), "--skip", "0"}), ExitOk);
    // Unreadable cells are only counted in a note; the conversion still succeeds. The input is the
    // file the last case wrote.
    EXPECT_EQ(Err, "2 cells could not be read as numbers.\n");
}

TEST_F(TableCommandsTest, ExportPadsShorterSeriesAndKeepsEmptyCellsEmpty) {
    // "abc" becomes an empty cell, while its X and the other series keep their values. The last
    // line has an X but no Y in either column, and no row of the export comes from it.
    const std::string Prn = Write("three.prn", "1 10 100\r\n2 abc 200\r\n3\r\n");
    ASSERT_EQ(Run({"convert", Prn, Path("three.gra")}), ExitOk) << Err;
    ASSERT_EQ(Run({"export-csv", Path("three.gra"), Path("three.csv")}), ExitOk) << Err;
    EXPECT_EQ(Get(Path("three.csv")), "X1,Y1,X2,Y2\r\n1,10,1,100\r\n2,,2,200\r\n");
}

TEST_F(TableCommandsTest, WrongOptionsAndInputsAreUsageErrors) {
    const std::string Csv = Write("t.csv", "x,y\n1,2\n");
    const std::string Prn = Write("t.prn", "1 2\r\n");
    struct Case {
        std::vector<std::string> Args;
        std::string Start;
    };
    // Messages about the command line begin with the command's name, those about a file's content
    // with the file. The column check needs the table itself, since only reading it tells that
    // there are 2 columns.
    const Case Cases[] = {
        {{"convert", Csv, Path("o.gra"), "--delimiter", "|"},
         "tessel-batch convert: --delimiter takes , ; tab or space\n"},
        {{"convert", Csv, Path("o.gra"), "--skip", "-1"},
         "tessel-batch convert: --skip takes a count from 0\n"},
        {{"convert", Csv, Path("o.gra"), "--x-column", "0"},
         "tessel-batch convert: --x-column takes a column number from 1\n"},
        {{"convert", Csv, Path("o.gra"), "--x-column", "3"},
         "The file " + Csv + " has 2 columns, no column 3.\n"},
        {{"convert", Prn, Path("o.gra"), "--decimal-comma"},
         "tessel-batch convert: the table options are for .csv and .tsv files\n"},
        {{"export-csv", Prn, Path("o.csv")}, "The file " + Prn + " has an incompatible format.\n"},
        {{"export-csv", Path("o.csv")}, "tessel-batch export-csv: 2 file names wanted, 1 given\n"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(Run(C.Args), ExitUsage) << C.Start;
        // Only the start is compared, so further text such as usage help may follow.
        EXPECT_EQ(Err.substr(0, C.Start.size()), C.Start);
        // Checked after every case, because all cases share these output names and a file written
        // by one would otherwise be blamed on a later one.
        EXPECT_FALSE(fs::exists(Path("o.gra")));
        EXPECT_FALSE(fs::exists(Path("o.csv")));
    }
}

} // namespace
} // namespace tessel::batch
