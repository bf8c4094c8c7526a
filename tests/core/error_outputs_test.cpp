// The errors of a series in what leaves the program as text: the CSV of one
// series, the CSV table of all series, and the clipboard's copy.
#include "core/clipboard_text.h"
#include "core/csv_writer.h"
#include "core/data_file.h"
#include "core/document.h"
#include "core/number_parser.h"
#include "core/series.h"
#include "test_support.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessel {
namespace {

using ErrorOutputsTest = test::CoreTest;
using test::MakeSeries;

constexpr ErrorShape None = ErrorShape::None, Sym = ErrorShape::Symmetric,
                     Asym = ErrorShape::Asymmetric;

// A series of three rows, its errors cells filled with 0.5, 1/3, ... by
// column, one cell left empty in each error column (a different row each),
// and a row 4 that holds nothing but an error in its last column.
SeriesHandle SeriesWithErrors(ErrorShapes Shapes) {
    auto S = MakeSeries(5, {{"1", "10"}, {"2", "20"}, {"3", "30"}});
    S->SetErrorShapes(Shapes);
    for (int Col = Series::ColYFit + 1; Col < S->ColumnCount(); ++Col) {
        const int Skipped = 1 + (Col - Series::ColYFit - 1) % 3;
        for (int Row = 1; Row <= 3; ++Row)
            if (Row != Skipped) S->SetCellValue(Col, Row, Extended(Col) / Row);
    }
    if (S->ColumnCount() > 4) S->SetCellValue(S->ColumnCount() - 1, 4, 0.25L);
    return S;
}

TEST_F(ErrorOutputsTest, TheCsvOfASeriesCarriesEachErrorColumnAfterYFit) {
    struct Case {
        ErrorShapes Shapes;
        std::string Bytes;
    };
    const Case Cases[] = {
        {{Sym, None},
         "X,Y,Y Fit,dY\r\n1,10,,\r\n2,20,,2\r\n3,30,,1.3333333333333333334\r\n,,,0.25\r\n"},
        {{None, Asym},
         "X,Y,Y Fit,dX-,dX+\r\n1,10,,,5\r\n2,20,,2,\r\n3,30,,1.3333333333333333334,"
         "1.6666666666666666666\r\n,,,,0.25\r\n"},
        {{Asym, Sym},
         "X,Y,Y Fit,dY-,dY+,dX\r\n1,10,,,5,6\r\n2,20,,2,,3\r\n3,30,,1.3333333333333333334,"
         "1.6666666666666666666,\r\n,,,,,0.25\r\n"},
    };
    for (const Case& C : Cases) {
        auto S = SeriesWithErrors(C.Shapes);
        S->SetCellValue(Series::ColYFit, 2, 0.1L);
        std::string Expected = C.Bytes;
        Expected.replace(Expected.find("2,20,,"), 6, "2,20,0.1,");
        EXPECT_EQ(SeriesCsvBytes(*S), Expected);
    }
}

TEST_F(ErrorOutputsTest, AnErrorIsWrittenToItsLastBit) {
    auto S = MakeSeries(1, {{"1", "2"}});
    S->SetErrorShapes({Sym, None});
    const Extended Error = 1.0L / 3 + 1e-19L;
    S->SetCellValue(4, 1, Error);
    const std::string Bytes = SeriesCsvBytes(*S);
    const std::string Field = Bytes.substr(Bytes.rfind(',') + 1);
    Extended Back = 0;
    ASSERT_TRUE(ParseNumber(Field.substr(0, Field.size() - 2), Back)) << Bytes;
    EXPECT_EQ(test::Bits(Back), test::Bits(Error));
}

TEST_F(ErrorOutputsTest, TheTableOfAllSeriesGivesEachTheErrorsItHas) {
    auto A = SeriesWithErrors({Sym, None});
    auto B = MakeSeries(2, {{"5", "6"}});
    auto C = SeriesWithErrors({Asym, Sym});
    A->SetCellValue(Series::ColYFit, 1, 7); // fitted values stay out of the table
    const std::vector<Series*> List = {A.get(), B.get(), C.get()};
    const std::string NA = std::to_string(A->SeriesNumber), NB = std::to_string(B->SeriesNumber),
                      NC = std::to_string(C->SeriesNumber);
    EXPECT_EQ(SeriesTableCsvBytes(List),
              "X" + NA + ",Y" + NA + ",dY" + NA + ",X" + NB + ",Y" + NB + ",X" + NC + ",Y" + NC +
                  ",dY" + NC + "-,dY" + NC + "+,dX" + NC +
                  "\r\n"
                  "1,10,,5,6,1,10,,5,6\r\n"
                  "2,20,2,,,2,20,2,,3\r\n"
                  "3,30,1.3333333333333333334,,,3,30,1.3333333333333333334,"
                  "1.6666666666666666666,\r\n"
                  ",,0.25,,,,,,,0.25\r\n");
}

TEST_F(ErrorOutputsTest, SeriesWithoutErrorsGiveTheirColumnsAsBefore) {
    auto A = MakeSeries(3, {{"1", "2"}, {"", ""}, {"3", ""}});
    A->SetCellValue(Series::ColYFit, 3, 9);
    const std::vector<Series*> List = {A.get()};
    const std::string N = std::to_string(A->SeriesNumber);
    EXPECT_EQ(SeriesCsvBytes(*A), "X,Y,Y Fit\r\n1,2,\r\n,,\r\n3,,9\r\n");
    EXPECT_EQ(SeriesTableCsvBytes(List), "X" + N + ",Y" + N + "\r\n1,2\r\n,\r\n3,\r\n");
}

TEST_F(ErrorOutputsTest, CopyTakesTheErrorCellsOfTheSelection) {
    auto S = SeriesWithErrors({Asym, Sym});
    // From Y of row 1 to dX (the last column) of row 4.
    EXPECT_EQ(CopyCellsText(*S, {Series::ColY, 1, S->ColumnCount() - 1, 4}),
              "10\t\t\t5\t6\r\n"
              "20\t\t2\t\t3\r\n"
              "30\t\t1.33333333333\t1.66666666667\t\r\n"
              "\t\t\t\t.25\r\n");
    // A selection reaching past the last column stops there.
    EXPECT_EQ(CopyCellsText(*S, {5, 2, 40, 2}), "\t3\r\n");
}

// A data file holds X and Y alone: a series with errors written to one
// still holds work that closing it would lose.
TEST_F(ErrorOutputsTest, ADataFileKeepsXAndYAndLeavesASeriesWithErrorsUnsaved) {
    const std::filesystem::path Path = std::filesystem::temp_directory_path() /
                                       ("tessel-error-data-" + std::to_string(::getpid()) + ".prn");
    for (const ErrorShapes Shapes :
         {ErrorShapes{}, ErrorShapes{Sym, None}, ErrorShapes{None, Asym}}) {
        auto S = SeriesWithErrors(Shapes);
        S->SetRowCount(3);
        ++S->Revision;
        ASSERT_TRUE(WriteDataFile(*S, Path.string()).Ok);
        EXPECT_EQ(DataFileBytes(*S), " 1.00000000000000E+0000  1.00000000000000E+0001\r\n"
                                     " 2.00000000000000E+0000  2.00000000000000E+0001\r\n"
                                     " 3.00000000000000E+0000  3.00000000000000E+0001\r\n");
        EXPECT_EQ(S->FileName, Path.string());
        EXPECT_EQ(S->ChangedSinceSaved(), Shapes.Any());
    }
    std::filesystem::remove(Path);
}

} // namespace
} // namespace tessel
