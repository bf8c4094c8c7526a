#include "core/data_file.h"
#include "core/token_reader.h"
#include "test_support.h"

namespace tessel {
namespace {

using DataFileTest = test::CoreTest;
using Grid = std::vector<std::vector<std::string>>;

// Reads Text into Columns new series, as Open does.
std::vector<std::unique_ptr<Series>> Read(std::string_view Text, int Columns) {
    const DataFileShape Shape = CountDataText(Text);
    NewSeriesMaxIndex = Shape.Lines;
    std::vector<std::unique_ptr<Series>> Owned;
    std::vector<Series*> Targets;
    for (int I = 0; I < Columns; ++I) {
        Owned.push_back(std::make_unique<Series>());
        Targets.push_back(Owned.back().get());
    }
    ReadDataText(Targets, Text, Shape.Lines);
    for (auto& S : Owned)
        S->DataToGrid();
    return Owned;
}

Grid XY(const Series& S) {
    Grid Rows;
    for (int R = 1; R <= S.MaxIndex; ++R)
        Rows.push_back({S.Cell(1, R), S.Cell(2, R)});
    return Rows;
}

TEST(DataFileCount, LinesAndWidestLine) {
    struct Case {
        std::string_view Text;
        int Lines, Tokens;
    };
    const Case Cases[] = {
        {"", 0, 0},
        {"1 2\r\n", 1, 2},
        {"1 2", 1, 2},                  // a last line without line end
        {"1 2\r\n\r\n3 4 5\r\n", 3, 3}, // blank lines count
        {"X Y\r\n1 2\r\n", 2, 2},       // tokens that are not numbers count
        {"1\t2\x01"
         "3\r\n",
         1, 3}, // every code up to 32 separates
        {"1 2\r\n\x1a"
         "3 4 5 6\r\n",
         1, 2},                 // code 26 ends the file
        {"1 2\n3 4 5\n", 2, 3}, // Unix line ends
        {"1 2\r3 4\r", 2, 2},   // lone carriage returns
        {"1 2\r\n   ", 2, 2},
    };
    for (const Case& C : Cases) {
        const DataFileShape Shape = CountDataText(C.Text);
        EXPECT_EQ(Shape.Lines, C.Lines) << C.Text;
        EXPECT_EQ(Shape.MaxTokens, C.Tokens) << C.Text;
    }
    // A run of more than 64 characters reads as more than one token.
    EXPECT_EQ(CountDataText(std::string(65, '7') + " 1\r\n").MaxTokens, 3);
}

TEST_F(DataFileTest, ShortLinesLeaveLaterTargetsEmpty) {
    auto S = Read("1 10 100\r\n2 20\r\n3\r\n", 2);
    EXPECT_EQ(XY(*S[0]), (Grid{{"1", "10"}, {"2", "20"}, {"", ""}}));
    EXPECT_EQ(XY(*S[1]), (Grid{{"1", "100"}, {"", ""}, {"", ""}}));
}

TEST_F(DataFileTest, TokensThatAreNotNumbersAreEmptyValues) {
    auto S = Read("1 abc 5\r\n", 2);
    EXPECT_EQ(XY(*S[0]), (Grid{{"1", ""}}));
    EXPECT_EQ(XY(*S[1]), (Grid{{"1", "5"}}));
    auto Header = Read("X Y\r\n1 2\r\n", 1);
    EXPECT_EQ(XY(*Header[0]), (Grid{{"", ""}, {"1", "2"}}));
}

TEST_F(DataFileTest, BlankLinesLeaveTheLastRowsEmpty) {
    auto S = Read("1 2\r\n\r\n3 4\r\n", 1);
    EXPECT_EQ(XY(*S[0]), (Grid{{"1", "2"}, {"3", "4"}, {"", ""}}));
}

TEST_F(DataFileTest, EmptyValueMarkersAndThreshold) {
    auto S = Read(" 1.00000000000000E+4932  2.00000000000000E+0003\r\n"
                  " 5.00000000000000E+0000  1.00000000000000E+4932\r\n"
                  "1 9.999999999999999999E4930\r\n"
                  "2 9.99999999999999999E4930\r\n",
                  1);
    EXPECT_EQ(XY(*S[0]), (Grid{{"", "2000"}, {"5", ""}, {"1", ""}, {"2", "1.00000E+4931"}}));
}

TEST_F(DataFileTest, WrittenFieldsReadBackToFifteenDigits) {
    auto S = Read(" 1.50000000000000E+0000 -1.00000000000000E-0003\r\n"
                  " 3.33333333333333E-0001  6.66666666666667E-0001\r\n",
                  1);
    S[0]->GridToData();
    EXPECT_EQ(XY(*S[0]), (Grid{{"1.5", "-.001"}, {".333333333333", ".666666666667"}}));
}

TEST_F(DataFileTest, NullTargetsSkipTheirColumn) {
    NewSeriesMaxIndex = 2;
    Series Third;
    Series* Targets[] = {nullptr, nullptr, &Third};
    ReadDataText(Targets, "1 2 3 4\r\n5 6 7\r\n", 2);
    Third.DataToGrid();
    EXPECT_EQ(XY(Third), (Grid{{"1", "4"}, {"", ""}}));
}

TEST(TokenReader, LinesAndTokens) {
    TokenReader R("  12  ab\r\nline two \r\n\x1a tail");
    EXPECT_EQ(R.NextToken(), "12");
    EXPECT_TRUE(R.SeekFurtherValue());
    EXPECT_EQ(R.TokenHere(), "ab");
    EXPECT_FALSE(R.SeekFurtherValue());
    R.SkipLine();
    EXPECT_EQ(R.ReadLine(), "line two ");
    EXPECT_TRUE(R.AtEnd());
    EXPECT_EQ(R.NextToken(), "");
    EXPECT_EQ(R.ReadLine(), "");
}

} // namespace
} // namespace tessel
