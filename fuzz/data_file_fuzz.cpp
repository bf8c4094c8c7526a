// A data file read as Open reads it: count lines and tokens, plan the series,
// create them, read the columns and fill the grids; then the grid copied back
// into the points and every fit run on each series. The block reader of files
// is checked against the reader of text in memory on the same bytes, with the
// first input byte placing a block boundary inside the data.

#include "core/data_file.h"
#include "core/document.h"
#include "core/number_parser.h"
#include "core/series.h"
#include "core/series_numbers.h"
#include "fuzz_support.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace tessel;

using SeriesSet = std::vector<SeriesHandle>;

SeriesSet CreateSeries(const DataOpenPlan& Plan) {
    SeriesSet Set;
    for (int I = 0; I < Plan.SeriesToCreate; ++I)
        Set.push_back(fuzz::Doc().MakeSeries(Plan.Rows));
    return Set;
}

std::vector<Series*> Pointers(const SeriesSet& Set) {
    std::vector<Series*> List;
    for (const auto& S : Set)
        List.push_back(S.get());
    return List;
}

std::vector<std::vector<Tdata>> PointsOf(const SeriesSet& Set) {
    std::vector<std::vector<Tdata>> All;
    for (const auto& S : Set)
        All.push_back(S->Points);
    return All;
}

// The file reader against the text reader on the same bytes.
void CheckFileReader(std::string_view Bytes) {
    const DataFileShape FromText = CountDataText(Bytes);
    const DataOpenPlan Plan = PlanDataOpen(FromText, 0);
    std::vector<std::vector<Tdata>> TextPoints;
    {
        const SeriesSet Set = CreateSeries(Plan);
        ReadDataText(Pointers(Set), Bytes, Plan.Rows);
        for (const auto& S : Set) {
            S->DataToGrid(); // as ReadDataFile does
            S->GridToData();
        }
        TextPoints = PointsOf(Set);
    }
    fuzz::WriteScratch(Bytes);
    DataFileShape FromFile;
    std::string Error;
    TESSEL_FUZZ_CHECK(CountDataFile(fuzz::ScratchFile(), FromFile, Error));
    TESSEL_FUZZ_CHECK(FromFile.Lines == FromText.Lines && FromFile.MaxTokens == FromText.MaxTokens);
    const SeriesSet Set = CreateSeries(Plan);
    const ReadDataResult Read = ReadDataFile(Pointers(Set), fuzz::ScratchFile(), Plan.Rows);
    TESSEL_FUZZ_CHECK(Read.Ok);
    for (const auto& S : Set)
        S->GridToData(); // ReadDataFile filled the grid; compare what it holds
    const std::vector<std::vector<Tdata>> FilePoints = PointsOf(Set);
    TESSEL_FUZZ_CHECK(FilePoints.size() == TextPoints.size());
    for (std::size_t I = 0; I < FilePoints.size(); ++I) {
        TESSEL_FUZZ_CHECK(FilePoints[I].size() == TextPoints[I].size());
        for (std::size_t R = 0; R < FilePoints[I].size(); ++R)
            TESSEL_FUZZ_CHECK(FilePoints[I][R] == TextPoints[I][R]);
    }
}

void CheckGridCells(const Series& S) {
    for (int R = 1; R <= S.MaxIndex; ++R)
        for (int C = Series::ColX; C <= Series::ColY; ++C) {
            const std::string& Cell = S.DataCell(C, R);
            Extended V = 0;
            TESSEL_FUZZ_CHECK(Cell.empty() || ParseNumber(Cell, V));
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    fuzz::ResetProgramState();
    const std::string_view Text = fuzz::AsText(Data, Size);

    const std::size_t HeldBefore = fuzz::HeldBytes();
    fuzz::ResetPeakHeldBytes();
    const DataFileShape Shape = CountDataText(Text);
    TESSEL_FUZZ_CHECK(Shape.Lines >= 0 && std::size_t(Shape.Lines) <= Size);
    TESSEL_FUZZ_CHECK(Shape.MaxTokens >= 0 && std::size_t(Shape.MaxTokens) <= Size);
    const DataOpenPlan Plan = PlanDataOpen(Shape, 0);
    TESSEL_FUZZ_CHECK(Plan.SeriesToCreate >= 0 && Plan.SeriesToCreate <= MaxSeries);
    TESSEL_FUZZ_CHECK(Plan.Rows == Shape.Lines);
    {
        const SeriesSet Set = CreateSeries(Plan);
        ReadDataText(Pointers(Set), Text, Plan.Rows);
        for (const auto& S : Set)
            S->DataToGrid();
        // Open gives every planned series a row for each line of the file,
        // blank lines too; beyond those rows, about 210 bytes each, nothing
        // may grow with the file.
        const std::size_t Cells = std::size_t(Plan.Rows) * std::size_t(Plan.SeriesToCreate);
        TESSEL_FUZZ_CHECK(fuzz::PeakHeldBytes() - HeldBefore <= 256 * Cells + 64 * 1024);
        for (const auto& S : Set) {
            TESSEL_FUZZ_CHECK(S->CurrentPoints().size() == std::size_t(Plan.Rows));
            CheckGridCells(*S);
            S->GridToData();
            // Fits of the first and the last column; the others fit alike.
            if (S != Set.front() && S != Set.back()) continue;
            for (std::int32_t Type = FitLinear; Type <= FitNaturalLog; ++Type) {
                S->FitObj.FitType = Type;
                S->FitObj.RunFit();
                if (S->FitObj.FitOk && S->ValidCount > 0) {
                    S->FitObj.YFIT(S->XMin);
                    S->FitObj.YFIT(S->XMax);
                }
            }
        }
    }

    // A first byte of 15 modulo 16 puts the file reader's first block
    // boundary into the input, 8 times the byte's high four bits in, behind a
    // first line of blanks; both readers get the same bytes.
    constexpr std::size_t Block = std::size_t(1) << 16;
    if (Size > 0 && (Data[0] & 15) == 15) {
        const std::size_t Into = std::min<std::size_t>(std::size_t(Data[0] >> 4) * 8, Size);
        std::string Padded(Block - Into, ' ');
        Padded.append(Text);
        CheckFileReader(Padded);
    } else {
        CheckFileReader(Text);
    }
    return 0;
}
