#pragma once

#include "core/document.h"
#include "core/series.h"
#include "core/series_numbers.h"
#include "test_document.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tessel::test {

// A new test document before each test; counts beeps.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    int Beeps = 0;
};

struct Row {
    std::string X, Y;
};

// A series of Rows rows of the test's document whose first cells hold the
// given texts; closed when the handle goes.
SeriesHandle MakeSeries(int Rows, const std::vector<Row>& Cells);

// The X, Y and Y Fit texts of rows 1..Count.
std::vector<std::vector<std::string>> GridRows(const Series& S, int Count);

// Bit pattern of an extended value (64-bit significand, sign and exponent).
std::string Bits(Extended Value);

// Every data cell of S, column after column (error columns too): the bits of
// the number it holds, or "-" for one that holds none.
std::vector<std::string> CellBitsOfColumns(const Series& S);

} // namespace tessel::test
