// `tessel-batch convert` of tables as spreadsheets export them, run as a
// process: Unicode text, thousands separators, text formulas, and a table
// of a million columns on one line.
#include "core/document.h"
#include "core/graph_file.h"
#include "core/series.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tessel {
namespace {

namespace fs = std::filesystem;

// Each test works in a directory of its own. Convert writes out.gra there and Points reads that
// same name, so Points shows the chart of the latest successful Convert. Err holds the stderr of
// the latest Convert.
class TableProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Tests within one process
        // share the name, so leftovers are removed first.
        Dir = fs::temp_directory_path() / ("tessel-table-process-" + std::to_string(::getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }
    std::string Write(const std::string& Name, const std::string& Bytes) const {
        // The unnamed stream closes at the end of this statement, so the bytes are on file before
        // a child process opens it.
        std::ofstream(Path(Name), std::ios::binary) << Bytes;
        return Path(Name);
    }

    // tessel-batch convert IN OUT.gra with Options; the exit status, and
    // stderr in Err.
    int Convert(const std::string& In, const std::string& Options = "") {
        const std::string ErrFile = Path("stderr");
        // Options stays unquoted so that the shell splits it into words. The paths are in single
        // quotes and so must not contain one.
        const std::string Command = std::string(TESSEL_BATCH_EXE) + " convert " + Options + " '" +
                                    In + "' '" + Path("out.gra") + "' 2>'" + ErrFile + "'";
        const int Status = std::system(Command.c_str());
        std::ifstream ErrIn(ErrFile, std::ios::binary);
        std::stringstream S;
        S << ErrIn.rdbuf();
        Err = S.str();
        // std::system gives a wait status, not an exit code. The -1 for an abnormal end can equal
        // no exit status a test expects.
        return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }

    // The points of each series of the chart written.
    std::vector<std::vector<std::pair<Extended, Extended>>> Points() {
        TDocument Chart;
        const GraphReadResult R = ReadGraphFile(Chart, Path("out.gra"));
        EXPECT_TRUE(R.Ok) << R.Message;
        Chart.SortSeriesList();
        std::vector<std::vector<std::pair<Extended, Extended>>> All;
        for (const Series* S : Chart.SeriesList()) {
            All.emplace_back();
            for (int Row = 1; Row <= S->MaxIndex; ++Row) {
                Extended X = 0, Y = 0;
                // A row lacking X or Y fails the test here. EXPECT is needed because ASSERT
                // returns without a value, which this function cannot do.
                EXPECT_TRUE(S->CellNumber(Series::ColX, Row, X) &&
                            S->CellNumber(Series::ColY, Row, Y));
                All.back().emplace_back(X, Y);
            }
        }
        return All;
    }

    fs::path Dir;
    std::string Err;
};

std::string Utf16LE(std::string_view Ascii, bool Mark) {
    std::string Bytes = Mark ? std::string("\xFF\xFE") : std::string();
    for (const char C : Ascii) {
        Bytes += C;
        // The high byte of an ASCII character is zero and comes second in little-endian order.
        Bytes += '\0';
    }
    return Bytes;
}

std::string Utf32BE(std::string_view Ascii) {
    // The length is given because the text starts with NUL bytes; without it the string would be
    // empty.
    std::string Bytes("\0\0\xFE\xFF", 4);
    for (const char C : Ascii)
        Bytes += std::string(3, '\0') + C;
    return Bytes;
}

using Chart = std::vector<std::vector<std::pair<Extended, Extended>>>;

TEST_F(TableProcessTest, SpreadsheetExportsConvertToTheirExactValues) {
    // Groups such as "2,000.5" hold both a comma and a point and convert silently. A column of
    // "1,500" and "2,250" fits both readings, so it brings the message unless the option settles
    // it.
    const struct {
        const char* Name;
        std::string Bytes;
        const char* Options;
        Chart Expected;
        const char* Err;
    } Cases[] = {
        {"unicode.tsv",
         Utf16LE("t\tv\r\n0.5\t1e-3\r\n1.5\t-2\r\n", true),
         "",
         {{{0.5L, 1e-3L}, {1.5L, -2}}},
         ""},
        {"bare.tsv", Utf16LE("1\t2\n3\t4\n", false), "", {{{1, 2}, {3, 4}}}, ""},
        {"wide.tsv", Utf32BE("x\ty\n2.25\t7\n"), "", {{{2.25L, 7}}}, ""},
        {"sure.csv",
         "\"1,000\",\"2,000.5\"\n\"12,345\",\"-3,000.25\"\n",
         "",
         {{{1000, 2000.5L}, {12345, -3000.25L}}},
         ""},
        {"doubt.tsv",
         "t\tv\n1\t1,500\n2\t2,250\n",
         "",
         {{{1, 1500}, {2, 2250}}},
         "Commas could be decimal commas or thousands separators: 1,500 is read as 1500 "
         "(--decimal-comma reads 1.5).\n"},
        {"doubt.tsv",
         "t\tv\n1\t1,500\n2\t2,250\n",
         "--decimal-comma",
         {{{1, 1.5L}, {2, 2.25L}}},
         ""},
        {"formulas.csv",
         "=\"t\",=\"v\"\n=\"1\",=\"2.5\"\n=\"3\",=\"4\"\n",
         "",
         {{{1, 2.5L}, {3, 4}}},
         ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Name) + " " + C.Options);
        // Stopping at a failed conversion keeps Points from reading the out.gra of an earlier
        // case.
        ASSERT_EQ(Convert(Write(C.Name, C.Bytes), C.Options), 0) << Err;
        EXPECT_EQ(Err, C.Err);
        EXPECT_EQ(Points(), C.Expected);
    }
}

TEST_F(TableProcessTest, ATableOfAMillionColumnsMakesTheFirst21Series) {
    std::string Line;
    // More than enough: the line needs 5,888,890 digits, 2,000,000 characters of ".5" and 999,999
    // commas, 8,888,889 in all.
    Line.reserve(14000002);
    for (int Col = 0; Col < 1000000; ++Col) {
        if (Col > 0) Line += ',';
        Line += std::to_string(Col) + ".5";
    }
    ASSERT_EQ(Convert(Write("million.csv", Line + "\r\n")), 0) << Err;
    EXPECT_EQ(Err, "Sorry the number of series is LIMITED to 21.\n");
    const Chart Read = Points();
    ASSERT_EQ(Read.size(), 21u);
    for (std::size_t I = 0; I < Read.size(); ++I)
        EXPECT_EQ(Read[I],
                  (std::vector<std::pair<Extended, Extended>>{{0.5L, Extended(I) + 1.5L}}));
}

} // namespace
} // namespace tessel
