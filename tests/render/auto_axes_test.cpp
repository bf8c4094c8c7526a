#include "render/auto_axes.h"
#include "render_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessel::test {
namespace {

using Texts = std::vector<std::string>;

class AutoAxesTest : public RenderTest {
protected:
    // The scale numbers drawn: X numbers are centred, left Y numbers stand
    // right-aligned and right Y numbers left-aligned (no titles here).
    Texts Drawn(TextAlign Align) const {
        Texts Found;
        for (const CanvasOp& Op : Surface.OfKind(OpKind::Text))
            if (Op.Align == Align) Found.push_back(Op.Text);
        return Found;
    }
    void Auto() { AutoAxes(List(), Doc().GraphSettings); }
};

// A range on each axis and the numbers the chart then shows: every one a
// multiple of a step of 1, 2, 2.5 or 5 x 10^n, at most ten steps, within
// the digit budgets of the axes; a redraw keeps the settings as they are.
TEST_F(AutoAxesTest, RangesGiveRoundNumbers) {
    struct Case {
        const char* Name;
        std::vector<std::pair<std::string, std::string>> Points;
        Texts X, Y;
    };
    const std::vector<Case> Cases = {
        {"units",
         {{"0", "-3"}, {"9", "12"}},
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
         {"-4", "-2", "0", "2", "4", "6", "8", "10", "12"}},
        {"hundredths and halves",
         {{"0.013", "0"}, {"0.087", "22"}},
         {"0.01", "0.02", "0.03", "0.04", "0.05", "0.06", "0.07", "0.08", "0.09"},
         {"0.0", "2.5", "5.0", "7.5", "10.0", "12.5", "15.0", "17.5", "20.0", "22.5"}},
        {"one value",
         {{"5", "5"}, {"5", "5"}},
         {"4.5", "4.6", "4.7", "4.8", "4.9", "5.0", "5.1", "5.2", "5.3", "5.4", "5.5"},
         {"4.5", "4.6", "4.7", "4.8", "4.9", "5.0", "5.1", "5.2", "5.3", "5.4", "5.5"}},
        {"zero only",
         {{"0", "0"}, {"1", "0"}},
         {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"},
         {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"}},
        // Ten steps of 0.1 would cost 9 characters each along X: the 80 of
        // the row allow five.
        {"long numbers",
         {{"1000000.05", "-1E12"}, {"1000000.95", "3.2E12"}},
         {"1000000.0", "1000000.2", "1000000.4", "1000000.6", "1000000.8", "1000001.0"},
         {"-1.0E+12", "-5.0E+11", " 0.0", " 5.0E+11", " 1.0E+12", " 1.5E+12", " 2.0E+12",
          " 2.5E+12", " 3.0E+12", " 3.5E+12"}},
        {"thousands",
         {{"0", "0.00011"}, {"123456", "0.00093"}},
         {"0", "20000", "40000", "60000", "80000", "100000", "120000", "140000"},
         {"0.0001", "0.0002", "0.0003", "0.0004", "0.0005", "0.0006", "0.0007", "0.0008", "0.0009",
          "0.0010"}},
        // A spread far below the values' size: two significant digits of
        // exponent notation are all the axis shows.
        {"large offset",
         {{"0", "5E11"}, {"1", "5.3E11"}},
         {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"},
         {" 5.0E+11", " 5.1E+11", " 5.2E+11", " 5.3E+11"}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        NewTestDocument();
        AddSeries(C.Points);
        Auto();
        const TGraphSettings Chosen = Doc().GraphSettings;
        EXPECT_FALSE(Chosen.MultiScaleX || Chosen.MultiScaleYL);
        DrawScreen();
        EXPECT_EQ(Drawn(TextAlign::Center), C.X);
        EXPECT_EQ(Drawn(TextAlign::Right), C.Y);
        EXPECT_EQ(Doc().GraphSettings, Chosen);
        CloseAllSeries();
    }
}

// A major line at every number and minor lines at round values between,
// finer while the grid stays at 25 cells or fewer.
TEST_F(AutoAxesTest, GridDivisionsFollowTheStep) {
    struct Case {
        Extended Lo, Hi;
        std::int32_t Major, Minor, Decimals;
    };
    for (const Case& C : std::vector<Case>{{0, 9, 9, 2, 0},     // halves of 1
                                           {0, 22, 9, 1, 1},    // 2.5: fifths are too many
                                           {0, 10.5L, 6, 4, 0}, // quarters of 2
                                           {0, 3.7L, 8, 2, 1},  // halves of 0.5
                                           {-0.9L, 0, 9, 2, 1}}) {
        const std::optional<LinearAxisChoice> A = ChooseLinearAxis(C.Lo, C.Hi, NumberRow::Y);
        ASSERT_TRUE(A);
        EXPECT_EQ(A->Ticks, C.Major) << double(C.Hi);
        EXPECT_EQ(A->Major, C.Major) << double(C.Hi);
        EXPECT_EQ(A->Minor, C.Minor) << double(C.Hi);
        EXPECT_EQ(A->Decimals, C.Decimals) << double(C.Hi);
    }
    AddSeries({{"0", "0"}, {"10.5", "22"}});
    Auto();
    const TGraphSettings& G = Doc().GraphSettings;
    EXPECT_EQ(G.MaxX, 12);
    EXPECT_EQ(G.XMajor, 6);
    EXPECT_EQ(G.XMinor, 4);
    EXPECT_EQ(G.XTicks, 6);
    EXPECT_EQ(G.YMajor, 9);
    EXPECT_EQ(G.YMinor, 1);
    EXPECT_EQ(G.YLDec, 1);
}

// The right axis takes as many steps as the left, so its numbers stand on
// the left axis' grid lines; with no series on the left it sets the grid.
TEST_F(AutoAxesTest, RightAxisSharesTheLeftGrid) {
    AddSeries({{"0", "0"}, {"9", "9"}});
    AddSeries({{"0", "100"}, {"9", "950"}}, false);
    Auto();
    DrawScreen();
    EXPECT_EQ(Drawn(TextAlign::Left),
              (Texts{"100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"}));
    EXPECT_EQ(Doc().GraphSettings.YRTicks, Doc().GraphSettings.YLTicks);

    NewTestDocument();
    AddSeries({{"0", "-0.5"}, {"1", "0.35"}}, false);
    Doc().GraphSettings.YMajor = 3;
    Auto();
    DrawScreen();
    EXPECT_EQ(Drawn(TextAlign::Left),
              (Texts{"-0.5", "-0.4", "-0.3", "-0.2", "-0.1", "0.0", "0.1", "0.2", "0.3", "0.4"}));
    EXPECT_EQ(Doc().GraphSettings.YMajor, 9);
    EXPECT_TRUE(Doc().GraphSettings.MultiScaleYL);
}

// Bars stand on the bottom of the plot, so their axis starts at 0, and the
// bars at the ends of X keep half a spacing of room; the two Y axes take the
// count of steps that leaves the least of them empty.
TEST_F(AutoAxesTest, BarsStartAtZeroAndKeepRoomAtTheEnds) {
    AddSeries({{"1", "1.6"}, {"6", "19.3"}, {"12", "2"}});
    std::vector<std::pair<std::string, std::string>> Monthly;
    for (int Month = 1; Month <= 12; ++Month)
        Monthly.emplace_back(std::to_string(Month), Month == 6 ? "69" : "33");
    Series& Bars = AddSeries(Monthly, false);
    Bars.Look.Style = StyleBar;
    Auto();
    DrawScreen();
    EXPECT_EQ(Drawn(TextAlign::Center), (Texts{"0", "2", "4", "6", "8", "10", "12", "14"}));
    EXPECT_EQ(Drawn(TextAlign::Right),
              (Texts{"0.0", "2.5", "5.0", "7.5", "10.0", "12.5", "15.0", "17.5", "20.0"}));
    EXPECT_EQ(Drawn(TextAlign::Left), (Texts{"0", "10", "20", "30", "40", "50", "60", "70", "80"}));
}

// Logarithmic axes get whole decades over the positive values; values at or
// below zero are left out.
TEST_F(AutoAxesTest, LogAxesGetWholeDecades) {
    Doc().GraphSettings.LogX = true;
    Doc().GraphSettings.LogY = true;
    AddSeries({{"-1", "0"}, {"3", "1"}, {"2000", "1000"}});
    AddSeries({{"1", "5"}, {"2", "200"}}, false);
    Auto();
    const TGraphSettings Chosen = Doc().GraphSettings;
    // Powers of ten as the redraw makes them, within a hair of the decimal.
    EXPECT_NEAR(double(Chosen.MinX), 1, 1E-12);
    EXPECT_NEAR(double(Chosen.MaxX), 10000, 1E-9);
    EXPECT_NEAR(double(Chosen.MinYL), 1, 1E-12);
    EXPECT_NEAR(double(Chosen.MaxYL), 1000, 1E-9);
    EXPECT_NEAR(double(Chosen.MinYR), 1, 1E-12);
    EXPECT_NEAR(double(Chosen.MaxYR), 1000, 1E-9);
    EXPECT_FALSE(Chosen.MultiScaleX || Chosen.MultiScaleYL || Chosen.MultiScaleYR);
    DrawScreen();
    EXPECT_EQ(Drawn(TextAlign::Center), (Texts{"1", "1E+ 1", "1E+ 2", "1E+ 3", "1E+ 4"}));
    EXPECT_EQ(Drawn(TextAlign::Right), (Texts{"1", "1E+1", "1E+2", "1E+3"}));
    EXPECT_EQ(Drawn(TextAlign::Left), (Texts{"1", "1E+ 1", "1E+ 2", "1E+ 3"}));
    EXPECT_EQ(Doc().GraphSettings, Chosen);

    const LogAxisChoice Within = ChooseLogAxis(0.02L, 0.05L);
    EXPECT_NEAR(double(Within.Min), 0.01, 1E-15);
    EXPECT_NEAR(double(Within.Max), 0.1, 1E-15);
    const LogAxisChoice Decade = ChooseLogAxis(100, 100);
    EXPECT_NEAR(double(Decade.Min), 100, 1E-10);
    EXPECT_NEAR(double(Decade.Max), 1000, 1E-9);
}

// Bounds that stay as they are (a zoom): a round step that divides them
// sets the count of numbers and the grid; otherwise the axis keeps its
// count and takes the fewest decimals that make every number differ, with
// fewer numbers only where no decimals can.
TEST_F(AutoAxesTest, FixedBoundsGetDistinctShortNumbers) {
    struct Case {
        const char* Name;
        NumberRow Row;
        Extended Min, Max;
        std::int32_t Ticks;
        bool Round;
        Texts Want;
    };
    const std::vector<Case> Cases = {
        {"quarters divide it",
         NumberRow::X,
         3,
         4.5L,
         10,
         true,
         {"3.00", "3.25", "3.50", "3.75", "4.00", "4.25", "4.50"}},
        // Thirteen numbers now: eleven steps of 1 are round enough.
        {"units beyond ten steps",
         NumberRow::X,
         1,
         12,
         13,
         true,
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
        {"halves of five across zero",
         NumberRow::Y,
         -2.5L,
         7.5L,
         3,
         true,
         {"-2.5", "0.0", "2.5", "5.0", "7.5"}},
        {"tenths, count kept",
         NumberRow::X,
         3.1L,
         4.3L,
         6,
         false,
         {"3.1", "3.3", "3.5", "3.7", "3.9", "4.1", "4.3"}},
        {"tenths on Y", NumberRow::Y, 0.123L, 0.456L, 3, false, {"0.1", "0.2", "0.3", "0.5"}},
        // Nine or ten numbers of nine characters overrun the row's 80.
        {"row budget",
         NumberRow::X,
         1000000.04L,
         1000000.94L,
         10,
         false,
         {"1000000.0", "1000000.2", "1000000.3", "1000000.4", "1000000.5", "1000000.6", "1000000.7",
          "1000000.8", "1000000.9"}},
        // Two digits of exponent notation tell four numbers apart.
        {"exponents",
         NumberRow::Y,
         5.02E11L,
         5.3E11L,
         10,
         false,
         {" 5.0E+11", " 5.1E+11", " 5.2E+11", " 5.3E+11"}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        NewTestDocument();
        AddSeries({{"0", "0"}, {"1", "1"}});
        TGraphSettings& G = Doc().GraphSettings;
        G.MultiScaleX = G.MultiScaleYL = false;
        const RangeNumbers N = NumbersForRange(C.Min, C.Max, C.Row, C.Ticks);
        EXPECT_EQ(N.Round, C.Round);
        if (C.Row == NumberRow::X) {
            G.MinX = C.Min;
            G.MaxX = C.Max;
            G.XTicks = N.Ticks;
            G.XDec = N.Decimals;
        } else {
            G.MinYL = C.Min;
            G.MaxYL = C.Max;
            G.YLTicks = N.Ticks;
            G.YLDec = N.Decimals;
        }
        DrawScreen();
        EXPECT_EQ(Drawn(C.Row == NumberRow::X ? TextAlign::Center : TextAlign::Right), C.Want);
    }
    // The grid of a round step, as Auto Axes would give it.
    const RangeNumbers Quarters = NumbersForRange(3, 4.5L, NumberRow::X, 10);
    EXPECT_EQ(Quarters.Major, 6);
    EXPECT_EQ(Quarters.Minor, 1);
}

// Axes no series uses, and a chart without points, keep their settings.
TEST_F(AutoAxesTest, AxesWithoutDataStayAsTheyWere) {
    AddSeries({{"1", ""}, {"", "2"}});
    const TGraphSettings Before = Doc().GraphSettings;
    Auto();
    EXPECT_EQ(Doc().GraphSettings, Before);
    AddSeries({{"0", "0"}, {"9", "9"}});
    Auto();
    EXPECT_FALSE(Doc().GraphSettings.MultiScaleYL);
    EXPECT_TRUE(Doc().GraphSettings.MultiScaleYR);
    EXPECT_EQ(Doc().GraphSettings.MaxYR, Before.MaxYR);
}

TEST_F(AutoAxesTest, RangesBeyondTheNumbersAreLeftAlone) {
    EXPECT_FALSE(ChooseLinearAxis(-1E4932L, 1E4932L, NumberRow::Y));
    const std::optional<LinearAxisChoice> Huge = ChooseLinearAxis(1E4000L, 3E4000L, NumberRow::Y);
    ASSERT_TRUE(Huge);
    // Bounds within a hair of the data count as enclosing it.
    EXPECT_LE(Huge->Min, 1E4000L * (1 + 1E-15L));
    EXPECT_GE(Huge->Max, 3E4000L * (1 - 1E-15L));
    EXPECT_GE(Huge->Ticks, 4);
}

} // namespace
} // namespace tessel::test
