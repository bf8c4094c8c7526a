/*
 * Pins down how extended values become text and how text becomes values again, along with the
 * power and logarithm helpers. Fixed tables cover the format and range limits. Seeded random runs
 * then compare the digit rounding with printf and the parser with std::from_chars. Formatting and
 * parsing also meet in a round trip, where a cell text must survive being read and written again.
 * The tests share two process-wide states, the floating-point exception flags and the numeric
 * locale, and the tests that change them put them back before they end.
 */
#include "core/extended.h"
#include "core/number_parser.h"
#include "core/number_text.h"
#include "core/numeric.h"
#include "test_support.h"

#include <cfenv>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tessel {
namespace {

// Serves both the cell texts and the 23-character real fields; Text is the whole expected output,
// blanks included.
struct CellCase {
    Extended Value;
    const char* Text;
};

TEST(FormatCell, EveryBranch) {
    // Magnitudes strictly between 2E-9 and 2E9 appear as plain decimals, the rest with six digits
    // and a four-digit exponent. In the -2/3 row the last digit is 6 where the positive row has 7:
    // the digit that no longer fits is dropped after rounding, not rounded a second time.
    const CellCase Cases[] = {
        {0, "0"},
        {-0.0L, "0"},
        {0.5L, ".5"},
        {-0.25L, "-.25"},
        {123.456L, "123.456"},
        {1E-9L, "1.00000E-0009"},
        {2E-9L, "2.00000E-0009"}, // the lower bound itself
        {-2E-9L, "-2.00000E-0009"},
        {3E-9L, ".000000003"},
        {1999999999, "1999999999"},
        {2E9L, "2.00000E+0009"}, // the upper bound itself
        {-3E10L, "-3.00000E+0010"},
        {1.0L / 3, ".333333333333"},
        {2.0L / 3, ".666666666667"},
        {-2.0L / 3, "-.66666666666"}, // the sign takes one of the 14 characters
        {1.23456789012345L, "1.23456789012"},
        {12345.678901234L, "12345.6789012"},
        {1999999999.5L, "1999999999.5"},
        {0.1L + 0.2L, ".3"},
        {100, "100"},
        {-7, "-7"},
        {5.0000000000001L, "5"}, // rounds to a whole number: the point goes too
        {0.99999999999999L, "1"},
        {-123456.789L, "-123456.789"},
        {9.9999996E-10L, "1.00000E-0009"}, // rounding carries into the exponent
        {123456789.123456789L, "123456789.123"},
        {1E1000L, "1.00000E+1000"},
        {-1E1000L, "-1.00000E+1000"},
        {EmptyValue, "1.00000E+4932"},
        {0.0123456789016L, ".012345678902"},
    };
    for (const CellCase& C : Cases)
        EXPECT_EQ(FormatCell(C.Value), C.Text) << "value " << double(C.Value);
}

TEST(FormatCell, NonFiniteValuesAreNamed) {
    EXPECT_EQ(FormatCell(INFINITY), "INF");
    EXPECT_EQ(FormatCell(-INFINITY), "-INF");
    EXPECT_EQ(FormatCell(NAN), "NAN");
}

TEST(FormatCell, NeverLongerThanFourteenCharacters) {
    // Starts just above the lower bound and grows by 1.37 up to the upper one, so the values fall
    // at irregular places in the plain-decimal range. The negated value is the tighter case
    // because its sign needs room too.
    for (Extended V = 2.000001E-9L; V < 2E9L; V *= 1.37L) {
        EXPECT_LE(FormatCell(V).size(), 14u) << double(V);
        EXPECT_LE(FormatCell(-V).size(), 14u) << double(V);
    }
}

struct ParseCase {
    const char* Text;
    bool Accepted;
    // Read only for accepted texts; refused rows carry 0 as a filler.
    Extended Value;
};

TEST(ParseNumber, AcceptAndRefuseRules) {
    const ParseCase Cases[] = {
        {"5", true, 5},       {"  -2.5", true, -2.5L},
        {"+7", true, 7},      {".5", true, 0.5L},
        {"5.e3", true, 5000}, {"1E-3", true, 0.001L},
        {"1e+3", true, 1000}, {"e5", true, 0}, // a missing digit part counts as 0
        {"-e5", true, 0},     {".e5", true, 0},
        {"007", true, 7},     {"1E4932", true, 1E4932L},
        {"1e-5000", true, 0}, // below the smallest magnitude: zero
        {"", false, 0},       {"   ", false, 0},
        {"-", false, 0},      {"+", false, 0},
        {".", false, 0},      {"5.", false, 0}, // a number ending in its point
        {"-.", false, 0},     {"1e", false, 0},
        {"1e+", false, 0},    {"1.2.3", false, 0},
        {"1 ", false, 0},  // nothing may follow
        {"1,5", false, 0}, // the separator is always a point
        {"abc", false, 0},    {"inf", false, 0},
        {"nan", false, 0},    {"0x10", false, 0},
        {"\t5", false, 0},                          // only blanks lead
        {"--5", false, 0},    {"1e5000", false, 0}, // beyond the extended range
    };
    for (const ParseCase& C : Cases) {
        // No row expects 12345, so an accepted text that stores nothing and a refused text that
        // stores something both show up.
        Extended V = 12345;
        const bool Accepted = ParseNumber(C.Text, V);
        EXPECT_EQ(Accepted, C.Accepted) << '"' << C.Text << '"';
        if (C.Accepted)
            EXPECT_EQ(V, C.Value) << '"' << C.Text << '"';
        else
            EXPECT_EQ(V, 12345) << "a refused text leaves the value alone: " << C.Text;
    }
}

TEST(ParseNumber, CorrectlyRoundedAndSubnormal) {
    Extended V = 0;
    ASSERT_TRUE(ParseNumber("0.1", V));
    // Exact equality is intended: a result one bit away from the nearest extended value fails.
    EXPECT_EQ(V, 0.1L);
    ASSERT_TRUE(ParseNumber("3.36210314311209350626e-4932", V)); // smallest normal
    EXPECT_EQ(V, std::numeric_limits<Extended>::min());
    // 1e-4940 lies below the smallest normal value but above the smallest subnormal one, so it
    // must neither flush to zero nor be refused.
    ASSERT_TRUE(ParseNumber("1e-4940", V));
    EXPECT_GT(V, 0);
    EXPECT_LT(V, std::numeric_limits<Extended>::min());
}

// Only the first digits of an exponent are kept, so with a hundred thousand
// zeros before or after the first digit only the whole text tells whether the
// number lies beyond the range, below it or in it.
TEST(ParseNumber, RangeOfVeryLongTextsComesFromAllTheirDigits) {
    // The zeros shift the real exponent by about 100000. "0.", the zeros and "1e1000000" make
    // 10^(1000000-100001) = 10^899999, which is refused, while the same digits with e100000 make
    // 10^-1 and are accepted, although 1e100000 alone would be out of range.
    const std::string Zeros(100000, '0');
    const struct {
        const char* What;
        std::string Text;
        bool Accepted;
        Extended Value;
    } Cases[] = {
        {"beyond the range behind leading zeros", "0." + Zeros + "1e1000000", false, 0},
        {"far beyond it behind leading zeros", "0." + Zeros + "1e2000000", false, 0},
        {"below the range with many integer digits", "1" + Zeros + "0e-1000000", true, 0},
        {"in range behind leading zeros", "0." + Zeros + "1e100000", true, 0.1L},
        {"in range with many integer digits", "1" + Zeros + "e-100000", true, 1},
    };
    for (const auto& C : Cases) {
        Extended V = 12345;
        EXPECT_EQ(ParseNumber(C.Text, V), C.Accepted) << C.What;
        EXPECT_EQ(V, C.Accepted ? C.Value : 12345) << C.What;
    }
}

TEST(ParseNumber, RoundTripsEveryCellText) {
    // Runs past 2E9, so both plain and exponent texts are read back. The texts are compared rather
    // than the values, since a text keeps too few digits to restore V itself.
    for (Extended V = 1.0L / 7; V < 1E12L; V *= 3.1L) {
        Extended Back = 0;
        const std::string Text = FormatCell(V);
        ASSERT_TRUE(ParseNumber(Text, Back)) << Text;
        EXPECT_EQ(FormatCell(Back), Text);
    }
}

TEST(FormatRealField, TwentyThreeCharacters) {
    // The width is sign or blank, one digit, the point, 14 decimals, E, the exponent's sign and
    // four exponent digits: 1+1+1+14+1+1+4 = 23. The row with sixteen nines rounds to 15 digits,
    // so the carry moves its exponent from -100 to -99.
    const CellCase Cases[] = {
        {1.5L, " 1.50000000000000E+0000"},
        {-0.001L, "-1.00000000000000E-0003"},
        {0, " 0.00000000000000E+0000"},
        {-0.0L, " 0.00000000000000E+0000"},
        {2000, " 2.00000000000000E+0003"},
        {2.5L, " 2.50000000000000E+0000"},
        {EmptyValue, " 1.00000000000000E+4932"},
        {1.0L / 3, " 3.33333333333333E-0001"},
        {2.0L / 3, " 6.66666666666667E-0001"},
        {-9.999999999999999E-100L, "-1.00000000000000E-0099"},
        {std::numeric_limits<Extended>::denorm_min(), " 3.64519953188247E-4951"},
    };
    for (const CellCase& C : Cases) {
        EXPECT_EQ(FormatRealField(C.Value), C.Text);
        EXPECT_EQ(FormatRealField(C.Value).size(), 23u);
    }
    EXPECT_EQ(FormatRealField(INFINITY).size(), 23u);
}

TEST(Numeric, PowerAndLog10) {
    // These tolerances are smaller than the gap between neighbouring doubles (about 1.4e-14 near
    // 100), so the result must equal the expected double once narrowed.
    EXPECT_NEAR(double(Power(10, 2)), 100, 1e-15);
    EXPECT_NEAR(double(Power(10, -1)), 0.1, 1e-18);
    EXPECT_NEAR(double(Log10(1000)), 3, 1e-18);
    // Fixes the formula, not just the value: exp(y ln x) to the last bit, which another way of
    // computing the power might miss.
    EXPECT_EQ(Power(2, 0.5L), std::exp(0.5L * std::log(2.0L)));
}

TEST(Numeric, ZeroAndNegativeArgumentsRaiseTheirFlags) {
    // volatile keeps the compiler from working out the results beforehand, which would raise no
    // flags at run time.
    volatile Extended Zero = 0, Minus = -1;
    // The flags are sticky, so each case clears them first; otherwise an earlier case could
    // satisfy a later check.
    std::feclearexcept(FE_ALL_EXCEPT);
    (void)Log10(Zero);
    EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
    EXPECT_FALSE(std::fetestexcept(FE_INVALID));
    std::feclearexcept(FE_ALL_EXCEPT);
    (void)Log10(Minus);
    EXPECT_TRUE(std::fetestexcept(FE_INVALID));
    std::feclearexcept(FE_ALL_EXCEPT);
    (void)Power(Zero, 2);
    // 0 squared is plainly 0, yet the flag is expected because the logarithm of the base is taken
    // first.
    EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
    std::feclearexcept(FE_ALL_EXCEPT);
    (void)Power(Minus, 2);
    EXPECT_TRUE(std::fetestexcept(FE_INVALID));
    std::feclearexcept(FE_ALL_EXCEPT);
}

} // namespace
} // namespace tessel

namespace tessel {
namespace {

// The digits printf gives, which RoundToDigits must match, ties included.
DecimalDigits PrintfDigits(Extended Value, int Significant) {
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "%+.*Le", Significant - 1, Value);
    DecimalDigits D;
    D.Negative = Value < 0;
    // The + in the format guarantees a sign character, so the digits start at index 1. For
    // 999999.5 and six digits the buffer holds +1.00000e+06, giving digits 100000 and exponent 6.
    const char* P = Buffer + 1;
    for (; *P != 'e'; ++P)
        if (*P != '.') D.Digits.push_back(*P);
    D.Exponent = std::atoi(P + 1);
    return D;
}

TEST(RoundToDigits, MatchesPrintfEverywhere) {
    std::mt19937_64 Rng(7);
    std::uniform_real_distribution<double> Mantissa(1, 10);
    std::uniform_int_distribution<int> Exponent(-40, 40);
    std::vector<Extended> Values;
    for (int I = 0; I < 200000; ++I)
        Values.push_back(Extended(Mantissa(Rng)) * std::pow(10.0L, Exponent(Rng)) *
                         (I % 2 ? -1 : 1));
    // Short decimals and exact halves, where the rounding decides.
    for (int I = 1; I < 20000; ++I) {
        // Eighths give true ties: 1000.125 to six digits lies midway and goes to the even 1000.12.
        // Likewise 123E9 + 0.5 is a tie at twelve digits.
        Values.push_back(Extended(I) / 8);
        Values.push_back(Extended(I) * 0.001L);
        Values.push_back(Extended(I) + 0.5L);
        Values.push_back(Extended(I) * 1E9L + 0.5L);
    }
    for (Extended Big : {1E4932L, 1E-4930L, 9.9999995E5L, 9.99999949999E5L, 999999.5L, 0.5L})
        Values.push_back(Big);
    for (Extended V : Values)
        for (int Significant : {6, 12, 15}) {
            const DecimalDigits Got = RoundToDigits(V, Significant),
                                Want = PrintfDigits(V, Significant);
            ASSERT_EQ(Got.Digits, Want.Digits) << double(V) << " " << Significant;
            ASSERT_EQ(Got.Exponent, Want.Exponent) << double(V) << " " << Significant;
            ASSERT_EQ(Got.Negative, Want.Negative);
        }
}

} // namespace
} // namespace tessel

namespace tessel {
namespace {

TEST(ParseNumber, AgreesWithFromCharsOnEveryKindOfDecimal) {
    std::mt19937_64 Rng(11);
    std::uniform_int_distribution<int> Len(1, 24), Digit(0, 9), Exp(-40, 40), Pick(0, 3);
    for (int I = 0; I < 200000; ++I) {
        std::string Text;
        const int Digits = Len(Rng);
        // A quarter of the texts get no point. When Point equals Digits the loop below never
        // reaches it, so no text ends its digits with a point, a form the parser refuses: three
        // digits with Point 1 give 1.23, with Point 3 just 123.
        const int Point = Pick(Rng) == 0 ? -1 : Len(Rng) % (Digits + 1);
        for (int K = 0; K < Digits; ++K) {
            if (K == Point) Text += '.';
            Text += char('0' + Digit(Rng));
        }
        if (Pick(Rng) != 0) {
            Text += 'e';
            Text += std::to_string(Exp(Rng));
        }
        Extended Mine = 0, Reference = 0;
        ASSERT_TRUE(ParseNumber(Text, Mine)) << Text;
        // With at most 24 digits and exponents within 40, each text stays far inside the range, so
        // the reference is set every time.
        std::from_chars(Text.data(), Text.data() + Text.size(), Reference);
        ASSERT_EQ(test::Bits(Mine), test::Bits(Reference)) << Text;
    }
}

} // namespace
} // namespace tessel

namespace tessel {
namespace {

// A user's locale with a decimal comma must not reach the program's numbers.
TEST(NumberText, IndependentOfTheUsersLocale) {
    const char* Comma = nullptr;
    // Locale names differ between systems. setlocale returns null for one it lacks and changes
    // nothing; the first that succeeds is already in force for the checks below.
    for (const char* Name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_NUMERIC, Name)) {
            Comma = Name;
            break;
        }
    // Under a locale with a decimal point the checks would pass without proving anything.
    if (!Comma) GTEST_SKIP() << "no locale to try";
    // Exact ties, which the fast path leaves to printf: 2^-22 has 16 digits.
    EXPECT_EQ(FormatRealField(std::ldexp(1.0L, -22)), " 2.38418579101562E-0007");
    // 0.125 is exactly midway between .12 and .13, and the even digit wins.
    EXPECT_EQ(RoundToDigits(0.125L, 2).Digits, "12");
    EXPECT_EQ(FormatCell(1.0L / 3), ".333333333333");
    EXPECT_EQ(FormatCell(2.5E-12L), "2.50000E-0012");
    Extended V = 0;
    EXPECT_TRUE(ParseNumber("1e-4940", V));
    EXPECT_GT(V, 0);
    // The locale belongs to the whole process, and PrintfDigits skips only a point, so a comma
    // left in force would end up among its digits. The checks above are EXPECT, not ASSERT, so a
    // failure still reaches this line.
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace
} // namespace tessel
