/*
 * Checks the searches that turn the points of a list of series into the X, left Y and right Y
 * bounds of the graph settings. A test adds series built from rows of cell text, runs one or more
 * searches over the list, and compares the bounds as a six-value vector. Where it matters which
 * bounds a search writes, odd values are put in the settings first. The series list and the
 * document's settings are the shared state, so bounds left by one search are still there at the
 * next.
 */
#include "core/graph_settings.h"
#include "core/number_parser.h"
#include "core/range_find.h"
#include "test_support.h"

#include <memory>
#include <vector>

namespace tessel {
namespace {

using test::MakeSeries;

// Owned keeps the series alive while List holds plain pointers to them for the searches, so the
// two must grow and be cleared together.
class RangeFindTest : public test::CoreTest {
protected:
    // Series in series-number order, as the main window keeps them.
    Series& Add(const std::vector<test::Row>& Cells, bool LeftAxis = true) {
        Owned.push_back(MakeSeries(10, Cells));
        Owned.back()->Look.LeftAxis = LeftAxis;
        List.push_back(Owned.back().get());
        return *Owned.back();
    }
    // Values no search gives, to see which bounds a search writes.
    static void Scribble() {
        // All six values differ and each maximum lies below its minimum, so a bound left alone, or
        // written into the wrong field, shows up.
        TGraphSettings& G = Doc().GraphSettings;
        G.MaxX = 901, G.MinX = 902, G.MaxYL = 903, G.MinYL = 904, G.MaxYR = 905, G.MinYR = 906;
    }
    // The maximum comes before the minimum in each pair: X, then left Y, then right Y. The
    // expected vectors follow this order.
    static std::vector<Extended> Bounds() {
        const TGraphSettings& G = Doc().GraphSettings;
        return {G.MaxX, G.MinX, G.MaxYL, G.MinYL, G.MaxYR, G.MinYR};
    }
    std::vector<SeriesHandle> Owned;
    std::vector<Series*> List;
};

TEST_F(RangeFindTest, WithoutSeriesEveryBoundIsZero) {
    Scribble();
    FindRangeX(List, Doc().GraphSettings);
    EXPECT_EQ(Bounds(), (std::vector<Extended>{0, 0, 903, 904, 905, 906}));
    FindAllRanges(List, Doc().GraphSettings);
    EXPECT_EQ(Bounds(), (std::vector<Extended>(6, 0)));
}

// X takes in both axes: 12 comes from the right-axis series and -3 from the first left one. The Y
// searches keep to their own side. Scribbling again before each search stops the last one's
// results from passing for new ones.
TEST_F(RangeFindTest, EachButtonWritesOnlyItsAxis) {
    Add({{"4", "-7"}, {"-3", "2"}});
    Add({{"12", "100"}, {"1", "50"}}, false);
    Add({{"0", "5"}, {"2", "9"}});

    Scribble();
    FindRangeX(List, Doc().GraphSettings);
    EXPECT_EQ(Bounds(), (std::vector<Extended>{12, -3, 903, 904, 905, 906}));
    Scribble();
    FindRangeYL(List, Doc().GraphSettings);
    EXPECT_EQ(Bounds(), (std::vector<Extended>{901, 902, 9, -7, 905, 906}));
    Scribble();
    FindRangeYR(List, Doc().GraphSettings);
    EXPECT_EQ(Bounds(), (std::vector<Extended>{901, 902, 903, 904, 100, 50}));
    Scribble();
    FindAllRanges(List, Doc().GraphSettings);
    EXPECT_EQ(Bounds(), (std::vector<Extended>{12, -3, 9, -7, 100, 50}));
}

// The copy is taken after scribbling, so its zeros for the right axis were written by the search
// and not left over.
TEST_F(RangeFindTest, OnlyTheSettingsGivenAreWritten) {
    Add({{"4", "-7"}, {"-3", "2"}});
    Scribble();
    TGraphSettings Copy = Doc().GraphSettings;
    FindAllRanges(List, Copy);
    EXPECT_EQ((std::vector<Extended>{Copy.MaxX, Copy.MinX, Copy.MaxYL, Copy.MinYL, Copy.MaxYR,
                                     Copy.MinYR}),
              (std::vector<Extended>{4, -3, 2, -7, 0, 0}));
    EXPECT_EQ(Bounds(), (std::vector<Extended>{901, 902, 903, 904, 905, 906}));
}

// The X bounds still come from the right-axis series, 1 to 4, while the left pair falls to zero.
TEST_F(RangeFindTest, AnAxisWithoutSeriesGetsZeros) {
    Add({{"1", "5"}, {"2", "6"}}, false);
    Add({{"3", "-5"}, {"4", "8"}}, false);
    Scribble();
    FindRangeYL(List, Doc().GraphSettings);
    EXPECT_EQ(Doc().GraphSettings.MaxYL, 0);
    EXPECT_EQ(Doc().GraphSettings.MinYL, 0);
    FindAllRanges(List, Doc().GraphSettings);
    EXPECT_EQ(Bounds(), (std::vector<Extended>{4, 1, 0, 0, 8, -5}));
}

// Bits are compared, not printed values, so a loss of precision on the way to the bounds would
// fail. The expected numbers are parsed from the same text as the cells.
TEST_F(RangeFindTest, RawValuesAndFlagsUntouched) {
    Add({{"0.1", "-0.333333333333333333"}, {"123456.789012345678", "2e-300"}});
    Doc().GraphSettings.MultiScaleX = false;
    Doc().GraphSettings.MultiScaleYR = false;
    FindAllRanges(List, Doc().GraphSettings);
    Extended Expected = 0;
    ASSERT_TRUE(ParseNumber("123456.789012345678", Expected));
    EXPECT_EQ(test::Bits(Doc().GraphSettings.MaxX), test::Bits(Expected));
    ASSERT_TRUE(ParseNumber("0.1", Expected));
    EXPECT_EQ(test::Bits(Doc().GraphSettings.MinX), test::Bits(Expected));
    ASSERT_TRUE(ParseNumber("-0.333333333333333333", Expected));
    EXPECT_EQ(test::Bits(Doc().GraphSettings.MinYL), test::Bits(Expected));
    EXPECT_FALSE(Doc().GraphSettings.MultiScaleX);
    EXPECT_TRUE(Doc().GraphSettings.MultiScaleYL);
    EXPECT_FALSE(Doc().GraphSettings.MultiScaleYR);
}

// The row without an X is not counted, and the points 9 and 2 end up in rising order although this
// right-axis series gives the left search nothing.
TEST_F(RangeFindTest, EverySeriesIsSortedEvenWhenNotCompared) {
    Series& Right = Add({{"9", "1"}, {"", "4"}, {"2", "3"}}, false);
    FindRangeYL(List, Doc().GraphSettings);
    ASSERT_EQ(Right.ValidCount, 2);
    EXPECT_EQ(Right.Points[0].X, 2);
    EXPECT_EQ(Right.Points[1].X, 9);
    EXPECT_EQ(Right.XMin, 2);
    EXPECT_EQ(Doc().GraphSettings.MaxYL, 0);
}

// A zero taken from the empty series would pull the X minimum from 5 to 0, and the lone -9 would
// lower the Y minimum.
TEST_F(RangeFindTest, SeriesWithoutPointsTakeNoPart) {
    Add({{"5", "20"}, {"12", "30"}});
    Add({});                      // a new, empty window: its extremes are 0
    Add({{"7", ""}, {"", "-9"}}); // rows without a complete point
    FindAllRanges(List, Doc().GraphSettings);
    EXPECT_EQ(Bounds(), (std::vector<Extended>{12, 5, 30, 20, 0, 0}));
}

TEST_F(RangeFindTest, StaleExtremesOfDeletedPointsAreNotUsed) {
    Add({{"5", "20"}, {"12", "30"}});
    Series& Shrunk = Add({{"1000", "-500"}, {"2000", "900"}, {"6", "25"}});
    FindAllRanges(List, Doc().GraphSettings);
    EXPECT_EQ(Bounds(), (std::vector<Extended>{2000, 5, 900, -500, 0, 0}));

    // Two of its points deleted: the one left counts, the old extremes do not.
    Shrunk.SetCell(Series::ColX, 1, "");
    // Rows count from 1, so what remains is (6, 25). It lies inside the first series' ranges,
    // which therefore decide all the bounds.
    Shrunk.SetCell(Series::ColY, 2, "");
    FindAllRanges(List, Doc().GraphSettings);
    EXPECT_EQ(Bounds(), (std::vector<Extended>{12, 5, 30, 20, 0, 0}));

    // The remaining row becomes (3, -1) and lowers both minimums. The right pair keeps the zeros
    // of the search before.
    Shrunk.SetCell(Series::ColX, 3, "3");
    Shrunk.SetCell(Series::ColY, 3, "-1");
    FindRangeX(List, Doc().GraphSettings);
    FindRangeYL(List, Doc().GraphSettings);
    EXPECT_EQ(Bounds(), (std::vector<Extended>{12, 3, 30, -1, 0, 0}));
}

TEST_F(RangeFindTest, LogarithmicAxesUseTheSmallestPositiveValue) {
    Doc().GraphSettings.LogX = true;
    Doc().GraphSettings.LogY = true;
    Add({{"-2", "-1"}, {"0", "0.5"}, {"3", "4"}, {"8", "0"}});
    Add({{"-5", "-3"}, {"-1", "0"}}, false); // nothing positive
    FindAllRanges(List, Doc().GraphSettings);
    // The X minimum of the second series is its last X, the Y minimum 0.1.
    EXPECT_EQ(Doc().GraphSettings.MaxX, 8);
    // The first series offers 3, its smallest positive X, and the second offers -1, so the smaller
    // wins.
    EXPECT_EQ(Doc().GraphSettings.MinX, -1);
    EXPECT_EQ(Doc().GraphSettings.MaxYL, 4);
    EXPECT_EQ(Doc().GraphSettings.MinYL, 0.5L);
    EXPECT_EQ(Doc().GraphSettings.MaxYR, 0);
    EXPECT_EQ(Doc().GraphSettings.MinYR, 0.1L);
}

struct SinglePointCase {
    const char* X;
    const char* Y;
    // Switches both axes to logarithmic, not Y alone.
    bool LogY;
    Extended MinY, MaxY;
};

TEST_F(RangeFindTest, ASinglePointIsItsOwnRange) {
    const SinglePointCase Cases[] = {
        {"4", "-6", false, -6, -6},
        {"4", "6", true, 6, 6},
        {"-4", "-6", true, 0.1L, -6},
        {"-4", "0", true, 0.1L, 0},
    };
    for (const SinglePointCase& C : Cases) {
        // List must be emptied along with Owned, or it would keep pointers to series already
        // released.
        Owned.clear();
        List.clear();
        Doc().GraphSettings.LogX = C.LogY;
        Doc().GraphSettings.LogY = C.LogY;
        Add({{C.X, C.Y}});
        FindAllRanges(List, Doc().GraphSettings);
        Extended X = 0;
        ASSERT_TRUE(ParseNumber(C.X, X));
        EXPECT_EQ(Bounds(), (std::vector<Extended>{X, X, C.MaxY, C.MinY, 0, 0}))
            << C.X << " " << C.Y << (C.LogY ? " log" : "");
    }
}

} // namespace
} // namespace tessel
