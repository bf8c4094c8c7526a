#include "core/document.h"
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "core/number_parser.h"
#include "core/number_text.h"
#include "core/progress.h"
#include "core/safe_file.h"
#include "core/series.h"
#include "core/token_reader.h"
#include "core/undo_history.h"
#include "save_fault.h"
#include "test_support.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <unistd.h>

namespace tessel {
namespace {

namespace fs = std::filesystem;

// Lines joined as the program writes them, each ended by CR LF.
std::string Crlf(const std::vector<std::string>& Lines) {
    std::string Text;
    // An empty string still adds its CR LF, so a blank title keeps its place and the lines after
    // it do not move up.
    for (const std::string& L : Lines)
        Text += L + "\r\n";
    return Text;
}

// This number fills the field of an empty cell. It lies above EmptyThreshold, which is what makes
// the reader take the field as empty. It fits an extended-precision long double but would overflow
// a double to infinity.
const std::string Marker = " 1.00000000000000E+4932";
const std::string Zero = " 0.00000000000000E+0000";

// A chart of two series and every setting away from its default, typed line by line.
const std::vector<std::string> TwoSeriesLines = {
    "2",
    // series 1: three rows, no fit, coefficients kept as stored
    "3",
    "1",
    " 1.00000000000000E+0000  2.50000000000000E+0000",
    " 1.00000000000000E+4932 -2.00000000000000E+0000",
    " 1.00000000000000E+4932  1.00000000000000E+4932",
    "0",
    "1",
    "2",
    "  Left  series  ",
    "1",
    "2",
    " 1.50000000000000E+0000",
    "-2.50000000000000E-0001",
    " 3.00000000000000E+0010",
    " 0.00000000000000E+0000",
    " 0.00000000000000E+0000",
    " 0.00000000000000E+0000",
    " 9.90000000000000E-0001",
    "16",
    "1",
    // series 3: a straight line with a first-order fit, on the right axis
    "4",
    "3",
    " 1.00000000000000E+0000  3.00000000000000E+0000",
    " 2.00000000000000E+0000  5.00000000000000E+0000",
    " 3.00000000000000E+0000  7.00000000000000E+0000",
    " 4.00000000000000E+0000  9.00000000000000E+0000",
    "1",
    "0",
    "6",
    "Fit line",
    "0",
    "1",
    " 1.00000000000000E+0000",
    " 2.00000000000000E+0000",
    " 0.00000000000000E+0000",
    " 0.00000000000000E+0000",
    " 0.00000000000000E+0000",
    " 0.00000000000000E+0000",
    " 1.00000000000000E+0000",
    "4",
    "0",
    // settings
    " 1.00000000000000E+0001",
    "-1.00000000000000E-0003",
    " 2.00000000000000E+0002",
    " 0.00000000000000E+0000",
    " 5.00000000000000E+0000",
    "-5.00000000000000E+0000",
    "1",
    "0",
    "1",
    " 2.50000000000000E+0000",
    "2",
    "0",
    "500",
    "3",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "0",
    "1",
    "8",
    "Main title",
    "  second  ",
    "",
    "X axis",
    "",
    "",
    "Left Y",
    "Right Y",
};

// One series of two rows and default settings; the indexes below name its lines.
std::vector<std::string> OneSeriesLines() {
    // One line each for the series count, the row count and the series number 5, then the two
    // rows. The finished vector has 52 lines: 20 up to the end of the series block and 32 of
    // settings.
    std::vector<std::string> L = {"1", "2", "5", " 1.00000000000000E+0000  2.00000000000000E+0000",
                                  " 3.00000000000000E+0000  4.00000000000000E+0000"};
    // Left axis and shown points (both 0, so true), style 1, an empty title, fit present (1, so
    // false) and fit type 0 for none.
    for (const char* V : {"0", "0", "1", "", "1", "0"})
        L.push_back(V);
    // The seven stored coefficients, the last of which holds R^2.
    for (int I = 0; I < 7; ++I)
        L.push_back(Zero);
    L.push_back("4");
    // The in-domain flag ends the series block; 0 is true.
    L.push_back("0");
    // The axis limits, a maximum before its minimum for X, the left Y and the right Y.
    for (int I = 0; I < 6; ++I)
        L.push_back(Zero);
    // The three MultiScale flags, all true.
    for (const char* V : {"0", "0", "0"})
        L.push_back(V);
    // ConstantK stands between the scaling flags and the log code.
    L.push_back(Zero);
    // The log code, LogY, MaxDataIndex 10 and BarWidth, then seven counts for grid divisions and
    // ticks, then three numbers of decimals.
    for (const char* V : {"1", "1", "10", "1", "1", "1", "1", "1", "1", "1", "1", "2", "2", "2"})
        L.push_back(V);
    // Eight title lines close the file, the four top and X titles' neighbours included even when
    // blank, since a title is found by its position alone.
    for (int I = 0; I < 8; ++I)
        L.push_back("");
    return L;
}
// Line k of the series block is line k of the file; setting j (from 1) follows the block.
constexpr int RowsLine = 1, NumberLine = 2, StyleLine_ = 7, FitTypeLine = 10, ColorLine = 18;
// Setting(1) is 20, the first line after the series block, so it also serves as the length of the
// count and block together. Setting(25) is 44, the first title. This holds just while the block
// has two point lines; a test that adds or removes rows must shift its indexes by the same number.
constexpr int Setting(int J) {
    return 19 + J;
}

// Gives each test a fresh document from CoreTest, an empty folder for its files, and an owner for
// the series that reads create.
class GraphFileTest : public test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The process id keeps test runs going on at the same time out of each other's folder.
        // Tests within one process share the path, which is why leftovers are removed before the
        // folder is made.
        Dir = fs::temp_directory_path() / ("tessel-gra-" + std::to_string(::getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override {
        // The fault setting outlives the test that made it. Clearing it here covers a test that
        // left early through a failed ASSERT, so that later saves do not fail with it.
        SetSaveFaultAfterBytesForTesting(-1);
        // The handles close their series through a pointer to Doc(), so they must go before
        // CoreTest::TearDown.
        Windows.clear();
        fs::remove_all(Dir);
        CoreTest::TearDown();
    }

    // Stands in for the window layer: a window for every series the reader
    // makes, closing its series when it goes.
    GraphSeriesView Show() {
        // The closer is bound to the document that is current when the callback runs, not to the
        // one current when Show was called. Returning true tells the reader that the window
        // exists; false would make it fail the read.
        return [this](Series& S) {
            Windows.push_back(SeriesHandle(&S, SeriesCloser{&Doc()}));
            return true;
        };
    }
    GraphReadResult Read(std::string_view Text) { return ReadGraphText(Doc(), Text, Show()); }

    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }
    static void Put(const std::string& P, const std::string& Bytes) {
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // when the caller goes on. Binary mode keeps each CR LF as given.
        std::ofstream(P, std::ios::binary) << Bytes;
    }
    // A file that cannot be opened gives an empty string, so the result alone does not tell a
    // missing file from an empty one.
    static std::string Get(const std::string& P) {
        std::ifstream In(P, std::ios::binary);
        std::stringstream S;
        S << In.rdbuf();
        return S.str();
    }

    fs::path Dir;
    // Owns the series of the reads done through Show. Clearing it closes them and leaves the
    // document ready for the next read.
    std::vector<SeriesHandle> Windows;
};

TEST_F(GraphFileTest, WritesEveryRowAndTheDefaultSettingsLineByLine) {
    // Two rows are filled out of ten; the other eight must still be written, since the row count
    // on the second line promises them.
    auto S = test::MakeSeries(10, {{"1", "2"}, {"", "-2"}});
    std::vector<std::string> Expected = {
        "1",
        "10",
        "1",
        " 1.00000000000000E+0000  2.00000000000000E+0000",
        " 1.00000000000000E+4932 -2.00000000000000E+0000",
    };
    for (int R = 3; R <= 10; ++R)
        Expected.push_back(Marker + " " + Marker);
    for (const char* V : {"0", "0", "1", "", "1", "0"})
        Expected.push_back(V);
    for (int I = 0; I < 7; ++I)
        Expected.push_back(Zero);
    for (const char* V : {"4", "0"})
        Expected.push_back(V);
    for (int I = 0; I < 6; ++I)
        Expected.push_back(Zero);
    for (const char* V : {"0", "0", "0"})
        Expected.push_back(V);
    Expected.push_back(Zero);
    for (const char* V : {"1", "1", "10", "1", "1", "1", "1", "1", "1", "1", "1", "2", "2", "2"})
        Expected.push_back(V);
    for (int I = 0; I < 8; ++I)
        Expected.push_back("");
    EXPECT_EQ(GraphFileText(Doc()), Crlf(Expected));
}

TEST_F(GraphFileTest, ReadsEveryFieldOfAHandWrittenFileAndWritesItBackUnchanged) {
    const std::string Text = Crlf(TwoSeriesLines);
    const GraphReadResult R = Read(Text);
    ASSERT_TRUE(R.Ok) << R.Message;
    ASSERT_EQ(R.Created.size(), 2u);
    const Series& A = *R.Created[0];
    const Series& B = *R.Created[1];

    EXPECT_EQ(A.SeriesNumber, 1);
    EXPECT_EQ(A.MaxIndex, 3);
    using Grid = std::vector<std::vector<std::string>>;
    EXPECT_EQ(test::GridRows(A, 3), (Grid{{"1", "2.5", ""}, {"", "-2", ""}, {"", "", ""}}));
    EXPECT_TRUE(A.Look.LeftAxis);
    EXPECT_FALSE(A.Look.ShowPoints);
    EXPECT_EQ(A.Look.Style, StyleBar);
    EXPECT_EQ(A.Look.Title, "  Left  series  ");
    EXPECT_FALSE(A.FitPresent);
    EXPECT_EQ(A.FitObj.FitType, FitQuad);
    EXPECT_EQ(A.FitObj.Coef, (std::array<Extended, 7>{1.5L, -0.25L, 3E10L, 0, 0, 0, 0.99L}));
    EXPECT_EQ(A.Look.PrintColorCode, PrintBlue);
    EXPECT_TRUE(A.FitObj.FitOk);
    EXPECT_FALSE(A.FitObj.InDomain);

    EXPECT_EQ(B.SeriesNumber, 3);
    EXPECT_FALSE(B.Look.LeftAxis);
    EXPECT_EQ(B.Look.Style, StyleLineFit);
    EXPECT_TRUE(B.FitPresent);
    EXPECT_EQ(test::GridRows(B, 4),
              (Grid{{"1", "3", "3"}, {"2", "5", "5"}, {"3", "7", "7"}, {"4", "9", "9"}}));
    EXPECT_EQ(B.Look.PrintColorCode, PrintDefault);

    TGraphSettings G;
    G.MaxX = 10;
    G.MinX = -1E-3L;
    G.MaxYL = 200;
    G.MaxYR = 5;
    G.MinYR = -5;
    G.MultiScaleX = false;
    G.MultiScaleYR = false;
    G.LogX = true;
    G.LogFormatExp = false;
    G.LogY = true;
    G.XMajor = 2, G.XMinor = 3, G.YMajor = 4, G.YMinor = 5, G.XTicks = 6, G.YLTicks = 7;
    G.YRTicks = 8, G.XDec = 0, G.YLDec = 1, G.YRDec = 8;
    G.TitTop1 = "Main title", G.TitTop2 = "  second  ", G.TitX1 = "X axis";
    G.TitYL = "Left Y", G.TitYR = "Right Y";
    EXPECT_EQ(Doc().GraphSettings, G);
    EXPECT_EQ(Doc().ConstantK, 2.5L);
    EXPECT_EQ(Doc().MaxDataIndex, 500);
    EXPECT_EQ(Doc().BarWidth, 3);

    ASSERT_EQ(Doc().SeriesList(), R.Created);
    EXPECT_EQ(GraphFileText(Doc()), Text);
}

TEST_F(GraphFileTest, AFitIsRecomputedFromThePointsAndOtherCoefficientsAreKept) {
    std::vector<std::string> Lines = TwoSeriesLines;
    // Stale coefficients of series 3 (its A, B and R^2 lines).
    Lines[33] = " 7.00000000000000E+0000";
    // Index 34 is the second coefficient of series 3: its block starts at 21 with the row count,
    // followed by the number, four points and six more lines before the coefficients start at 33.
    Lines[34] = "-7.00000000000000E+0000";
    Lines[39] = " 5.00000000000000E-0001";
    const GraphReadResult R = Read(Crlf(Lines));
    ASSERT_TRUE(R.Ok);
    // The points give 1 + 2x exactly with an R^2 of 1, so the stored 7, -7 and 0.5 must be gone.
    // Series 1 has no fit and keeps its stored 3E10.
    EXPECT_EQ(R.Created[1]->FitObj.Coef, (std::array<Extended, 7>{1, 2, 0, 0, 0, 0, 1}));
    EXPECT_EQ(R.Created[0]->FitObj.Coef[2], 3E10L);
    EXPECT_EQ(Beeps, 0);
}

TEST_F(GraphFileTest, WriteReadWriteGivesTheSameBytes) {
    {
        auto A = test::MakeSeries(6, {{"3", "1.5"}, {"", "7"}, {"-2", ""}, {"1E-12", "2E12"}});
        auto B = test::MakeSeries(5, {{"1", "2"}, {"2", "4.5"}, {"3", "5"}, {"4", "8"}});
        A->Look.Title = "first";
        A->Look.Style = StyleNone;
        A->Look.PrintColorCode = PrintRed;
        B->Look.Title = " fitted ";
        B->Look.LeftAxis = false;
        B->FitObj.FitType = FitQuad;
        B->FitObj.RunFit();
        ASSERT_TRUE(B->FitPresent);
        Doc().GraphSettings.TitTop1 = "Top";
        Doc().GraphSettings.LogFormatExp = false;
        Doc().GraphSettings.XDec = 5;
        Doc().ConstantK = -0.125L;
        Doc().MaxDataIndex = 77;
        ASSERT_EQ(Doc().SeriesList(), (std::vector<Series*>{A.get(), B.get()}));
        ASSERT_TRUE(WriteGraphFile(Doc(), Path("a.gra")).Ok);
    }
    const std::string First = Get(Path("a.gra"));
    NewTestDocument();

    const GraphReadResult R = ReadGraphFile(Doc(), Path("a.gra"), Show());
    ASSERT_TRUE(R.Ok) << R.Message;
    EXPECT_EQ(Doc().GraphFileName, Path("a.gra"));
    EXPECT_EQ(R.Created[1]->FitObj.FitType, FitQuad);
    ASSERT_EQ(Doc().SeriesList(), R.Created);
    ASSERT_TRUE(WriteGraphFile(Doc(), Path("b.gra")).Ok);
    EXPECT_EQ(Get(Path("b.gra")), First);
}

// The options the described lines have no place for follow the last title
// line in a block of their own, written only when one is set: the lines
// before it are the file the chart would give without them.
TEST_F(GraphFileTest, TheOptionsBlockFollowsTheLastTitleLine) {
    std::string Plain;
    {
        auto A = test::MakeSeries(3, {{"1", "2"}, {"2", "4.5"}, {"3", "5"}});
        auto B = test::MakeSeries(4, {{"1", "2"}, {"2", "4.5"}, {"3", "5"}, {"4", "8"}});
        B->FitObj.FitType = FitQuad;
        B->FitObj.RunFit();
        Plain = GraphFileText(Doc());
        B->FitObj.Accurate = true;
        B->Look.ShowBands = true;
        Doc().GraphSettings.ShowEquations = true;
        ASSERT_TRUE(WriteGraphFile(Doc(), Path("a.gra")).Ok);
    }
    const std::string First = Get(Path("a.gra"));
    EXPECT_EQ(First, Plain + Crlf({"#TESSEL-OPTIONS 1", "0", "1", "2", "0", "0"}));
    // The windows of the series read go with the document they belong to.
    Windows.clear();
    NewTestDocument();
    GraphReadResult R = ReadGraphFile(Doc(), Path("a.gra"), Show());
    ASSERT_TRUE(R.Ok) << R.Message;
    EXPECT_TRUE(Doc().GraphSettings.ShowEquations);
    EXPECT_FALSE(R.Created[0]->FitObj.Accurate || R.Created[0]->Look.ShowBands);
    EXPECT_TRUE(R.Created[1]->FitObj.Accurate && R.Created[1]->Look.ShowBands);
    // The fit run again on reading is the accurate solver's.
    EXPECT_TRUE(R.Created[1]->FitObj.Result().Report.AccurateSolved);
    EXPECT_EQ(R.Created[1]->FitObj.Result().Report.AccurateCoef, R.Created[1]->FitObj.Coef);
    EXPECT_EQ(GraphFileText(Doc()), First);

    // Without the block, or with a damaged one, the file reads as before.
    for (const std::string& Tail :
         {std::string(), Crlf({"#TESSEL-OPTIONS 1", "0", "1", "2", "zero", "0"}),
          Crlf({"#TESSEL-OPTIONS 9", "0", "1", "2", "0", "0"}), Crlf({"anything"})}) {
        Windows.clear();
        NewTestDocument();
        R = ReadGraphText(Doc(), Plain + Tail);
        ASSERT_TRUE(R.Ok) << Tail;
        EXPECT_FALSE(Doc().GraphSettings.ShowEquations) << Tail;
        EXPECT_FALSE(R.Created[1]->FitObj.Accurate || R.Created[1]->Look.ShowBands) << Tail;
        EXPECT_EQ(GraphFileText(Doc()), Plain) << Tail;
    }
}

// The chart's paper colours are a tagged line and its value after the
// series entries of the options block, read whole or not at all; lines
// before the tag that the reader does not know (another addition to the
// block) are passed over, and a reader that stops after the entries reads
// the rest of the block as before.
TEST_F(GraphFileTest, PaperColoursFollowTheSeriesEntriesOfTheOptionsBlock) {
    std::string Plain;
    {
        auto A = test::MakeSeries(3, {{"1", "2"}, {"2", "4.5"}, {"3", "5"}});
        Plain = GraphFileText(Doc());
        Doc().GraphSettings.PaperColours = true;
        ASSERT_TRUE(WriteGraphFile(Doc(), Path("a.gra")).Ok);
        EXPECT_EQ(Get(Path("a.gra")),
                  Plain + Crlf({"#TESSEL-OPTIONS 1", "1", "0", "#TESSEL-PAPER 1", "0"}));
        A->Look.ShowBands = true;
        Doc().GraphSettings.ShowEquations = true;
        EXPECT_EQ(GraphFileText(Doc()), Plain + Crlf({"#TESSEL-OPTIONS 1", "0", "1", "1", "1", "0",
                                                      "#TESSEL-PAPER 1", "0"}));
    }
    Windows.clear();
    NewTestDocument();
    GraphReadResult R = ReadGraphFile(Doc(), Path("a.gra"), Show());
    ASSERT_TRUE(R.Ok) << R.Message;
    EXPECT_TRUE(Doc().GraphSettings.PaperColours);
    EXPECT_EQ(GraphFileText(Doc()), Get(Path("a.gra")));

    struct Case {
        std::vector<std::string> Block;
        bool Paper;
        bool Equations;
    };
    const std::vector<Case> Cases{
        {{"#TESSEL-OPTIONS 1", "0", "0", "#TESSEL-PAPER 1", "0"}, true, true},
        {{"#TESSEL-OPTIONS 1", "1", "0", "#TESSEL-FIT 1", "x", "#TESSEL-PAPER 1", "0"},
         true,
         false},
        {{"#TESSEL-OPTIONS 1", "0", "0", "#TESSEL-PAPER 1", "1"}, false, true},
        {{"#TESSEL-OPTIONS 1", "0", "0", "#TESSEL-PAPER 1", "yes"}, false, true},
        {{"#TESSEL-OPTIONS 1", "0", "0", "#TESSEL-PAPER 1"}, false, true},
        {{"#TESSEL-OPTIONS 1", "0", "0", "#TESSEL-PAPER 2", "0"}, false, true},
        {{"#TESSEL-OPTIONS 1", "0", "0"}, false, true},
        {{"#TESSEL-OPTIONS 1", "0", "zero", "#TESSEL-PAPER 1", "0"}, false, false},
        {{}, false, false},
    };
    for (const Case& C : Cases) {
        const std::string Tail = Crlf(C.Block);
        Windows.clear();
        NewTestDocument();
        // Whatever the chart shown had, the file read says.
        Doc().GraphSettings.PaperColours = true;
        R = ReadGraphText(Doc(), Plain + Tail);
        ASSERT_TRUE(R.Ok) << Tail;
        EXPECT_EQ(Doc().GraphSettings.PaperColours, C.Paper) << Tail;
        EXPECT_EQ(Doc().GraphSettings.ShowEquations, C.Equations) << Tail;
    }
}

// A file cut anywhere in its options block reads as the chart without the
// block or, once every value of it is there, with the whole block: never
// with options that a value past the end turned on.
TEST_F(GraphFileTest, AnOptionsBlockCutShortIsTakenWholeOrNotAtAll) {
    std::string Plain, Whole;
    {
        auto A = test::MakeSeries(3, {{"1", "2"}, {"2", "4.5"}, {"3", "5"}});
        auto B = test::MakeSeries(4, {{"1", "2"}, {"2", "4.5"}, {"3", "5"}, {"4", "8"}});
        B->FitObj.FitType = FitQuad;
        B->FitObj.RunFit();
        Plain = GraphFileText(Doc());
        B->Look.ShowBands = true;
        Whole = GraphFileText(Doc());
    }
    ASSERT_GT(Whole.size(), Plain.size());
    for (std::size_t Cut = Plain.size(); Cut <= Whole.size(); ++Cut) {
        Windows.clear();
        NewTestDocument();
        const GraphReadResult R = ReadGraphText(Doc(), Whole.substr(0, Cut));
        ASSERT_TRUE(R.Ok) << Cut;
        const std::string Back = GraphFileText(Doc());
        EXPECT_TRUE(Back == Plain || Back == Whole) << "cut at " << Cut << " of " << Whole.size();
        // All of the block's last value is there only from its last digit on.
        const bool AllThere = Whole.find_last_not_of("\r\n") < Cut;
        EXPECT_EQ(Back == Whole, AllThere) << "cut at " << Cut;
    }
}

TEST_F(GraphFileTest, ValuesThatAreNotFiniteAndLineBreaksInTitlesStillReadBack) {
    auto S = test::MakeSeries(1, {{"1", "2"}});
    S->FitObj.Coef = {std::numeric_limits<Extended>::infinity(),
                      -std::numeric_limits<Extended>::infinity(),
                      std::numeric_limits<Extended>::quiet_NaN(),
                      0,
                      0,
                      0,
                      0};
    S->Look.Title = "two\r\nlines\x1a";
    Doc().GraphSettings.TitYR = "\n";
    const std::string Text = GraphFileText(Doc());
    S.reset();

    const GraphReadResult R = Read(Text);
    ASSERT_TRUE(R.Ok) << R.Message;
    const auto& C = R.Created[0]->FitObj.Coef;
    EXPECT_EQ(C[0], std::numeric_limits<Extended>::infinity());
    EXPECT_EQ(C[1], -std::numeric_limits<Extended>::infinity());
    EXPECT_TRUE(std::isnan(C[2]));
    EXPECT_EQ(R.Created[0]->Look.Title, "two  lines ");
    EXPECT_EQ(Doc().GraphSettings.TitYR, " ");
    ASSERT_EQ(Doc().SeriesList(), R.Created);
    EXPECT_EQ(GraphFileText(Doc()), Text);
}

TEST_F(GraphFileTest, PointFieldsAboveTheThresholdAreEmpty) {
    std::vector<std::string> L = OneSeriesLines();
    // The X field equals the threshold and still counts as a number; just a value greater than it,
    // such as the Y field, is empty. The words after the second field are no error.
    L[3] = "9.999999999999999999E+4930 1.0E+4931 these words are passed over";
    // A tab separates the fields as well as a blank does, and an empty X does not take the Y of
    // its row with it.
    L[4] = Marker + "\t-2";
    const GraphReadResult R = Read(Crlf(L));
    ASSERT_TRUE(R.Ok) << R.Message;
    const Series& S = *R.Created[0];
    const std::vector<Tdata> Points = S.CurrentPoints();
    EXPECT_TRUE(Points[0].XValid);
    EXPECT_EQ(Points[0].X, EmptyThreshold);
    EXPECT_FALSE(Points[0].YValid);
    EXPECT_EQ(Points[0].Y, 0);
    EXPECT_FALSE(Points[1].XValid);
    EXPECT_EQ(S.Cell(Series::ColY, 2), "-2");
}

// The reader fits a series that had a fit; rows with only an X or only a Y
// stay after the fitted points instead of being emptied.
TEST_F(GraphFileTest, AFittedSeriesKeepsItsHalfEnteredRows) {
    std::vector<std::string> L = OneSeriesLines();
    L[RowsLine] = "4";
    L[3] = " 3.00000000000000E+0000  7.00000000000000E+0000";
    L[4] = " 1.00000000000000E+4932  4.00000000000000E+0000";
    // The two added rows push the lines after the points down by two, so with four rows the fit
    // flag stands at 11 instead of 9 and the fit type at 12 instead of 10.
    L.insert(L.begin() + 5, {" 1.00000000000000E+0000  3.00000000000000E+0000",
                             " 2.00000000000000E+0000  1.00000000000000E+4932"});
    L[FitTypeLine + 1] = "0"; // fit present (a boolean 0 is true)
    L[FitTypeLine + 2] = "1"; // linear
    const GraphReadResult R = Read(Crlf(L));
    ASSERT_TRUE(R.Ok) << R.Message;
    const Series& S = *R.Created[0];
    ASSERT_TRUE(S.FitPresent);
    // The fit uses the two whole rows, (3, 7) and (1, 3), and leaves them sorted by X. The
    // half-entered rows follow in their order in the file, without a fitted value.
    EXPECT_EQ(test::GridRows(S, 4),
              (std::vector<std::vector<std::string>>{
                  {"1", "3", "3"}, {"3", "7", "7"}, {"", "4", ""}, {"2", "", ""}}));
}

// A cell shows six digits of a large value, but keeps the value itself: one
// just below the threshold shows as 1.00000E+4931 and is still saved as the
// number it is, so it reads back.
TEST_F(GraphFileTest, AValueShownAboveTheThresholdIsSavedAsItIsAndReadsBack) {
    std::vector<std::string> L = OneSeriesLines();
    L[3] = " 1.00000000000000E+0000  9.99999999999999E+4930";
    ASSERT_TRUE(Read(Crlf(L)).Ok);
    EXPECT_EQ(Windows[0]->Cell(Series::ColY, 1), "1.00000E+4931");
    // Writing the shown text 1.00000E+4931 instead of the value would lift it over the threshold,
    // and the cell would read back as empty.
    const std::string Saved = GraphFileText(Doc());
    EXPECT_NE(Saved.find(" 1.00000000000000E+0000  9.99999999999999E+4930\r\n"), std::string::npos);

    Windows.clear();
    NewTestDocument();
    ASSERT_TRUE(Read(Saved).Ok);
    EXPECT_EQ(Windows[0]->Cell(Series::ColX, 1), "1");
    EXPECT_EQ(Windows[0]->Cell(Series::ColY, 1), "1.00000E+4931");
}

TEST_F(GraphFileTest, PrintColorValues) {
    const std::pair<const char*, std::int32_t> Cases[] = {
        {"0", PrintDefault}, {"1", PrintDefault}, {"-9", PrintDefault}, {"2", PrintBlack},
        {"3", PrintGreen},   {"4", PrintDefault}, {"5", PrintRed},      {"16", PrintBlue},
    };
    for (const auto& [Value, Code] : Cases) {
        std::vector<std::string> L = OneSeriesLines();
        L[ColorLine] = Value;
        const GraphReadResult R = Read(Crlf(L));
        ASSERT_TRUE(R.Ok) << Value;
        EXPECT_EQ(R.Created[0]->Look.PrintColorCode, Code) << Value;
        Windows.clear();
    }
}

TEST_F(GraphFileTest, LogCodes) {
    struct Case {
        const char* Code;
        bool LogX, LogFormatExp;
    };
    // One code carries two settings: 0 to 3 cover the four combinations, with X logarithmic for 0
    // and 2 and the exponential format for 0 and 1. Anything else turns both off.
    const Case Cases[] = {{"0", true, true},   {"1", false, true},  {"2", true, false},
                          {"3", false, false}, {"4", false, false}, {"-1", false, false}};
    for (const Case& C : Cases) {
        std::vector<std::string> L = OneSeriesLines();
        L[Setting(11)] = C.Code;
        ASSERT_TRUE(Read(Crlf(L)).Ok) << C.Code;
        EXPECT_EQ(Doc().GraphSettings.LogX, C.LogX) << C.Code;
        EXPECT_EQ(Doc().GraphSettings.LogFormatExp, C.LogFormatExp) << C.Code;
        Windows.clear();
    }
}

TEST_F(GraphFileTest, CountsOutsideTheDialogRangesAreBroughtIntoThem) {
    struct Case {
        int Line;
        const char* Value;
        // Points into Doc(). The loop reads into that same document each time and never replaces
        // it, so the pointer stays good for the whole table.
        const std::int32_t* Field;
        std::int32_t Expected;
    };
    const TGraphSettings& G = Doc().GraphSettings;
    // Two kinds of correction are covered. MaxDataIndex and BarWidth fall back to one fixed value
    // from either side, so 10001 gives 10 and a bar width of 11 gives 1. The other counts go to
    // the nearest end of their range, so 21 for XMajor gives 20 and 0 gives 1.
    const Case Cases[] = {
        {13, "0", &Doc().MaxDataIndex, 10},
        {13, "10001", &Doc().MaxDataIndex, 10},
        {13, "10000", &Doc().MaxDataIndex, 10000},
        {14, "0", &Doc().BarWidth, 1},
        {14, "11", &Doc().BarWidth, 1},
        {14, "10", &Doc().BarWidth, 10},
        {15, "0", &G.XMajor, 1},
        {15, "21", &G.XMajor, 20},
        {16, "11", &G.XMinor, 10},
        {18, "-5", &G.YMinor, 1},
        {19, "99", &G.XTicks, 20},
        {21, "0", &G.YRTicks, 1},
        {22, "-1", &G.XDec, 0},
        {24, "9", &G.YRDec, 8},
        {23, "0", &G.YLDec, 0},
    };
    for (const Case& C : Cases) {
        std::vector<std::string> L = OneSeriesLines();
        L[Setting(C.Line)] = C.Value;
        ASSERT_TRUE(Read(Crlf(L)).Ok);
        EXPECT_EQ(*C.Field, C.Expected) << "line " << C.Line << " value " << C.Value;
        Windows.clear();
    }
}

TEST_F(GraphFileTest, UnknownStylesDrawAsLines) {
    const std::pair<const char*, std::int32_t> Cases[] = {{"0", StyleLine},
                                                          {"8", StyleLine},
                                                          {"-3", StyleLine},
                                                          {"7", StyleBarFit},
                                                          {"4", StyleNone}};
    for (const auto& [Value, Style] : Cases) {
        std::vector<std::string> L = OneSeriesLines();
        L[StyleLine_] = Value;
        ASSERT_TRUE(Read(Crlf(L)).Ok);
        EXPECT_EQ(Windows[0]->Look.Style, Style) << Value;
        Windows.clear();
    }
}

TEST_F(GraphFileTest, ReadingPastTheEndGivesZerosAndEmptyTexts) {
    std::vector<std::string> L = OneSeriesLines();
    L.resize(Setting(1)); // the file ends with the series block
    // Values from before the read, to show that missing lines overwrite them and do not leave them
    // standing.
    Doc().GraphSettings.TitTop1 = "old";
    Doc().GraphSettings.XDec = 5;
    Doc().MaxDataIndex = 300;
    const GraphReadResult R = Read(Crlf(L));
    ASSERT_TRUE(R.Ok) << R.Message;
    EXPECT_EQ(Doc().GraphSettings.TitTop1, "");
    EXPECT_TRUE(Doc().GraphSettings.MultiScaleX); // 0 is true
    EXPECT_TRUE(Doc().GraphSettings.LogX);        // log code 0
    // A missing count reads as 0 and is then brought into its range like a written one, which
    // gives 1 here and 10 for MaxDataIndex. XDec allows 0 and keeps it.
    EXPECT_EQ(Doc().GraphSettings.XMajor, 1);
    EXPECT_EQ(Doc().GraphSettings.XDec, 0);
    EXPECT_EQ(Doc().MaxDataIndex, 10);
    EXPECT_EQ(Doc().BarWidth, 1);
}

TEST_F(GraphFileTest, AFileEndingBeforeTheFitTypeGivesNoFit) {
    // Past the end the fit flag reads as 0, which is true, and the fit type
    // as 0, which is none: a fit without an equation is no fit.
    for (const int Lines : {9, 10}) {
        std::vector<std::string> L = OneSeriesLines();
        // With 9 lines the title is the last one, so both flag and type are missing. With 10 the
        // flag is there, saying no fit, and the type alone is missing.
        L.resize(std::size_t(Lines));
        const GraphReadResult R = Read(Crlf(L));
        ASSERT_TRUE(R.Ok) << R.Message;
        ASSERT_EQ(R.Created.size(), 1u);
        EXPECT_FALSE(R.Created[0]->FitPresent) << Lines;
        EXPECT_EQ(R.Created[0]->FitObj.FitType, FitNone);
        EXPECT_EQ(R.Created[0]->Cell(Series::ColY, 2), "4");
        Windows.clear();
    }
}

TEST_F(GraphFileTest, NoSeriesAtAll) {
    std::vector<std::string> L = OneSeriesLines();
    // Drops the count and the series block, 20 lines in all. With the new count of 0 in front, the
    // settings must follow at once.
    L.erase(L.begin(), L.begin() + Setting(1));
    L.insert(L.begin(), "0");
    const GraphReadResult R = Read(Crlf(L));
    EXPECT_TRUE(R.Ok);
    EXPECT_TRUE(R.Created.empty());
}

// Files the reader refuses, and how many series it created before it stopped.
TEST_F(GraphFileTest, RefusedFilesCreateNothingAfterThePointOfFailure) {
    const std::vector<std::string> Good = OneSeriesLines();
    const auto With = [&](int Line, const std::string& Value) {
        std::vector<std::string> L = Good;
        L[std::size_t(Line)] = Value;
        return Crlf(L);
    };
    std::vector<std::string> Twice = Good;
    Twice[0] = "2";
    Twice.insert(Twice.begin() + 1, Good.begin() + 1, Good.begin() + Setting(1));
    std::vector<std::string> SecondUnreadable = Twice;
    SecondUnreadable[Setting(1)] = "abc"; // the second series' row count

    struct Case {
        const char* Why;
        std::string Text;
        std::size_t Created;
    };
    const Case Cases[] = {
        {"an empty file", "", 0},
        {"nothing but blanks and line ends", " \t\r\n\r\n  \n", 0},
        {"blanks before an end-of-file mark",
         "  \r\n\x1a"
         "1\r\n",
         0},
        {"letters for the series count", "abc\r\n", 0},
        {"a real for the series count", "1.0\r\n", 0},
        {"22 series", With(0, "22"), 0},
        {"negative count", With(0, "-1"), 0},
        {"count beyond int32", With(0, "99999999999"), 0},
        {"row count 0", With(RowsLine, "0"), 0},
        {"row count too large", With(RowsLine, "1000001"), 0},
        {"more rows than the file holds", With(RowsLine, "1000000"), 0},
        {"letters for the row count", With(RowsLine, "x"), 0},
        {"series number 0", With(NumberLine, "0"), 0},
        {"series number 22", With(NumberLine, "22"), 0},
        {"a repeated series number", Crlf(Twice), 1},
        {"letters for the second row count", Crlf(SecondUnreadable), 1},
        {"fit type 9", With(FitTypeLine, "9"), 1},
        {"fit type -1", With(FitTypeLine, "-1"), 1},
        {"letters in a point line", With(4, "3 four"), 1},
        {"letters in a coefficient", With(12, "A"), 1},
        {"letters for a boolean", With(5, "yes"), 1},
        {"letters in the settings", With(Setting(2), "z"), 1},
    };
    for (const Case& C : Cases) {
        const GraphReadResult R = Read(C.Text);
        EXPECT_FALSE(R.Ok) << C.Why;
        EXPECT_EQ(R.Message, "The file NoName.gra has an incompatible format.") << C.Why;
        EXPECT_EQ(R.Created.size(), C.Created) << C.Why;
        EXPECT_EQ(Windows.size(), C.Created) << C.Why;
        EXPECT_EQ(Doc().SeriesList().size(), C.Created) << C.Why;
        Windows.clear();
    }
}

TEST_F(GraphFileTest, AWindowThatCannotBeMadeFailsTheReadAndClosesItsSeries) {
    int Calls = 0;
    const GraphReadResult R = ReadGraphText(Doc(), Crlf(TwoSeriesLines), [&](Series& S) {
        // The refused series is not put into Windows, so nobody but the reader can close it.
        if (++Calls == 2) return false;
        Windows.push_back(SeriesHandle(&S, SeriesCloser{&Doc()}));
        return true;
    });
    EXPECT_FALSE(R.Ok);
    EXPECT_EQ(R.Message, "The file NoName.gra has an incompatible format.");
    ASSERT_EQ(R.Created.size(), 1u);
    EXPECT_EQ(Doc().SeriesList(), R.Created);
    // Slots are indexed by series number: 1 is still open and owned by Windows.
    EXPECT_TRUE(Doc().SeriesSlotUsed[1]);
    EXPECT_FALSE(Doc().SeriesSlotUsed[3]); // the refused series gave its number back
}

TEST_F(GraphFileTest, SeriesAreWrittenInTheListOrderOfTheDocument) {
    auto Two = Doc().MakeSeriesNumbered(1, 2);
    // Made in the order 2, 1, so that list order and number order differ until the list is sorted.
    // Nine characters are three lines of one digit with CR LF; the third is the number of the
    // first series written.
    auto One = Doc().MakeSeriesNumbered(1, 1);
    // The count, then the first series' rows and number.
    EXPECT_EQ(GraphFileText(Doc()).substr(0, 9), "2\r\n1\r\n2\r\n");
    Doc().SortSeriesList();
    EXPECT_EQ(GraphFileText(Doc()).substr(0, 9), "2\r\n1\r\n1\r\n");
}

TEST_F(GraphFileTest, AFailedReadKeepsWhatWasReadSoFar) {
    std::vector<std::string> L = OneSeriesLines();
    L[4] = "3 four";
    // Has no effect in this first read, which already stops at the bad point line.
    L[Setting(2)] = "bad";
    GraphReadResult R = Read(Crlf(L));
    ASSERT_FALSE(R.Ok);
    ASSERT_EQ(R.Created.size(), 1u);
    EXPECT_EQ(R.Created[0]->Cell(Series::ColX, 1), "1"); // the row before the bad one shows
    // The row with "3 four" is dropped as a whole: its X is readable but is not shown either.
    EXPECT_EQ(R.Created[0]->Cell(Series::ColX, 2), "");
    Windows.clear();

    L = OneSeriesLines();
    L[Setting(1)] = " 4.00000000000000E+0000";
    L[Setting(2)] = "bad";
    R = Read(Crlf(L));
    ASSERT_FALSE(R.Ok);
    EXPECT_EQ(Doc().GraphSettings.MaxX, 4); // settings read before the bad line keep their values
    EXPECT_EQ(Doc().GraphSettings.MinX, 0);
}

TEST_F(GraphFileTest, AnUnreadableFileIsNamedInTheMessage) {
    const std::string P = Path("missing.gra");
    const GraphReadResult R = ReadGraphFile(Doc(), P, Show());
    EXPECT_FALSE(R.Ok);
    EXPECT_EQ(R.Message, "The file " + P + " has an incompatible format.");
    // The document takes the name even though the read failed, unlike a failed save, which leaves
    // the name alone.
    EXPECT_EQ(Doc().GraphFileName, P);

    std::vector<std::string> L = TwoSeriesLines;
    L[21] = "abc"; // the second series' row count
    Put(Path("half.gra"), Crlf(L));
    const GraphReadResult Half = ReadGraphFile(Doc(), Path("half.gra"), Show());
    EXPECT_EQ(Half.Message, "The file " + Path("half.gra") + " has an incompatible format.");
    ASSERT_EQ(Half.Created.size(), 1u);
    EXPECT_EQ(Half.Created[0]->SeriesNumber, 1);
}

TEST_F(GraphFileTest, JunkNeverAllocatesMoreRowsThanTheFileHolds) {
    // A fixed seed gives the same junk on each run, so a failing case can be repeated.
    std::mt19937 Rng(1234);
    const std::string Alphabet = "0123456789 -+.E\r\n\t\x1a";
    for (int Case = 0; Case < 400; ++Case) {
        // Every second text opens with a valid series count, which takes the reader past its first
        // check and into the series blocks.
        std::string Junk = Case % 2 ? "3\r\n" : "";
        const int Length = int(Rng() % 3000);
        // Two cases out of three draw from digits, signs, blanks and line ends, which often form
        // readable tokens; the third draws from all byte values.
        for (int I = 0; I < Length; ++I)
            Junk += Case % 3 ? Alphabet[Rng() % Alphabet.size()] : char(Rng() % 256);
        const GraphReadResult R = Read(Junk);
        if (!R.Ok) {
            EXPECT_EQ(R.Message, "The file NoName.gra has an incompatible format.");
        }
        EXPECT_LE(R.Created.size(), 21u);
        // Whatever row count the junk claims, a row has to be backed by at least two bytes of
        // input. A text of 200 bytes can give 100 rows at most.
        for (const Series* S : R.Created)
            EXPECT_LE(std::size_t(S->MaxIndex) * 2, Junk.size()) << Case;
        Windows.clear();
        NewTestDocument();
    }
}

TEST_F(GraphFileTest, TenMegabyteLines) {
    const std::string Huge(10'000'000, '7');
    std::vector<std::string> L = OneSeriesLines();
    L[0] = Huge; // a count of ten million digits
    EXPECT_FALSE(Read(Crlf(L)).Ok);
    EXPECT_TRUE(Windows.empty());

    L = OneSeriesLines();
    L[3] = " 1.5 2.5 " + Huge; // the rest of a point line is passed over
    L[Setting(25)] = Huge;     // a title is the whole line
    const GraphReadResult R = Read(Crlf(L));
    ASSERT_TRUE(R.Ok);
    EXPECT_EQ(R.Created[0]->Cell(Series::ColY, 1), "2.5");
    // The row after the huge line is read correctly, so skipping ended at the line's own CR LF.
    EXPECT_EQ(R.Created[0]->Cell(Series::ColX, 2), "3");
    EXPECT_EQ(Doc().GraphSettings.TitTop1, Huge);
}

TEST_F(GraphFileTest, WriterSetsTheFileNameAndTheCaptionFollowsIt) {
    EXPECT_EQ(GraphCaption(Doc()), "Graph");
    auto S = test::MakeSeries(2, {{"1", "2"}});
    ASSERT_TRUE(WriteGraphFile(Doc(), Path("Chart.gra")).Ok);
    EXPECT_EQ(Doc().GraphFileName, Path("Chart.gra"));
    EXPECT_EQ(GraphCaption(Doc()), "Graph   -   CHART.GRA");
    // The plain caption belongs to the exact default name. The same file name with a folder in
    // front is a real file and is shown, in capitals and without its path; a path ending in a
    // slash leaves an empty name.
    const std::pair<const char*, const char*> Cases[] = {
        {"NoName.gra", "Graph"},
        {"/home/u/NoName.gra", "Graph   -   NONAME.GRA"},
        {"plain.Gra", "Graph   -   PLAIN.GRA"},
        {"dir/", "Graph   -   "},
    };
    for (const auto& [Name, Caption] : Cases) {
        Doc().GraphFileName = Name;
        EXPECT_EQ(GraphCaption(Doc()), Caption) << Name;
    }
}

TEST_F(GraphFileTest, AFailedSaveKeepsTheOldFileAndSaysWhy) {
    const std::string P = Path("kept.gra");
    Put(P, "old contents");
    auto S = test::MakeSeries(100, {{"1", "2"}});
    // A single point line has 49 bytes, so a limit of 50 is reached long before the hundred rows
    // are written.
    SetSaveFaultAfterBytesForTesting(50);
    const GraphWriteResult Full = WriteGraphFile(Doc(), P);
    EXPECT_FALSE(Full.Ok);
    EXPECT_NE(Full.Error.find(P), std::string::npos) << Full.Error;
    EXPECT_EQ(Get(P), "old contents");
    EXPECT_EQ(Doc().GraphFileName, NoNameGraph); // not named after a file it is not in
    // The saves below have to meet the real file system, the first failing on a missing folder and
    // the last succeeding over the old file.
    SetSaveFaultAfterBytesForTesting(-1);

    const std::string Nowhere = Path("no/such/folder.gra");
    const GraphWriteResult Missing = WriteGraphFile(Doc(), Nowhere);
    EXPECT_FALSE(Missing.Ok);
    EXPECT_NE(Missing.Error.find(Nowhere), std::string::npos) << Missing.Error;
    EXPECT_FALSE(fs::exists(Nowhere));
    EXPECT_EQ(Doc().GraphFileName, NoNameGraph);

    EXPECT_TRUE(WriteGraphFile(Doc(), P).Ok);
    EXPECT_EQ(Get(P), GraphFileText(Doc()));
    EXPECT_EQ(Doc().GraphFileName, P);
}

// A saved graph file holds the whole chart: after it nothing is unsaved,
// the series whose data files are older included; a failed save leaves
// every mark as it was.
TEST_F(GraphFileTest, ASaveMarksTheChartAndEverySeriesSaved) {
    auto S = test::MakeSeries(3, {{"1", "2"}});
    auto T = test::MakeSeries(3, {{"4", "5"}});
    {
        TUndoRecorder Step(Doc(), "Edit", {S.get(), T.get()});
        S->SetCellValue(Series::ColY, 1, 9);
        T->Look.Style = StyleBar;
        Doc().GraphSettings.TitTop1 = "Run";
    }
    ASSERT_TRUE(S->ChangedSinceSaved() && T->ChangedSinceSaved());
    ASSERT_TRUE(Doc().ChangedSinceSaved() && Doc().ChartChangedSinceSaved());
    EXPECT_FALSE(WriteGraphFile(Doc(), Path("no/such/folder.gra")).Ok);
    EXPECT_TRUE(S->ChangedSinceSaved() && T->ChangedSinceSaved());
    EXPECT_TRUE(Doc().ChangedSinceSaved() && Doc().ChartChangedSinceSaved());

    ASSERT_TRUE(WriteGraphFile(Doc(), Path("all.gra")).Ok);
    EXPECT_FALSE(S->ChangedSinceSaved());
    EXPECT_FALSE(T->ChangedSinceSaved());
    EXPECT_FALSE(Doc().ChangedSinceSaved());
    EXPECT_FALSE(Doc().ChartChangedSinceSaved());
    // Taken back, the series is as no file holds it.
    Doc().Undo();
    EXPECT_TRUE(S->ChangedSinceSaved());
    EXPECT_TRUE(Doc().ChartChangedSinceSaved());
}

// A series of Rows rows, every seventh X cell left empty, so that its file
// spans several of the pieces a save writes at a time.
SeriesHandle LongSeries(int Rows) {
    SeriesHandle S = Doc().MakeSeries(Rows);
    for (int R = 1; R <= Rows; ++R) {
        // Where R is a multiple of 7 just the Y cell is set, which leaves a half-entered row that
        // is written with the empty marker in front.
        if (R % 7 != 0) S->SetCellValue(Series::ColX, R, R * 0.25L);
        S->SetCellValue(Series::ColY, R, std::sin(R * 0.01L) * 1e-300L);
    }
    return S;
}

// A save writes the file as it makes it, in pieces: the bytes are those of
// the chart's text, whatever the chart holds and wherever the pieces end.
TEST_F(GraphFileTest, ASavedFileHasTheBytesOfTheChartsText) {
    const struct {
        const char* Name;
        void (*Make)(std::vector<SeriesHandle>&);
    } Charts[] = {
        {"no series", [](std::vector<SeriesHandle>&) {}},
        {"empty series and titles",
         [](std::vector<SeriesHandle>& Keep) {
             Keep.push_back(Doc().MakeSeries(0));
             Keep.push_back(test::MakeSeries(3, {{"1", ""}, {"", "2"}}));
             Keep.back()->Look.Title = "two\r\nlines";
             Doc().GraphSettings.TitYR = "right";
         }},
        {"fits and the options block",
         [](std::vector<SeriesHandle>& Keep) {
             Keep.push_back(
                 test::MakeSeries(4, {{"1", "2"}, {"2", "4.5"}, {"3", "5"}, {"4", "8"}}));
             Keep.back()->FitObj.FitType = FitQuad;
             Keep.back()->FitObj.RunFit();
             Keep.back()->Look.ShowBands = true;
             Doc().GraphSettings.ShowEquations = true;
         }},
        {"several pieces",
         [](std::vector<SeriesHandle>& Keep) {
             Keep.push_back(LongSeries(30000));
             Keep.push_back(Doc().MakeSeries(0));
             Keep.push_back(LongSeries(45000));
             Keep.back()->FitObj.FitType = FitQuad;
             Keep.back()->FitObj.RunFit();
             Keep.back()->FitObj.Accurate = true;
             Doc().GraphSettings.TitTop3 = "after the pieces";
         }},
    };
    for (const auto& C : Charts) {
        SCOPED_TRACE(C.Name);
        NewTestDocument();
        std::vector<SeriesHandle> Keep;
        C.Make(Keep);
        const std::string P = Path("chart.gra");
        ASSERT_TRUE(WriteGraphFile(Doc(), P).Ok);
        EXPECT_TRUE(Get(P) == GraphFileText(Doc()));
    }
    // Only the chart of several pieces is as long as that.
    EXPECT_GT(fs::file_size(Path("chart.gra")), 3u << 20);
}

// A disk that fills after the first pieces are written fails the save as one
// that fills at once.
TEST_F(GraphFileTest, ASaveFailingAfterItsFirstPiecesKeepsTheOldFile) {
    const std::string P = Path("kept.gra");
    Put(P, "old contents");
    SeriesHandle S = LongSeries(60000);
    // The limit is 2621440 bytes. The 60000 point lines need 2940000, so the save fails late but
    // surely before its end.
    SetSaveFaultAfterBytesForTesting(std::int64_t(5) << 19);
    const GraphWriteResult R = WriteGraphFile(Doc(), P);
    EXPECT_FALSE(R.Ok);
    EXPECT_EQ(R.Error, P + ": No space left on device");
    EXPECT_EQ(Get(P), "old contents");
    // Just the old file may be in the folder; a partly written one must not be left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
    EXPECT_EQ(Doc().GraphFileName, NoNameGraph);
}

// The point lines as the file's rules read them, one token at a time: the
// next two tokens wherever they stand, the rest of the line passed over.
std::vector<CellContent> TokenByTokenCells(std::string_view Text, std::size_t From, int Rows) {
    // From must be the offset of the first point line, since the reader starts counting rows right
    // there.
    TokenReader Tokens(Text.substr(From));
    std::vector<CellContent> Cells;
    const auto Field = [](std::string_view Token) {
        CellContent C;
        Extended V = 0;
        // Text that is no number, an infinite value or NaN, and a value above the threshold all
        // leave the cell as it was made. A value equal to the threshold is a number.
        if (ParseNumber(Token, V) && std::isfinite(V) && !(V > EmptyThreshold)) {
            C.Kind = CellKind::Number;
            C.Value = V;
        }
        return C;
    };
    for (int R = 0; R < Rows; ++R) {
        const std::string X(Tokens.NextToken());
        const std::string Y(Tokens.NextToken());
        // Runs after the second token, so for a row split over two lines it skips the rest of the
        // line that held Y.
        Tokens.SkipLine();
        Cells.push_back(Field(X));
        Cells.push_back(Field(Y));
    }
    return Cells;
}

// Point lines in the written layout, now and then laid out otherwise: split
// over two lines, after a blank line, with tabs and words after them, with a
// lone CR or a lone LF, an empty field, a run of digits longer than a token.
std::string MixedPointLines(int Rows, std::mt19937& Random) {
    std::string Text;
    // Both ends are included, so 7 of 401 values choose an odd layout. Of 120000 rows that is
    // about 2100, with some 57 plain rows between two of them on average.
    std::uniform_int_distribution<int> Kind(0, 400);
    for (int R = 0; R < Rows; ++R) {
        const std::string X = FormatRealField(Extended(R) / 3);
        const std::string Y = FormatRealField(std::sin(Extended(R)) * 1000);
        switch (Kind(Random)) {
        case 0:
            Text += X + "\r\n" + Y + "\r\n";
            break;
        case 1:
            Text += "\r\n" + X + " " + Y + "\r\n";
            break;
        case 2:
            Text += X + "\t" + Y + "\tand words\r\n";
            break;
        case 3:
            Text += X + " " + Y + "\r";
            break;
        case 4:
            Text += X + " " + Y + "\n";
            break;
        case 5:
            Text += std::string(EmptyRealField) + " " + Y + "\r\n";
            break;
        // The test does not spell out what 70 digits read as; the model takes its answer from
        // TokenReader and ParseNumber, and the block reader has to give the same.
        case 6:
            Text += std::string(70, '7') + " " + Y + "\r\n";
            break;
        default:
            Text += X + " " + Y + "\r\n";
            break;
        }
    }
    return Text;
}

// Large blocks, read in pieces on several threads where the lines are
// plain: every cell as the token rules give it, and the file goes on right
// after the last row, in memory and from a file read block by block.
TEST_F(GraphFileTest, PointLinesOfAnyLayoutReadAsTheTokenRulesGiveThem) {
    std::mt19937 Random(5);
    const int Rows = 120000;
    std::vector<std::string> L = OneSeriesLines();
    const std::string Points = MixedPointLines(Rows, Random);
    L[RowsLine] = std::to_string(Rows);
    // The two short point lines make way for the generated ones, which moves all later lines up by
    // two; the title index below makes up for that.
    L.erase(L.begin() + 3, L.begin() + 5);
    L[Setting(25) - 2] = "The title after the points";
    // Holds exactly the three lines before the points, so its size is the offset the model starts
    // from.
    std::string Head = L[0] + "\r\n" + L[1] + "\r\n" + L[2] + "\r\n";
    std::vector<std::string> Tail(L.begin() + 3, L.end());
    const std::string Text = Head + Points + Crlf(Tail);
    const std::vector<CellContent> Expected = TokenByTokenCells(Text, Head.size(), Rows);
    Put(Path("mixed.gra"), Text);
    for (const bool FromFile : {false, true}) {
        // No window callback is passed to either reader here, so the series stay with this local
        // document and are closed by hand at the end of the round.
        TDocument Fresh;
        const GraphReadResult R =
            FromFile ? ReadGraphFile(Fresh, Path("mixed.gra")) : ReadGraphText(Fresh, Text);
        ASSERT_TRUE(R.Ok) << R.Message;
        ASSERT_EQ(R.Created.size(), 1u);
        const Series& S = *R.Created[0];
        ASSERT_EQ(S.MaxIndex, Rows);
        for (int Row = 1; Row <= Rows; ++Row)
            for (int Col : {Series::ColX, Series::ColY}) {
                // The model stores X and Y of a row side by side, and this index relies on ColX
                // being 1 and ColY 2: the Y of row 3 is at 2 * 2 + 2 - 1 = 5.
                const CellContent& E = Expected[std::size_t(2 * (Row - 1) + Col - 1)];
                const CellContent A = S.Content(Col, Row);
                ASSERT_TRUE(A.Kind == E.Kind && test::Bits(A.Value) == test::Bits(E.Value))
                    << "row " << Row << " column " << Col << (FromFile ? " from the file" : "");
            }
        // Found in its place just if the reader went on at the byte after the last row, even when
        // that row had an odd layout.
        EXPECT_EQ(Fresh.GraphSettings.TitTop1, "The title after the points");
        // Has to happen while Fresh still exists, since no handle owns these series.
        for (Series* Made : R.Created)
            Fresh.CloseSeries(*Made);
    }
}

// Hears of the bytes read and asks to stop at its StopAt-th report.
struct StoppingProgress final : TProgress {
    // Counted from 1. With 0 the read is never stopped, as the list already has one entry at the
    // first comparison.
    int StopAt = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> Reports;
    bool Advance(std::uint64_t Done, std::uint64_t Total) override {
        Reports.emplace_back(Done, Total);
        // The report is stored before the answer is given, so the one that stops the read is
        // counted too.
        return int(Reports.size()) != StopAt;
    }
};

TEST_F(GraphFileTest, AStoppedReadLeavesTheChartAsItWasAndReportsTheBytesRead) {
    std::vector<std::string> L = TwoSeriesLines;
    // Room for reports, one a turn of the point reader's few megabytes: the
    // first series gets 400 000 rows.
    std::string Text = Crlf(L);
    {
        std::vector<std::string> Big = L;
        Big[1] = "400000";
        Big.erase(Big.begin() + 3, Big.begin() + 6);
        // Replaces the three point lines of series 1 with 400000 equal ones, about 19.6 million
        // bytes, to match the new row count.
        Big.insert(Big.begin() + 3, std::size_t(400000),
                   " 1.00000000000000E+0000  2.50000000000000E+0000");
        Text = Crlf(Big);
    }
    Put(Path("big.gra"), Text);
    Doc().GraphSettings.TitTop1 = "before";
    Doc().GraphFileName = "old.gra";
    // The second round uses the document the first one left, so it also shows that a stopped read
    // does not hinder the next.
    for (const int StopAt : {1, 2}) {
        StoppingProgress Progress;
        Progress.StopAt = StopAt;
        EXPECT_THROW(ReadGraphFile(Doc(), Path("big.gra"), Show(), &Progress), TCancelled);
        EXPECT_TRUE(Doc().SeriesList().empty());
        // The reader cannot take a handle out of this vector, so being empty means that no window
        // was made before the stop.
        EXPECT_TRUE(Windows.empty());
        // A stopped read undoes more than a refused one: settings, file name and series list are
        // all as before, while a refused file keeps what was read up to the bad line.
        EXPECT_EQ(Doc().GraphSettings.TitTop1, "before");
        EXPECT_EQ(Doc().GraphFileName, "old.gra");
        // After the answer to stop, no further report may arrive.
        EXPECT_EQ(Progress.Reports.size(), std::size_t(StopAt));
    }
    StoppingProgress Whole;
    const GraphReadResult R = ReadGraphFile(Doc(), Path("big.gra"), Show(), &Whole);
    ASSERT_TRUE(R.Ok) << R.Message;
    EXPECT_EQ(R.Created.size(), 2u);
    ASSERT_GE(Whole.Reports.size(), 3u);
    for (std::size_t K = 1; K < Whole.Reports.size(); ++K)
        EXPECT_LE(Whole.Reports[K - 1].first, Whole.Reports[K].first);
    // The last report must reach the full size, or a progress display would end short of complete.
    EXPECT_EQ(Whole.Reports.back(),
              std::make_pair(std::uint64_t(Text.size()), std::uint64_t(Text.size())));
}

} // namespace
} // namespace tessel
