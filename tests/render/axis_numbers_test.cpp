/*
 * Checks how axis numbers become text and when an axis turns to exponential notation. The text
 * functions are run from tables that compare exact strings, blanks included. The format functions
 * return the notation and also change the decimals, and for X the tick count, that the caller
 * passes in, so those tests copy the inputs first and then compare both the result and the changed
 * copies.
 */
#include "render/axis_numbers.h"

#include <gtest/gtest.h>
#include <string>

namespace tessel::test {
namespace {

// Leading zeros of the exponent go, and an exponent of zero goes together with its E: " 5.0E+0000"
// becomes " 5.0". The sign column in front stays. A text with nothing before the E, and an empty
// one, come back unchanged.
TEST(ShortenExponentTest, Table) {
    const std::pair<const char*, const char*> Cases[] = {{" 1.2E+0003", " 1.2E+3"},
                                                         {"-4.5E-0012", "-4.5E-12"},
                                                         {" 5.0E+0000", " 5.0"},
                                                         {" 7.1E-0123", " 7.1E-123"},
                                                         {" 9.9E+4931", " 9.9E+4931"},
                                                         {"E+00", "E+00"},
                                                         {"", ""}};
    for (const auto& [Text, Short] : Cases)
        EXPECT_EQ(ShortenExponent(Text), Short) << '"' << Text << '"';
}

struct TextCase {
    Extended Value;
    int Decimals;
    // When set, the rows show one decimal although they pass 2, and a number without a minus
    // starts with a space in its place. Rounding can carry into the exponent: 9.96 becomes 10.0
    // and so " 1.0E+1".
    bool ExponentMode;
    const char* Text;
};

TEST(LinearNumberTextTest, Table) {
    const TextCase Cases[] = {
        {2.5L, 2, false, "2.50"},
        {-0.75L, 2, false, "-0.75"},
        {1200, 0, false, "1200"},
        {123456, 1, false, "123456.0"},
        {12345.6L, 1, false, "12345.6"},
        {0.000015L, 2, false, "0.00"},
        {0.125L, 2, false, "0.13"}, // a true half rounds away from zero
        {-0.125L, 2, false, "-0.13"},
        {99.96L, 1, false, "100.0"},
        {-1E-20L, 2, false, "0.00"}, // no minus on a text of zeros
        {7, -3, false, "7"},         // a damaged decimal count writes none
        {1200, 2, true, " 1.2E+3"},
        {-0.000045L, 2, true, "-4.5E-5"},
        {5E9L, 2, true, " 5.0E+9"},
        {1E12L, 2, true, " 1.0E+12"},
        {0, 2, true, " 0.0"},
        {1.25L, 2, true, " 1.3"},
        {9.96L, 2, true, " 1.0E+1"},
        {-1E4900L, 2, true, "-1.0E+4900"},
    };
    // 1E4900 lies beyond double, so a failure of that row prints infinity; the comparison itself
    // uses the full value.
    for (const TextCase& C : Cases)
        EXPECT_EQ(LinearNumberText(C.Value, C.Decimals, C.ExponentMode), C.Text)
            << double(C.Value) << " " << C.Decimals;
}

TEST(LinearNumberTextTest, ValuesOutsideTheTypeHaveNoText) {
    const Extended Inf = std::numeric_limits<Extended>::infinity();
    EXPECT_EQ(LinearNumberText(Inf, 2, false), std::nullopt);
    EXPECT_EQ(LinearNumberText(-Inf, 2, true), std::nullopt);
    // Infinity minus infinity is NaN, which gets no text either.
    EXPECT_EQ(LinearNumberText(Inf - Inf, 2, true), std::nullopt);
}

TEST(LinearNumberTextTest, ExponentFieldBeforeShortening) {
    EXPECT_EQ(ExponentNumberText(1200), " 1.2E+0003");
    EXPECT_EQ(ExponentNumberText(-4.5E-12L), "-4.5E-0012");
}

TEST(LogNumberTextTest, ExponentialForms) {
    const std::tuple<int, const char*, const char*> Cases[] = {
        {-3, "1E -3", "1E-3"}, {2, "1E+ 2", "1E+2"}, {0, "1", "1"}, {1, "1E+ 1", "1E+1"}};
    // Power is the exponent of ten. The X and right texts keep a blank inside the exponent, the
    // left text drops it, and power 0 is a plain 1 on both.
    for (const auto& [Power, XOrRight, Left] : Cases) {
        EXPECT_EQ(LogNumberText(Power, true, LogNumberSide::XOrRight), XOrRight);
        EXPECT_EQ(LogNumberText(Power, true, LogNumberSide::Left), Left);
    }
}

TEST(LogNumberTextTest, DecimalFormsAreCellTexts) {
    const std::pair<int, const char*> Cases[] = {
        {-3, ".001"}, {0, "1"}, {2, "100"}, {-9, "1.00000E-0009"}};
    // The side makes no difference in decimal form. A fraction has no zero before its point, and
    // power -9 gives an exponential text with five decimals instead.
    for (const auto& [Power, Text] : Cases) {
        EXPECT_EQ(LogNumberText(Power, false, LogNumberSide::XOrRight), Text);
        EXPECT_EQ(LogNumberText(Power, false, LogNumberSide::Left), Text);
    }
}

struct XRuleCase {
    // Becomes the suffix of the test's name, so it must be unique within the suite and hold no
    // spaces.
    const char* Name;
    Extended MaxX, MinX;
    int XDec, XTicks;
    bool SmallScreen;
    bool ExponentMode;
    int WantDec, WantTicks;
};

class XNumberFormatTest : public ::testing::TestWithParam<XRuleCase> {};

TEST_P(XNumberFormatTest, Rule) {
    const XRuleCase& P = GetParam();
    // The call rewrites both numbers through references, so it works on copies of the constant
    // parameter.
    std::int32_t Dec = P.XDec, Ticks = P.XTicks;
    EXPECT_EQ(XNumberFormat(P.MaxX, P.MinX, Dec, Ticks, P.SmallScreen), P.ExponentMode);
    EXPECT_EQ(Dec, P.WantDec);
    EXPECT_EQ(Ticks, P.WantTicks);
}

// A number's size enters as the whole part of its decimal logarithm: 100 needs (2 + 2 + 2) x 10 =
// 60 and fits, and zero ends with 20 ticks reach exactly 80, which still fits. With one tick, 10
// leaves 80 - 1 - 2 = 77 decimals.
INSTANTIATE_TEST_SUITE_P(Cases, XNumberFormatTest,
                         ::testing::Values(
                             // (5 + 2 + 2) x 10 = 90 > 80: XDec := 8 - 5 - 2.
                             XRuleCase{"BudgetLowersDecimals", 123456, 0, 2, 10, false, false, 1,
                                       10},
                             XRuleCase{"FitsTheBudget", 100, 0, 2, 10, false, false, 2, 10},
                             XRuleCase{"MinimumEndTested", 1, -123456, 2, 10, false, false, 1, 10},
                             XRuleCase{"BigOnSmallScreen", 5E9L, 0, 2, 20, true, true, 2, 10},
                             XRuleCase{"BigOnLargeScreen", 5E9L, 0, 2, 20, false, true, 2, 20},
                             XRuleCase{"AboveE9", 2E9L, 0, 0, 2, false, true, 0, 2},
                             XRuleCase{"TinyEnd", 1, 1E-10L, 2, 2, false, true, 2, 2},
                             XRuleCase{"ZeroEndsCountAsOne", 0, 0, 2, 20, false, false, 2, 20},
                             // The budget's own reduction leaves fixed notation even above 1E9.
                             XRuleCase{"BudgetBeforeMagnitude", 5E77L, 0, 2, 1, false, false, 1, 1},
                             XRuleCase{"NoTicks", 123456, 0, 2, 0, false, false, 2, 0},
                             XRuleCase{"HugeDecimals", 10, 0, 2147483647, 1, false, false, 77, 1}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct YRuleCase {
    const char* Name;
    Extended Max, Min;
    int Dec;
    bool ExponentMode;
    int WantDec;
};

class YNumberFormatTest : public ::testing::TestWithParam<YRuleCase> {};

TEST_P(YNumberFormatTest, Rule) {
    const YRuleCase& P = GetParam();
    std::int32_t Dec = P.Dec;
    EXPECT_EQ(YNumberFormat(P.Max, P.Min, Dec), P.ExponentMode);
    EXPECT_EQ(Dec, P.WantDec);
}

// Here the tick count plays no part. The decimals are cut to 9 less the whole logarithm of the
// larger end: 12345678 leaves 9 - 7 = 2, and -123456789 leaves 9 - 8 = 1. The exponential rows
// keep their decimals.
INSTANTIATE_TEST_SUITE_P(
    Cases, YNumberFormatTest,
    ::testing::Values(YRuleCase{"E12", 1E12L, 0, 2, true, 2},
                      YRuleCase{"SmallRangeStaysFixed", 0.00002L, 0.00001L, 2, false, 2},
                      YRuleCase{"DigitsLowerDecimals", 12345678, 0, 4, false, 2},
                      YRuleCase{"MinimumLowersFurther", 10, -123456789, 4, false, 1},
                      YRuleCase{"AboveE10", 2E10L, 0, 0, true, 0},
                      YRuleCase{"BelowEMinus10", 1, 5E-11L, 2, true, 2},
                      YRuleCase{"ZeroEnds", 0, 0, 8, false, 8}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
} // namespace tessel::test
