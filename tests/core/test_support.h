#pragma once

#include "core/series.h"
#include "core/series_numbers.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tessel::test {

// Resets the process-wide state before each test and counts beeps.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    int Beeps = 0;
};

struct Row {
    std::string X, Y;
};

// A series of Rows rows whose first cells hold the given texts.
std::unique_ptr<Series> MakeSeries(int Rows, const std::vector<Row>& Cells);

// The X, Y and Y Fit texts of rows 1..Count.
std::vector<std::vector<std::string>> GridRows(const Series& S, int Count);

// Bit pattern of an extended value (64-bit significand, sign and exponent).
std::string Bits(Extended Value);

} // namespace tessel::test
