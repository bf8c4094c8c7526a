// Graph files that end early: cut inside a number, between lines, inside the
// counts or the titles, read from memory and from a file alike.
#include "core/document.h"
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "core/number_text.h"
#include "core/series.h"
#include "test_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessel {
namespace {

namespace fs = std::filesystem;

const std::string Incompatible = "The file NoName.gra has an incompatible format.";
const std::string EndsEarly = "The file NoName.gra ends early: some values are missing.";

// Two series (numbers 1 and 3) and settings away from their defaults, as the
// program writes them, with the block of options after the titles.
const std::vector<std::string> ChartLines = {
    "2",
    "3",
    "1",
    " 1.00000000000000E+0000  2.50000000000000E+0000",
    " 1.00000000000000E+4932 -2.00000000000000E+0000",
    " 7.00000000000000E+0000  1.00000000000000E+4932",
    "0",
    "1",
    "2",
    "Left series",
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
    "#TESSEL-OPTIONS 1",
    "0",
    "1",
    "3",
    "1",
    "0",
};
// Lines of ChartLines by what they hold.
constexpr int SeriesLine[2] = {6, 27}, TitleLine[2] = {9, 30};
constexpr int StyleOf[2] = {8, 29}, FirstPointLine[2] = {3, 23}, RowCount[2] = {3, 4};
constexpr int MaxXLine = 42, TitTop1Line = 66, TitYLLine = 72, TitYRLine = 73, MarkerLine = 74;

std::string Crlf(const std::vector<std::string>& Lines) {
    std::string Text;
    for (const std::string& L : Lines)
        Text += L + "\r\n";
    return Text;
}

// Where each line of Crlf(ChartLines) starts.
std::vector<std::size_t> LineStarts() {
    std::vector<std::size_t> Starts;
    std::size_t At = 0;
    for (const std::string& L : ChartLines) {
        Starts.push_back(At);
        At += L.size() + 2;
    }
    return Starts;
}

// Where the K-th token (from 0) of line Line ends.
std::size_t TokenEnd(int Line, int K) {
    const std::string& L = ChartLines[std::size_t(Line)];
    std::size_t P = 0;
    for (int I = 0;; ++I) {
        P = L.find_first_not_of(' ', P);
        const std::size_t End = std::min(L.find(' ', P), L.size());
        if (I == K) return LineStarts()[std::size_t(Line)] + End;
        P = End;
    }
}

class GraphFileCutTest : public test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        Dir = fs::temp_directory_path() / ("tessel-gra-cut-" + std::to_string(::getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override {
        fs::remove_all(Dir);
        CoreTest::TearDown();
    }

    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }
    static void Put(const std::string& P, std::string_view Bytes) {
        std::ofstream(P, std::ios::binary) << Bytes;
    }

    fs::path Dir;
};

TEST_F(GraphFileCutTest, TheChartReadsWholeAndWritesBackUnchanged) {
    const std::string Text = Crlf(ChartLines);
    TDocument Whole;
    const GraphReadResult R = ReadGraphText(Whole, Text);
    ASSERT_TRUE(R.Ok) << R.Message;
    EXPECT_EQ(R.Notice, "");
    EXPECT_EQ(GraphFileText(Whole), Text);
    ASSERT_EQ(ChartLines[std::size_t(MarkerLine)], "#TESSEL-OPTIONS 1");
    ASSERT_EQ(ChartLines[std::size_t(TitYRLine)], "Right Y");
    ASSERT_EQ(ChartLines[std::size_t(MaxXLine)], " 1.00000000000000E+0001");
}

// Every prefix of the file: cut before the first value of its point lines
// it is no chart; cut anywhere later it opens with what it holds and says
// that it ends early. A value the cut runs through is missing, never a part
// of it; a missing number reads as 0 and a missing text as empty, as past
// the end of a file; a missing cell stays empty, and a series cut before its
// first point value is left out. The last title runs to the end of a file
// an editor left without its last line end, so it is taken as it stands, and
// a cut before the options block is no cut. Read from a file, every prefix
// gives the same chart and the same words.
TEST_F(GraphFileCutTest, EveryPrefixOpensWhatItHoldsOrIsRefusedBeforeThePointLines) {
    const std::string Text = Crlf(ChartLines);
    const std::vector<std::size_t> Start = LineStarts();
    TDocument Whole;
    ASSERT_TRUE(ReadGraphText(Whole, Text).Ok);
    Whole.SortSeriesList();

    // A number is held once the byte after it is; a text once its line end is.
    const auto NumberHeld = [](std::size_t Cut, int Line, int K = 0) {
        return Cut > TokenEnd(Line, K);
    };
    const auto TextHeld = [&](std::size_t Cut, int Line) {
        return Cut > Start[std::size_t(Line)] + ChartLines[std::size_t(Line)].size();
    };
    // The options' last value ends where the last line end begins.
    const std::size_t OptionsHeld = Text.size() - 2;
    const std::size_t MarkerEnd = Start[MarkerLine] + ChartLines[MarkerLine].size();

    for (std::size_t Cut = 0; Cut <= Text.size(); ++Cut) {
        const std::string_view Prefix = std::string_view(Text).substr(0, Cut);
        TDocument Doc;
        const GraphReadResult R = ReadGraphText(Doc, Prefix);

        TDocument FromFile;
        Put(Path("cut.gra"), Prefix);
        const GraphReadResult F = ReadGraphFile(FromFile, Path("cut.gra"));
        EXPECT_EQ(F.Ok, R.Ok) << Cut;
        EXPECT_EQ(F.Created.size(), R.Created.size()) << Cut;
        EXPECT_EQ(GraphFileText(FromFile), GraphFileText(Doc)) << Cut;
        EXPECT_EQ(F.Notice.empty(), R.Notice.empty()) << Cut;

        if (!NumberHeld(Cut, FirstPointLine[0])) {
            EXPECT_FALSE(R.Ok) << Cut;
            EXPECT_EQ(R.Message, Incompatible) << Cut;
            EXPECT_TRUE(R.Created.empty()) << Cut;
            continue;
        }
        ASSERT_TRUE(R.Ok) << Cut << ": " << R.Message;
        const bool Early = Cut <= Start[TitYRLine] || (Cut >= MarkerEnd && Cut < OptionsHeld);
        EXPECT_EQ(R.Notice, Early ? EndsEarly : "") << Cut;

        for (int K = 0; K < 2; ++K) {
            const bool There = NumberHeld(Cut, FirstPointLine[K]);
            ASSERT_EQ(R.Created.size() > std::size_t(K), There) << Cut;
            if (!There) continue;
            const Series& S = *R.Created[std::size_t(K)];
            const Series& W = *Whole.SeriesList()[std::size_t(K)];
            ASSERT_EQ(S.MaxIndex, RowCount[K]) << Cut;
            for (int Row = 1; Row <= RowCount[K]; ++Row)
                for (const int Col : {Series::ColX, Series::ColY}) {
                    const int Line = FirstPointLine[K] + Row - 1;
                    const bool Held = NumberHeld(Cut, Line, Col == Series::ColX ? 0 : 1);
                    EXPECT_EQ(S.Cell(Col, Row), Held ? W.Cell(Col, Row) : "")
                        << Cut << " series " << K << " row " << Row << " col " << Col;
                }
            EXPECT_EQ(S.Look.LeftAxis, NumberHeld(Cut, SeriesLine[K]) ? W.Look.LeftAxis : true)
                << Cut;
            EXPECT_EQ(S.Look.Style, NumberHeld(Cut, StyleOf[K]) ? W.Look.Style : StyleLine) << Cut;
            EXPECT_EQ(S.Look.Title, TextHeld(Cut, TitleLine[K]) ? W.Look.Title : "") << Cut;
        }
        const TGraphSettings& G = Doc.GraphSettings;
        EXPECT_EQ(G.MaxX, NumberHeld(Cut, MaxXLine) ? Extended(10) : Extended(0)) << Cut;
        EXPECT_EQ(G.TitTop1, TextHeld(Cut, TitTop1Line) ? "Main title" : "") << Cut;
        EXPECT_EQ(G.TitYL, TextHeld(Cut, TitYLLine) ? "Left Y" : "") << Cut;
        const std::size_t TitYRStart = Start[TitYRLine];
        EXPECT_EQ(G.TitYR, Cut > TitYRStart
                               ? Text.substr(TitYRStart, std::min<std::size_t>(Cut - TitYRStart, 7))
                               : "")
            << Cut;
        EXPECT_EQ(G.ShowEquations, Cut >= OptionsHeld) << Cut;
        EXPECT_EQ(Doc.SeriesList().size() == 2 && Doc.SeriesList()[1]->Look.ShowBands,
                  Cut >= OptionsHeld)
            << Cut;
    }
}

// A file of some megabytes is read in turns of pieces on several threads:
// cut in the second turn or in the first, inside a field or between lines,
// it keeps every row before the cut, the fields of the cut line it holds
// whole, and leaves the rest of its rows empty.
TEST_F(GraphFileCutTest, ABigFileCutInsideItsPointLinesKeepsTheRowsBeforeTheCut) {
    constexpr int Rows = 300000;
    std::string Text = "1\r\n" + std::to_string(Rows) + "\r\n4\r\n";
    const std::size_t FirstPoint = Text.size();
    for (int R = 1; R <= Rows; ++R)
        Text += FormatRealField(R) + " " + FormatRealField(Extended(R) / 4) + "\r\n";
    const std::size_t Line = (Text.size() - FirstPoint) / Rows;
    Text += "0\r\n";
    ASSERT_GT(Text.size(), std::size_t(12) << 20);

    struct Case {
        const char* Where;
        int Row;            // the line the cut lies in
        std::size_t InLine; // bytes of it the file keeps
        bool XKept;
    };
    const Case Cases[] = {
        {"inside the X of a line of the second turn", 250001, 9, false},
        {"after the X and its blank", 250001, 24, true},
        {"inside the Y", 250001, 30, true},
        {"before the CR of a line", 250001, Line - 2, true},
        {"between two lines", 250001, 0, false},
        {"inside the X of a line of the first turn", 1201, 3, false},
        {"inside the Y of the last line", Rows, Line - 5, true},
    };
    for (const Case& C : Cases) {
        const std::size_t Cut = FirstPoint + Line * std::size_t(C.Row - 1) + C.InLine;
        const std::string_view Prefix = std::string_view(Text).substr(0, Cut);
        Put(Path("big.gra"), Prefix);
        for (const bool FromFile : {false, true}) {
            TDocument Doc;
            const GraphReadResult R =
                FromFile ? ReadGraphFile(Doc, Path("big.gra")) : ReadGraphText(Doc, Prefix);
            ASSERT_TRUE(R.Ok) << C.Where << ": " << R.Message;
            EXPECT_EQ(R.Notice,
                      "The file " + Doc.GraphFileName + " ends early: some values are missing.")
                << C.Where;
            ASSERT_EQ(R.Created.size(), 1u);
            const Series& S = *R.Created[0];
            ASSERT_EQ(S.MaxIndex, Rows);
            const KindColumn& X = S.ColumnKinds(Series::ColX);
            const KindColumn& Y = S.ColumnKinds(Series::ColY);
            const auto Numbers = [](const KindColumn& K) {
                return std::count(K.begin(), K.begin() + Rows, CellKind::Number);
            };
            EXPECT_EQ(Numbers(X), C.Row - 1 + (C.XKept ? 1 : 0)) << C.Where << FromFile;
            EXPECT_EQ(Numbers(Y), C.Row - 1) << C.Where << FromFile;
            if (C.Row > 1) {
                EXPECT_EQ(S.Cell(Series::ColX, C.Row - 1), std::to_string(C.Row - 1)) << C.Where;
                EXPECT_EQ(S.ColumnValues(Series::ColY)[std::size_t(C.Row - 2)],
                          Extended(C.Row - 1) / 4);
            }
            EXPECT_EQ(S.Cell(Series::ColX, C.Row), C.XKept ? std::to_string(C.Row) : "");
            EXPECT_EQ(S.Cell(Series::ColY, C.Row), "") << C.Where;
            EXPECT_EQ(S.Cell(Series::ColX, Rows), C.Row == Rows ? std::to_string(Rows) : "");
        }
    }
}

} // namespace
} // namespace tessel
