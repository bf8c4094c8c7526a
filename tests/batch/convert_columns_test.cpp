// `tessel-batch convert` of tables with error columns, run as a process:
// roles from --columns or from the column names, and lists it refuses.
#include "batch_process.h"
#include "core/document.h"
#include "core/graph_file.h"
#include "core/number_parser.h"
#include "core/series.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessel::batch::test {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own, where the tool's captured output lands beside the
// inputs and results. The process id in the name keeps test processes that run at the same time
// apart.
class ConvertColumnsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("tessel-convert-columns-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left; a stale out.gra would
        // break the test that expects none.
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }
    std::string Write(const std::string& Name, const std::string& Bytes) const {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the tool opens it. Binary mode keeps line ends as given.
        std::ofstream(Path(Name), std::ios::binary) << Bytes;
        return Path(Name);
    }
    static std::string Bytes(const std::string& File) {
        std::ifstream In(File, std::ios::binary);
        std::stringstream S;
        S << In.rdbuf();
        return S.str();
    }
    BatchRun Run(const std::vector<std::string>& Args) const {
        return RunBatchProcess(Args, Dir.string());
    }

    // The chart of a graph file, its series in number order.
    static void Read(TDocument& Chart, const std::string& File) {
        // A failed ASSERT leaves this function but not the calling test, so callers check the
        // number of series before they index the list.
        const GraphReadResult R = ReadGraphFile(Chart, File);
        ASSERT_TRUE(R.Ok) << R.Message;
        Chart.SortSeriesList();
    }

    fs::path Dir;
};

// The cell of Kind in Row as the exact value written there, "" when empty.
std::string CellOf(const Series& S, ColumnKind Kind, int Row) {
    const int Col = S.ColumnOf(Kind);
    Extended V = 0;
    // A column the series lacks and a cell without a number both give "", so "" alone does not
    // show that the column exists; the checks of Errors() do that.
    if (Col < 0 || !S.CellNumber(Col, Row, V)) return "";
    char Text[64];
    // One digit before the point and 20 after make 21 significant digits, enough to tell apart any
    // two values with a 64-bit significand.
    std::snprintf(Text, sizeof Text, "%.20Le", V);
    return Text;
}

// Puts the expected digits through ParseNumber and the format of CellOf, so that values are
// compared and not spellings: "2" becomes 2.00000000000000000000e+00.
std::string Exact(const char* Digits) {
    Extended V = 0;
    EXPECT_TRUE(ParseNumber(Digits, V)) << Digits;
    char Text[64];
    std::snprintf(Text, sizeof Text, "%.20Le", V);
    return Text;
}

// The first uncertainty has 19 significant digits, more than a double keeps, so a detour through
// double would show. The second row ends in a comma: its uncertainty is empty.
constexpr const char* Measured = "x,y,u(y)\n"
                                 "1,10.25,0.1234567890123456789\n"
                                 "2,19.5,\n"
                                 "3,31.25,2.5e-3\n";

TEST_F(ConvertColumnsTest, ATableOfXYAndItsUncertaintyGivesASeriesWithYErrorsKeptToTheDigit) {
    const std::string In = Write("measured.csv", Measured);
    const BatchRun Given = Run({"convert", In, Path("given.gra"), "--columns", "x,y,dy"});
    ASSERT_EQ(Given.Exit, 0) << Given.Err;
    // The blank uncertainty of row 2 must pass without a message, unlike a negative one.
    EXPECT_EQ(Given.Err, "");
    // Without --columns the names tell the same.
    const BatchRun Found = Run({"convert", In, Path("found.gra")});
    ASSERT_EQ(Found.Exit, 0) << Found.Err;
    // Equal bytes cover everything the file stores, so the checks below need to read just one of
    // the two.
    EXPECT_EQ(Bytes(Path("found.gra")), Bytes(Path("given.gra")));

    TDocument Chart;
    Read(Chart, Path("given.gra"));
    ASSERT_EQ(Chart.SeriesList().size(), 1u);
    const Series& S = *Chart.SeriesList()[0];
    // The first shape is that of the Y errors, the second that of the X errors.
    EXPECT_EQ(S.Errors(), (ErrorShapes{ErrorShape::Symmetric, ErrorShape::None}));
    EXPECT_EQ(S.Look.Title, "y");
    EXPECT_EQ(CellOf(S, ColumnKind::Y, 1), Exact("10.25"));
    EXPECT_EQ(CellOf(S, ColumnKind::YError, 1), Exact("0.1234567890123456789"));
    EXPECT_EQ(CellOf(S, ColumnKind::YError, 2), "");
    EXPECT_EQ(CellOf(S, ColumnKind::YError, 3), Exact("2.5e-3"));

    // Open and Save Graph again: the same bytes.
    const BatchRun Again = Run({"convert", Path("given.gra"), Path("again.gra")});
    ASSERT_EQ(Again.Exit, 0) << Again.Err;
    EXPECT_EQ(Bytes(Path("again.gra")), Bytes(Path("given.gra")));

    // export-csv gives the errors back as the values they are.
    const BatchRun Csv = Run({"export-csv", Path("again.gra"), Path("out.csv")});
    ASSERT_EQ(Csv.Exit, 0) << Csv.Err;
    std::istringstream Lines(Bytes(Path("out.csv")));
    std::vector<std::vector<std::string>> Rows;
    for (std::string Line; std::getline(Lines, Line);) {
        // getline stops at the line feed and leaves the carriage return of a CRLF line end, which
        // would otherwise stick to the last field.
        if (!Line.empty() && Line.back() == '\r') Line.pop_back();
        Rows.emplace_back();
        std::istringstream Fields(Line);
        // getline gives no field after a trailing comma, so "2,19.5," yields two fields and not
        // three.
        for (std::string Field; std::getline(Fields, Field, ',');)
            Rows.back().push_back(Field);
    }
    ASSERT_EQ(Rows.size(), 4u);
    EXPECT_EQ(Rows[0], std::vector<std::string>({"X1", "Y1", "dY1"}));
    ASSERT_EQ(Rows[1].size(), 3u);
    // The field is parsed again before comparing: the export may spell the number differently but
    // must not change its value.
    EXPECT_EQ(Exact(Rows[1][2].c_str()), Exact("0.1234567890123456789"));
    EXPECT_EQ(Rows[2], std::vector<std::string>({"2", "19.5"})); // an empty last field
    ASSERT_EQ(Rows[3].size(), 3u);
    EXPECT_EQ(Exact(Rows[3][2].c_str()), Exact("2.5e-3"));
}

TEST_F(ConvertColumnsTest, RolesMakeSeriesWithLowerUpperAndXErrorsAndSkipTheRest) {
    // Each y role starts a series, and the error roles after it belong to that y, while x serves
    // both. So a takes a- and a+, and b takes db and dt; dt comes after b and gives the first
    // series no X errors.
    const std::string In = Write("two.csv", "note,t,a,a-,a+,b,db,dt\n"
                                            "p,1,10,1,2,100,5,0.5\n"
                                            "q,2,20,1.5,2.5,200,6,0.25\n");
    const BatchRun R =
        Run({"convert", In, Path("out.gra"), "--columns", "skip,x,y,dy-,dy+,y,dy,dx"});
    ASSERT_EQ(R.Exit, 0) << R.Err;
    EXPECT_EQ(R.Err, ""); // the notes column is not read
    TDocument Chart;
    Read(Chart, Path("out.gra"));
    ASSERT_EQ(Chart.SeriesList().size(), 2u);
    const Series& A = *Chart.SeriesList()[0];
    const Series& B = *Chart.SeriesList()[1];
    EXPECT_EQ(A.Errors(), (ErrorShapes{ErrorShape::Asymmetric, ErrorShape::None}));
    EXPECT_EQ(B.Errors(), (ErrorShapes{ErrorShape::Symmetric, ErrorShape::Symmetric}));
    // Rows count from 1 without the header line, so row 2 is the line of q.
    EXPECT_EQ(CellOf(A, ColumnKind::X, 2), Exact("2"));
    EXPECT_EQ(CellOf(A, ColumnKind::YErrorLow, 2), Exact("1.5"));
    EXPECT_EQ(CellOf(A, ColumnKind::YErrorHigh, 2), Exact("2.5"));
    EXPECT_EQ(CellOf(B, ColumnKind::Y, 1), Exact("100"));
    EXPECT_EQ(CellOf(B, ColumnKind::YError, 2), Exact("6"));
    EXPECT_EQ(CellOf(B, ColumnKind::XError, 2), Exact("0.25"));
}

TEST_F(ConvertColumnsTest, NegativeErrorsAreReadAsMissingAndCounted) {
    // The layout of NOAA's monthly CO2 table, which writes -9.99 and -0.99
    // where it has no deviation or uncertainty.
    const std::string In =
        Write("co2_mm_mlo.csv", "# NOAA GML Mauna Loa CO2 monthly mean data\n"
                                "year,month,decimal date,average,deseasonalized,ndays,sdev,unc\n"
                                "1958,3,1958.2027,315.71,314.44,-1,-9.99,-0.99\n"
                                "1958,4,1958.2877,317.45,315.16,-1,-9.99,-0.99\n"
                                "2023,1,2023.0417,419.47,419.82,31,0.40,0.14\n");
    const BatchRun R =
        Run({"convert", In, Path("out.gra"), "--columns", "skip,skip,x,y,skip,skip,skip,dy"});
    ASSERT_EQ(R.Exit, 0) << R.Err;
    // Six cells of the table are negative, but four of them stand in skipped columns. The two
    // counted are the -0.99 of the first two rows.
    EXPECT_EQ(R.Err, "2 negative errors were read as missing.\n");
    TDocument Chart;
    Read(Chart, Path("out.gra"));
    ASSERT_EQ(Chart.SeriesList().size(), 1u);
    const Series& S = *Chart.SeriesList()[0];
    // The title comes from the header, so the line with # before it was not taken for the names.
    EXPECT_EQ(S.Look.Title, "average");
    EXPECT_EQ(CellOf(S, ColumnKind::YError, 1), "");
    EXPECT_EQ(CellOf(S, ColumnKind::YError, 2), "");
    EXPECT_EQ(CellOf(S, ColumnKind::YError, 3), Exact("0.14"));
    // A dropped error leaves its point in place.
    EXPECT_EQ(CellOf(S, ColumnKind::Y, 1), Exact("315.71"));
}

TEST_F(ConvertColumnsTest, BadRoleListsAreRefusedWithTheirReason) {
    const std::string In = Write("measured.csv", Measured);
    const std::string Prn = Write("data.prn", "1 2\r\n3 4\r\n");
    struct Case {
        std::vector<std::string> Args;
        std::string FirstLine;
    };
    const std::string Usage = "tessel-batch convert: ";
    // Role numbers in the messages count from 1 over the whole list, x included: in x,y,dy,dy- the
    // y is role 2 and dy role 3. The last case is a valid list by itself and fails against the
    // three columns of the file, so its message names the file.
    const std::vector<Case> Cases = {
        {{"--columns", "x,y,dz"},
         Usage + "--columns: \"dz\" is no role (x y dy dx dy- dy+ dx- dx+ skip)"},
        {{"--columns", "y,dy"}, Usage + "--columns: the roles name no x column"},
        {{"--columns", "x,x,y"}, Usage + "--columns: the roles name more than one x column"},
        {{"--columns", "x,skip,skip"}, Usage + "--columns: the roles name no y column"},
        {{"--columns", "x,dy,y"}, Usage + "--columns: dy (role 2) has no y before it"},
        {{"--columns", "x,y,dy,dy-"},
         Usage + "--columns: dy (role 3) and dy- (role 4) both give errors of the y of role 2"},
        {{"--columns", "x,y,dy", "--x-column", "2"},
         Usage + "--columns names the x column; --x-column goes with it"},
        {{"--columns", "x,y,dy,y"},
         "The file " + In + " has 3 columns, --columns gives roles to 4."},
    };
    for (const Case& C : Cases) {
        std::vector<std::string> Args{"convert", In, Path("out.gra")};
        Args.insert(Args.end(), C.Args.begin(), C.Args.end());
        SCOPED_TRACE(::testing::PrintToString(Args));
        const BatchRun R = Run(Args);
        EXPECT_EQ(R.Exit, 2);
        // Further lines may follow the reason and are not compared. Without a line feed find gives
        // npos, and substr then takes the whole text.
        EXPECT_EQ(R.Err.substr(0, R.Err.find('\n')), C.FirstLine);
        // The cases share this output path, so a file written by one refused run would make the
        // later cases fail as well.
        EXPECT_FALSE(fs::exists(Path("out.gra")));
    }
    // The list x,y would suit the two columns of this file; it is the kind of file that gets it
    // refused.
    const BatchRun OnData = Run({"convert", Prn, Path("out.gra"), "--columns", "x,y"});
    EXPECT_EQ(OnData.Exit, 2);
    EXPECT_EQ(OnData.Err.substr(0, OnData.Err.find('\n')),
              Usage + "the table options are for .csv and .tsv files");
}

} // namespace
} // namespace tessel::batch::test
