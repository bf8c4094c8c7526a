#include "core/value_with_error.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

namespace tessel {
namespace {

struct Case {
    Extended Value;
    std::optional<Extended> Error;
    const char* Text; // with "+-" for the sign between them
};

std::string Shown(const char* Text) {
    std::string S = Text;
    const std::size_t At = S.find("+-");
    if (At != std::string::npos) S.replace(At, 2, PlusMinus);
    return S;
}

class ValueWithErrorTest : public ::testing::TestWithParam<Case> {};

TEST_P(ValueWithErrorTest, RoundsToTheErrorsSecondDigit) {
    const Case& C = GetParam();
    EXPECT_EQ(ValueWithError(C.Value, C.Error), Shown(C.Text));
}

const Extended Infinity = std::numeric_limits<Extended>::infinity();
const Extended NaN = std::numeric_limits<Extended>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, ValueWithErrorTest,
    ::testing::Values(
        // The plain form: the error's two digits fix the place.
        Case{3.86127L, 0.05163L, "3.861 +- 0.052"}, Case{-3.86127L, 0.05163L, "-3.861 +- 0.052"},
        Case{2.0L, 0.5L, "2.00 +- 0.50"}, Case{123456.0L, 2345.0L, "123500 +- 2300"},
        Case{0.5L, 0.0123L, "0.500 +- 0.012"},
        // Rounding that carries into a new digit.
        Case{9.9996L, 0.0512L, "10.000 +- 0.051"}, Case{1.234L, 0.0996L, "1.23 +- 0.10"},
        Case{-0.0996L, 0.0996L, "-0.10 +- 0.10"},
        // An error larger than the value: the value rounds at the error's place.
        Case{0.3L, 47.0L, "0 +- 47"}, Case{-0.3L, 47.0L, "0 +- 47"},
        Case{30.0L, 470.0L, "30 +- 470"}, Case{4.0L, 470.0L, "0 +- 470"},
        Case{-6.0L, 470.0L, "-10 +- 470"}, Case{0.007L, 0.052L, "0.007 +- 0.052"},
        Case{0.0007L, 0.052L, "0.001 +- 0.052"}, Case{0.0004L, 0.052L, "0.000 +- 0.052"},
        Case{0.0L, 0.052L, "0.000 +- 0.052"},
        // Large and small magnitudes share one power of ten.
        Case{1.2344e-7L, 4.5e-9L, "(1.234 +- 0.045)E-7"},
        Case{-2.5e12L, 1.3e11L, "(-2.50 +- 0.13)E+12"},
        Case{1234567.0L, 23000.0L, "(1.235 +- 0.023)E+6"},
        Case{1.23e300L, 4.5e298L, "(1.230 +- 0.045)E+300"}, Case{3.0L, 4.7e8L, "(0.0 +- 4.7)E+8"},
        Case{1.0e-3000L, 2.5e-3002L, "(1.000 +- 0.025)E-3000"},
        Case{0.00012344L, 0.0000045L, "0.0001234 +- 0.0000045"},
        Case{0.000012344L, 0.00000045L, "(1.234 +- 0.045)E-5"},
        // Nothing to round to.
        Case{2.5L, 0.0L, "2.5 +- 0"}, Case{2.5L, std::nullopt, "2.5 +- undefined"},
        Case{2.5L, Infinity, "2.5 +- undefined"}, Case{2.5L, NaN, "2.5 +- undefined"},
        Case{2.5L, -1.0L, "2.5 +- undefined"},
        // Finer than an extended value's digits.
        Case{1.5e300L, 1.0e-10L, "1.50000E+0300 +- 1.0E-10"}));

} // namespace
} // namespace tessel
