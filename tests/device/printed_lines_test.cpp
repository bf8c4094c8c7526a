/*
 * Prints the same graph file twice, once through PrintCommand and once by redrawing it straight
 * onto a QtCanvas over a PDF writer, then rasterises both first pages and requires identical
 * pixels. The fixture writes a default graph file before each test, and a test may overwrite it,
 * but this has to happen before either printing, as both sides read the chart from that path. The
 * two sides must also agree on orientation. File size is compared as well for the plain dense
 * series, where the command's output must be under half as large.
 */
#include "batch_args.h"
#include "core/document.h"
#include "core/graph_file.h"
#include "core/series.h"
#include "device/paged_document.h"
#include "device/qt_canvas.h"
#include "pdf_test_support.h"
#include "render/chart_profile.h"
#include "render/redraw_graph.h"
#include "render_commands.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <unistd.h>

namespace tessel::batch {
namespace {

namespace fs = std::filesystem;
using test::FileBytes;

// Dense series drawn as lines alone on a printed page: many points share a
// column of the page, and some runs stay on one row.
class PrintedLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folder,
        // which TearDown deletes whole.
        Dir = fs::temp_directory_path() / ("tessel-printed-" + std::to_string(::getpid()));
        fs::create_directories(Dir);
        Graph = Path("dense.gra");
        TDocument Chart;
        std::mt19937 Rng(7);
        std::uniform_real_distribution<double> Noise(0, 0.4);
        constexpr int Rows = 20000;
        for (int S = 0; S < 3; ++S) {
            Series& W = Chart.NewSeries(Rows + 2);
            for (int I = 1; I <= Rows; ++I) {
                // X ends at 20000 * 0.003 = 60, over nine periods of the sine. In the last series
                // row 100 has X = 0.3 and 4 * sin(X) = 1.18, so Y is 1, as it is for its
                // neighbours.
                const double X = I * 0.003;
                // The last series steps, flat for a while at each level.
                const double Y =
                    S == 2 ? std::floor(4 * std::sin(X)) : S + std::sin(X) + Noise(Rng);
                W.SetCell(Series::ColX, I, std::to_string(X));
                W.SetCell(Series::ColY, I, std::to_string(Y));
            }
            W.Look.ShowPoints = false;
            W.Look.Style = StyleLine;
        }
        ASSERT_TRUE(WriteGraphFile(Chart, Graph).Ok);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }

    // The chart of the graph file printed as the batch tool's printer prints
    // it, every line of it drawn as the canvas is given it.
    void PrintEveryLine(const std::string& Pdf, bool Portrait) {
        // Read back from the file, not kept from SetUp, so that the values carry the same rounding
        // to text as those the command prints.
        TDocument Chart;
        ASSERT_TRUE(ReadGraphFile(Chart, Graph).Ok);
        QPdfWriter Writer(QString::fromStdString(Pdf));
        // Resolution and layout are set before the painter starts, because the canvas takes its
        // size from the writer's width and height.
        Writer.setResolution(PaperDotsPerInch);
        Writer.setCreator(QStringLiteral("Tessel Graphics"));
        Writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                         Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                                         PaperMargins(), QPageLayout::Millimeter));
        QPainter Painter(&Writer);
        {
            // The inner block ends the canvas before the painter it draws through is ended.
            QtCanvas Page(Painter, Writer.width(), Writer.height(), PaperDotsPerInch);
            PrinterSurface Printer;
            Printer.Portrait = Portrait;
            RedrawGraph(Page, Chart, ChartProfile::ForPaper(Printer));
        }
        ASSERT_TRUE(Painter.end());
    }

    // The first page rasterised by poppler at Dpi, as its PPM bytes.
    std::string Rasterised(const std::string& Pdf, int Dpi) {
        // With -singlefile pdftoppm adds no page number, so printed.pdf at 300 dpi becomes
        // printed.pdf-300.ppm.
        const std::string Prefix = Pdf + "-" + std::to_string(Dpi);
        QProcess Poppler;
        Poppler.start(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-f"),
                       QStringLiteral("1"), QStringLiteral("-singlefile"),
                       QString::fromStdString(Pdf), QString::fromStdString(Prefix)});
        EXPECT_TRUE(Poppler.waitForFinished(120000)) << "pdftoppm (poppler-utils) did not run";
        EXPECT_EQ(Poppler.exitCode(), 0);
        const std::string Pixels = FileBytes(Prefix + ".ppm");
        fs::remove(Prefix + ".ppm");
        return Pixels;
    }

    fs::path Dir;
    std::string Graph;
};

TEST_F(PrintedLinesTest, APrintedDenseSeriesIsThePageOfEveryLineInFarFewerBytes) {
    struct Case {
        bool Portrait;
        std::vector<int> Dpis;
    };
    for (const Case& C : {Case{true, {300, 600}}, Case{false, {300}}}) {
        const bool Portrait = C.Portrait;
        SCOPED_TRACE(Portrait ? "portrait" : "landscape");
        const std::string Printed = Path("printed.pdf"), Every = Path("every.pdf");
        std::vector<std::string> Args{Graph, Printed};
        if (!Portrait) Args.push_back("--landscape");
        std::ostringstream Out, Err;
        ASSERT_EQ(PrintCommand(Args, Out, Err), ExitOk) << Err.str();
        PrintEveryLine(Every, Portrait);
        for (const int Dpi : C.Dpis) {
            SCOPED_TRACE(Dpi);
            const std::string Page = Rasterised(Printed, Dpi);
            // An unreadable page image comes back as an empty string, and two empty ones would
            // compare equal; A4 at 300 dpi is about 26 million bytes.
            ASSERT_GT(Page.size(), 1000000u);
            EXPECT_TRUE(Page == Rasterised(Every, Dpi));
        }
        EXPECT_LT(2 * fs::file_size(Printed), fs::file_size(Every))
            << fs::file_size(Printed) << " " << fs::file_size(Every);
    }
}

// A dense series with error bars on both axes, many of them alike and in
// runs along a column: the printed page is the page of every line drawn.
TEST_F(PrintedLinesTest, PrintedErrorBarsAreThePageOfEveryLine) {
    TDocument Chart;
    constexpr int Rows = 3000;
    Series& W = Chart.NewSeries(Rows);
    W.SetErrorShapes({ErrorShape::Asymmetric, ErrorShape::Symmetric});
    for (int I = 1; I <= Rows; ++I) {
        // Integer division puts rows 3, 4 and 5 all at X = 0.01, with Y raised by 0, 0.05 and 0.1,
        // so their bars overlap in one column.
        const double X = (I / 3) * 0.01;
        W.SetCellValue(Series::ColX, I, X);
        W.SetCellValue(Series::ColY, I, std::sin(X) + (I % 3) * 0.05);
        W.SetCellValue(W.ColumnOf(ColumnKind::YErrorLow), I, 0.1 + (I % 4) * 0.05);
        // Every fifth row has no upper error set, and every seventh gets an X error of zero.
        if (I % 5 != 0) W.SetCellValue(W.ColumnOf(ColumnKind::YErrorHigh), I, 0.2);
        W.SetCellValue(W.ColumnOf(ColumnKind::XError), I, (I % 7) * 0.02);
    }
    W.Look.ShowPoints = false;
    ASSERT_TRUE(WriteGraphFile(Chart, Graph).Ok);
    const std::string Printed = Path("printed.pdf"), Every = Path("every.pdf");
    std::ostringstream Out, Err;
    ASSERT_EQ(PrintCommand({Graph, Printed}, Out, Err), ExitOk) << Err.str();
    // Portrait, to match the command run without --landscape.
    PrintEveryLine(Every, true);
    EXPECT_TRUE(Rasterised(Printed, 300) == Rasterised(Every, 300));
}

} // namespace
} // namespace tessel::batch
