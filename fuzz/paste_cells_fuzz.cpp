// Paste of clipboard text into a series. The first four bytes choose the
// grid: byte 0 the current column (0..4, so also the index column and one
// beyond) and whether the user's locale writes decimal commas (byte 0 / 5
// odd), byte 1 the row count (1..40), byte 2 the current row (0 up to one
// beyond the last), byte 3 the fit the series has (0..8) and, when at least
// 128, a clipboard text repeated beyond the paste limit. The rest is the text.
// X and Y cells hold numbers or are empty before the paste and after it, and
// only cells from the current row and column on may change. The series grows
// by at most one row per line of the text, and only as far as a number needs.

#include "core/clipboard_text.h"
#include "core/document.h"
#include "core/number_parser.h"
#include "core/number_text.h"
#include "core/series.h"
#include "fuzz_support.h"

#include <string>
#include <vector>

namespace {

using namespace tessel;

SeriesHandle MakeSeries(int Rows, std::int32_t Fit) {
    SeriesHandle S = fuzz::Doc().MakeSeries(Rows);
    for (int R = 1; R <= Rows; ++R) {
        S->SetCellValue(Series::ColX, R, R);
        // Every other Y empty, so that a pasted X can be completed from the fit.
        if (R % 2 == 1) S->SetCellValue(Series::ColY, R, Extended(R) * R + 1);
    }
    S->GridToData();
    if (Fit != FitNone) {
        S->FitObj.FitType = Fit;
        S->FitObj.RunFit();
    }
    return S;
}

bool IsNumberOrEmpty(const std::string& Cell) {
    Extended V = 0;
    return Cell.empty() || ParseNumber(Cell, V);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    fuzz::ResetProgramState();
    if (Size < 4) return 0;
    const int Col = Data[0] % 5;
    const int Rows = 1 + Data[1] % 40;
    const int Row = Data[2] % (Rows + 2);
    const std::int32_t Fit = (Data[3] & 127) % 9;
    std::string Text(fuzz::AsText(Data + 4, Size - 4));
    if (Data[3] >= 128 && !Text.empty()) {
        const std::string Piece = Text;
        while (Text.size() <= PasteTextLimit + Piece.size())
            Text += Piece;
    }

    const SeriesHandle S = MakeSeries(Rows, Fit);
    std::vector<std::string> Before;
    for (int R = 1; R <= Rows; ++R)
        for (int C = Series::ColX; C <= Series::ColY; ++C)
            Before.push_back(S->DataCell(C, R));

    const std::size_t HeldBefore = fuzz::HeldBytes();
    fuzz::ResetPeakHeldBytes();
    const DecimalSeparator Locale =
        (Data[0] / 5) % 2 == 1 ? DecimalSeparator::Comma : DecimalSeparator::Point;
    const CommaReading Commas = ReadPastedCommas(PastedText(Text), Locale);
    const PasteResult Result = PasteCells(*S, Col, Row, Text, Commas);
    const int Grown = S->MaxIndex - Rows;
    // The clipboard text is read in place, but for a number with commas in
    // it, which is read from a copy; the cells of a row take a few dozen
    // bytes, which the growing vectors may hold twice while they move.
    const std::size_t Copy = Commas == CommaReading::Decimal || Commas == CommaReading::Thousands
                                 ? PastedText(Text).size() + 1
                                 : 0;
    TESSEL_FUZZ_CHECK(fuzz::PeakHeldBytes() - HeldBefore <=
                      64 * 1024 + Copy + std::size_t(Grown) * 512);
    TESSEL_FUZZ_CHECK(Result.ColumnsLeftOut >= 0);

    const bool Inside = Col >= Series::ColX && Col <= Series::ColYFit && Row >= 1 && Row <= Rows;
    // Line ends within the characters the paste reads (a byte 10xxxxxx
    // continues a character).
    std::size_t LineEnds = 0;
    for (std::size_t P = 0, Characters = 0; P < Text.size(); ++P) {
        const bool Continues = (static_cast<unsigned char>(Text[P]) & 0xC0) == 0x80;
        if (!Continues && Characters++ == PasteTextLimit) break;
        LineEnds += Text[P] == '\r' || Text[P] == '\n';
    }
    TESSEL_FUZZ_CHECK(Grown >= 0 && std::size_t(Grown) <= LineEnds);
    TESSEL_FUZZ_CHECK(Inside || (Result.CellsStored == 0 && Grown == 0));
    TESSEL_FUZZ_CHECK(Result.CellsStored >= 0);
    TESSEL_FUZZ_CHECK(Result.CellsStored <= 2 * (S->MaxIndex - Row + 1));
    TESSEL_FUZZ_CHECK(!Result.RowLimitReached); // far below the limit here
    std::size_t I = 0;
    for (int R = 1; R <= S->MaxIndex; ++R)
        for (int C = Series::ColX; C <= Series::ColY; ++C) {
            const std::string Cell = S->DataCell(C, R);
            TESSEL_FUZZ_CHECK(IsNumberOrEmpty(Cell));
            if (R > Rows) {
                // A grown row holds only what the paste put there.
                TESSEL_FUZZ_CHECK(C >= Col || Cell.empty());
                continue;
            }
            // A pasted X may complete its own row's Y from the fit, no more.
            if (R < Row || !Inside || C < Col) TESSEL_FUZZ_CHECK(Cell == Before[I]);
            ++I;
        }
    S->GridToData();
    return 0;
}
