/*
 * Puts a document under each test and turns series into plain strings that a test can compare in
 * one go. MakeSeries works on the current document, so SetUp must have run. CellBitsOfColumns goes
 * through Bits, so results match only if numbers agree to the last bit.
 */
#include "test_support.h"

#include "core/graph_settings.h"
#include "core/series_numbers.h"
#include "test_document.h"

#include <cstdio>
#include <cstring>

namespace tessel::test {

void CoreTest::SetUp() {
    NewTestDocument();
    Doc().BeepHandler = [this] { ++Beeps; };
}

void CoreTest::TearDown() {
    // The handler holds this fixture's address, so it must go before the fixture does.
    Doc().BeepHandler = {};
}

SeriesHandle MakeSeries(int Rows, const std::vector<Row>& Cells) {
    SeriesHandle S = Doc().MakeSeries(Rows);
    for (std::size_t I = 0; I < Cells.size(); ++I) {
        S->SetCell(Series::ColX, int(I) + 1, Cells[I].X);
        S->SetCell(Series::ColY, int(I) + 1, Cells[I].Y);
    }
    return S;
}

std::vector<std::vector<std::string>> GridRows(const Series& S, int Count) {
    std::vector<std::vector<std::string>> Rows;
    for (int R = 1; R <= Count; ++R)
        Rows.push_back({S.Cell(1, R), S.Cell(2, R), S.Cell(3, R)});
    return Rows;
}

std::vector<std::string> CellBitsOfColumns(const Series& S) {
    std::vector<std::string> Out;
    for (int Col = Series::ColX; Col < S.ColumnCount(); ++Col)
        for (int Row = 1; Row <= S.MaxIndex; ++Row) {
            Extended V = 0;
            Out.push_back(S.CellNumber(Col, Row, V) ? Bits(V) : "-");
        }
    return Out;
}

std::string Bits(Extended Value) {
    unsigned char Raw[sizeof(Extended)] = {};
    std::memcpy(Raw, &Value, 10); // the 80 bits that hold the value
    char Text[32];
    // Little-endian bytes are printed highest first: 1.0 gives 3fff:8000000000000000.
    std::snprintf(Text, sizeof Text, "%02x%02x:%02x%02x%02x%02x%02x%02x%02x%02x", Raw[9], Raw[8],
                  Raw[7], Raw[6], Raw[5], Raw[4], Raw[3], Raw[2], Raw[1], Raw[0]);
    return Text;
}

} // namespace tessel::test
