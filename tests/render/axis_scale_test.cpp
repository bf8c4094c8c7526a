/*
 * Checks how the axis ranges in the graph settings become the base and span used for drawing.
 * ResolveScales may write to the settings it is given: a logarithmic axis is widened to whole
 * decades, its new ends are stored, and its multi-scale flag is cleared. It asks the range finders
 * for the data's range only when a logarithmic axis has no usable range of its own. Because the
 * stored ends are the input of the next redraw, the decades must come out the same when resolved
 * again.
 */
#include "core/number_parser.h"
#include "core/numeric.h"
#include "render/axis_scale.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace tessel::test {
namespace {

// A relative limit, a few rounding steps of double wide, since the comparison is made in double.
constexpr Extended Tolerance = 1E-15L;

void ExpectNear(Extended Actual, Extended Expected) {
    // Dividing first makes one limit serve 0.01 and 100000 alike. Expected must not be zero, so
    // tests for a zero base compare exactly.
    EXPECT_NEAR(double(Actual / Expected), 1.0, double(Tolerance))
        << double(Actual) << " vs " << double(Expected);
}

// Settings with common, logarithmic axes over the given ranges.
TGraphSettings LogSettings(Extended MinX, Extended MaxX) {
    TGraphSettings G;
    G.LogX = G.LogY = true;
    // The flags start out set so that a test can see which axes had theirs cleared.
    G.MultiScaleX = G.MultiScaleYL = G.MultiScaleYR = true;
    G.MinX = MinX;
    G.MaxX = MaxX;
    return G;
}

// Finders that record their calls and give the data range From..To.
struct FakeData {
    // Shared by the three finders, so it shows whether any axis asked for its data.
    int Calls = 0;
    RangeFinders Finders(TGraphSettings& G, Extended From, Extended To) {
        // The finders hold references to G and to this object, so both must outlive them. Their
        // order is X, left Y, right Y.
        return {[&G, this, From, To] {
                    ++Calls;
                    G.MinX = From;
                    G.MaxX = To;
                },
                [&G, this, From, To] {
                    ++Calls;
                    G.MinYL = From;
                    G.MaxYL = To;
                },
                [&G, this, From, To] {
                    ++Calls;
                    G.MinYR = From;
                    G.MaxYR = To;
                }};
    }
};

TEST(LogScaleTest, WidenedToWholeDecades) {
    TGraphSettings G = LogSettings(3, 2000);
    FakeData Data;
    // The two flags say whether the left and the right Y axis carry series. The finders would
    // deliver 0 to 0, so a needless call would also spoil the range.
    const ChartScales S = ResolveScales(G, false, false, Data.Finders(G, 0, 0));
    EXPECT_EQ(Data.Calls, 0);
    EXPECT_EQ(G.MinX, 1);
    ExpectNear(G.MaxX, 10000);
    EXPECT_FALSE(G.MultiScaleX);
    EXPECT_TRUE(S.X.Log);
    EXPECT_EQ(S.X.FirstExponent, 0);
    // 3 lies in the decade from 1, and 2000 in the one ending at 10000, so the exponents run from
    // 0 to 4.
    EXPECT_EQ(S.X.Decades, 4);
    EXPECT_EQ(S.X.Base, 0);
    // Base and Span are natural logarithms, while exponents and decades count powers of ten.
    ExpectNear(S.X.Span, 4 * std::log(10.0L));
    // The Y axes carry no series and stay as they were.
    EXPECT_TRUE(G.MultiScaleYL);
    EXPECT_FALSE(S.YL.Log);
}

TEST(LogScaleTest, WholeDecadesStay) {
    TGraphSettings G = LogSettings(0.01L, 100);
    FakeData Data;
    const ChartScales S = ResolveScales(G, false, false, Data.Finders(G, 0, 0));
    ExpectNear(G.MinX, 0.01L);
    EXPECT_EQ(G.MaxX, 100);
    EXPECT_EQ(S.X.FirstExponent, -2);
    // The exponents -2 and 2 are whole already, so the count is 2 - (-2) = 4 and neither end moves
    // outward.
    EXPECT_EQ(S.X.Decades, 4);
}

TEST(LogScaleTest, NoDataGivesTwoDecadesAroundOne) {
    TGraphSettings G = LogSettings(0, 0);
    FakeData Data;
    const ChartScales S = ResolveScales(G, false, false, Data.Finders(G, 0, 0));
    // Zero has no logarithm, so the data is asked for once. It gives zeros too, and the ends fall
    // back to 0.1 and 10.
    EXPECT_EQ(Data.Calls, 1);
    ExpectNear(G.MinX, 0.1L);
    ExpectNear(G.MaxX, 10);
    EXPECT_EQ(S.X.FirstExponent, -1);
    EXPECT_EQ(S.X.Decades, 2);
}

TEST(LogScaleTest, ReversedRangeIsReplacedByTheData) {
    TGraphSettings G = LogSettings(100, 10);
    FakeData Data;
    const ChartScales S = ResolveScales(G, false, false, Data.Finders(G, 0.5L, 40));
    EXPECT_EQ(Data.Calls, 1);
    ExpectNear(G.MinX, 0.1L);
    ExpectNear(G.MaxX, 100);
    // The data's 0.5 goes down to 0.1 and its 40 up to 100: exponents -1 to 2.
    EXPECT_EQ(S.X.Decades, 3);
}

TEST(LogScaleTest, NegativeDataEndsBecomeTenthAndTen) {
    TGraphSettings G = LogSettings(-5, 0);
    FakeData Data;
    // The data's -3 has no logarithm and is replaced by 0.1, while the upper end comes out at 10.
    ResolveScales(G, false, false, Data.Finders(G, -3, 5));
    ExpectNear(G.MinX, 0.1L);
    ExpectNear(G.MaxX, 10);
}

TEST(LogScaleTest, EqualEndsAfterRepairDrawLinearly) {
    TGraphSettings G = LogSettings(0, 0);
    FakeData Data;
    const ChartScales S = ResolveScales(G, false, false, Data.Finders(G, 5, 5));
    EXPECT_FALSE(S.X.Log);
    // With both ends at 5 there is no range to divide, so the axis is linear: -1 stands for no
    // decades, and Base is the plain value, not its logarithm.
    EXPECT_EQ(S.X.Decades, -1);
    EXPECT_EQ(S.X.Base, 5);
    EXPECT_EQ(S.X.Span, 0);
    EXPECT_TRUE(G.MultiScaleX);
}

TEST(LogScaleTest, MaximumWithinTheToleranceOfItsDecadeGivesNoDecades) {
    TGraphSettings G = LogSettings(1, 1.00000000001L);
    FakeData Data;
    const ChartScales S = ResolveScales(G, false, false, Data.Finders(G, 0, 0));
    EXPECT_TRUE(S.X.Log);
    // The logarithm of the maximum is about 4.3E-12, near enough to 0 to count as whole, so it is
    // not raised to the next decade.
    EXPECT_EQ(S.X.Decades, 0);
    EXPECT_EQ(G.MaxX, 1.00000000001L);
}

TEST(LogScaleTest, RightAxisTakesTheLeftDecadeCount) {
    struct Case {
        Extended MinYR, MaxYR, WantMin, WantMax;
        int First;
    };
    // The right axis keeps the decade its maximum needs and counts down from there by the left
    // axis's three. For 50 to 20000 the top is 1E5 and the start 1E(5 - 3) = 100, so 50 lies below
    // the axis; alone it would need four decades.
    const Case Cases[] = {{5, 200, 1, 1000, 0}, {50, 20000, 100, 100000, 2}};
    for (const Case& C : Cases) {
        TGraphSettings G = LogSettings(1, 10);
        G.MinYL = 1;
        G.MaxYL = 1000;
        G.MinYR = C.MinYR;
        G.MaxYR = C.MaxYR;
        FakeData Data;
        const ChartScales S = ResolveScales(G, true, true, Data.Finders(G, 0, 0));
        EXPECT_EQ(S.YL.Decades, 3);
        EXPECT_EQ(S.YR.Decades, 3);
        EXPECT_EQ(S.YR.FirstExponent, C.First);
        ExpectNear(G.MinYR, C.WantMin);
        ExpectNear(G.MaxYR, C.WantMax);
        EXPECT_FALSE(G.MultiScaleYR);
        EXPECT_FALSE(G.MultiScaleYL);
        ExpectNear(S.YR.Span, 3 * std::log(10.0L));
    }
}

TEST(LogScaleTest, RightAxisAloneCountsItsOwnDecades) {
    TGraphSettings G = LogSettings(1, 10);
    G.MinYR = 0.05L;
    G.MaxYR = 0.5L;
    FakeData Data;
    // Without series on the left there is no count to take over: 0.05 to 0.5 widens to 0.01 to 1,
    // two decades.
    const ChartScales S = ResolveScales(G, false, true, Data.Finders(G, 0, 0));
    EXPECT_FALSE(S.YL.Log);
    EXPECT_EQ(S.YR.FirstExponent, -2);
    EXPECT_EQ(S.YR.Decades, 2);
    ExpectNear(G.MinYR, 0.01L);
    ExpectNear(G.MaxYR, 1);
}

TEST(LogScaleTest, ExtremeRangeGivesManyDecadesWithoutFailing) {
    TGraphSettings G = LogSettings(1E-4900L, 1E4900L);
    FakeData Data;
    const ChartScales S = ResolveScales(G, false, false, Data.Finders(G, 0, 0));
    EXPECT_EQ(S.X.FirstExponent, -4900);
    // Both ends lie far beyond the range of double, so the count depends on extended arithmetic
    // throughout.
    EXPECT_EQ(S.X.Decades, 9800);
}

// The logarithm of a power of ten comes out a hair above or below its
// exponent, depending on the exponent and on whether the power was computed
// or read from a graph file's fifteen digits. Whole decades stay whole
// decades, redraw after redraw, on every axis.
TEST(LogScaleTest, WholeDecadesStayWholeForEveryExponent) {
    int Wrong = 0;
    // The largest end, 1E4925 x 1000 = 1E4928, stays below the extended maximum of about 1.2E4932.
    // The loop stops after a few failures to keep the output short.
    for (int K = -4925; K <= 4925 && Wrong < 5; ++K) {
        char Text[64];
        std::snprintf(Text, sizeof Text, "1E%d", K);
        Extended Read = 0;
        ASSERT_TRUE(ParseNumber(Text, Read)) << Text;
        // The computed and the parsed power may differ in their last bits, so both are tried.
        for (const Extended Power10 : {Power(10, Extended(K)), Read}) {
            TGraphSettings G = LogSettings(Power10, Power10 * 1000);
            G.MinYL = Power10;
            G.MaxYL = Power10 * 100;
            // The right range starts one decade above the left and also spans two, so taking the
            // left count must leave its start at K + 1.
            G.MinYR = Power10 * 10;
            G.MaxYR = Power10 * 1000;
            FakeData Data;
            // The second pass reads the ends the first one stored; an end that crept outward would
            // show as an extra decade.
            for (int Redraw = 1; Redraw <= 2; ++Redraw) {
                const ChartScales S = ResolveScales(G, true, true, Data.Finders(G, 0, 0));
                const bool Right = S.X.FirstExponent == K && S.X.Decades == 3 &&
                                   S.YL.FirstExponent == K && S.YL.Decades == 2 &&
                                   S.YR.FirstExponent == K + 1 && S.YR.Decades == 2;
                if (!Right) {
                    ADD_FAILURE() << "1E" << K << ", redraw " << Redraw << ": X from 1E"
                                  << S.X.FirstExponent << " over " << S.X.Decades
                                  << " decades, left Y from 1E" << S.YL.FirstExponent << " over "
                                  << S.YL.Decades << ", right Y from 1E" << S.YR.FirstExponent
                                  << " over " << S.YR.Decades;
                    ++Wrong;
                }
            }
        }
    }
}

TEST(LinearScaleTest, BaseAndSpan) {
    TGraphSettings G;
    G.MinX = -2;
    G.MaxX = 6;
    G.MinYL = 10;
    G.MaxYL = 10;
    FakeData Data;
    // On a linear axis equal ends are accepted as they are: the span is 0 and no data is looked
    // up.
    const ChartScales S = ResolveScales(G, true, false, Data.Finders(G, 0, 0));
    EXPECT_EQ(S.X.Base, -2);
    EXPECT_EQ(S.X.Span, 8);
    EXPECT_EQ(S.YL.Span, 0);
    EXPECT_EQ(Data.Calls, 0);
}

TEST(SeriesScaleTest, LogarithmicOnlyWithPositiveExtremes) {
    // The natural logarithms of the ends are 0 and 2. A minimum of -1 has none, so the second call
    // gives a plain span of 4 - (-1) = 5 although a logarithm was asked for.
    const AxisScale Log = SeriesScale(1, std::exp(2.0L), true);
    EXPECT_EQ(Log.Base, 0);
    ExpectNear(Log.Span, 2);
    const AxisScale Linear = SeriesScale(-1, 4, true);
    EXPECT_EQ(Linear.Base, -1);
    EXPECT_EQ(Linear.Span, 5);
}

// The argument is already a logarithm. A value just short of a whole number is taken as that
// number, and one just beyond it is not pushed down: 1E-14 below 1 gives 1, but 2E-10 below gives
// 0.
TEST(LogFloorTest, Table) {
    const std::pair<Extended, int> Cases[] = {{2, 2},
                                              {2.5L, 2},
                                              {-2, -2},
                                              {-2.5L, -3},
                                              {-0.3L, -1},
                                              {0, 0},
                                              {-3.00000000000001L, -3},
                                              {-2.99999999999L, -3},
                                              // Whole within the tolerance on either side.
                                              {0.99999999999999L, 1},
                                              {56.999999999999999997L, 57},
                                              {0.9999999998L, 0}};
    for (const auto& [Log, Floor] : Cases)
        EXPECT_EQ(LogFloor(Log), Floor) << double(Log);
}

} // namespace
} // namespace tessel::test
