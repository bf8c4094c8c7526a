/*
 * Runs the batch commands for rendering and printing on a small chart and checks their exit codes,
 * error texts and output files. Before a test, the fixture writes the chart into a temporary
 * folder; the test then calls a command in this process through Run, which keeps the error text in
 * Err, and reads the output back as an image, as SVG text or through the PDF helpers. Err holds
 * the text of the latest Run, so it has to be checked before the next one. The last test starts
 * the built program through a shell instead, because the choice of a display platform can only be
 * seen in a process of its own.
 */
#include "core/document.h"
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "core/series.h"
#include "fit_command.h"
#include "pdf_test_support.h"
#include "render_commands.h"

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tessel::batch {
namespace {

namespace fs = std::filesystem;
using test::FileBytes;
using test::PdfMediaBox;
using test::PdfPageCount;

// Owns a folder that exists for the length of one test. Files are named through Path, so that
// TearDown removes whatever a test or command wrote there.
class BatchRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs running side by side apart. Tests in one process
        // use the same name one after the other, which works because TearDown removes the folder.
        Dir = fs::temp_directory_path() / ("tessel-render-" + std::to_string(::getpid()));
        fs::create_directories(Dir);
        Graph = Path("chart.gra");
        WriteChart(Graph, 12);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }

    // A chart of a fitted series of Rows points and a second plain one.
    void WriteChart(const std::string& Name, int Rows) {
        TDocument Chart;
        Chart.GraphSettings.TitTop1 = "Batch chart";
        // A is still used after the second NewSeries, so adding a series must not move the earlier
        // ones.
        Series& A = Chart.NewSeries(Rows + 2);
        Series& B = Chart.NewSeries(Rows + 2);
        for (int I = 1; I <= Rows; ++I) {
            A.SetCell(Series::ColX, I, std::to_string(I));
            // I % 3 keeps the points a little off the line. With 12 rows the highest Y is 3 * 12 +
            // 0 = 36, which is why an automatic axis is expected to end at 40.
            A.SetCell(Series::ColY, I, std::to_string(3 * I + I % 3));
            B.SetCell(Series::ColX, I, std::to_string(I));
            B.SetCell(Series::ColY, I, std::to_string(Rows - I));
        }
        A.Look.Title = "fitted";
        A.FitObj.FitType = FitLinear;
        // The fit is run before the chart is written, as the commands read what the file holds.
        A.FitObj.RunFit();
        A.FitPresent = true;
        A.Look.Style = StyleLineFit;
        B.Look.LeftAxis = false;
        ASSERT_TRUE(WriteGraphFile(Chart, Name).Ok);
    }

    // Takes any of the commands, as they share one signature. The ordinary output is dropped; the
    // error text replaces that of the run before.
    int Run(int (*Command)(const std::vector<std::string>&, std::ostream&, std::ostream&),
            const std::vector<std::string>& Args) {
        std::ostringstream O, E;
        const int Code = Command(Args, O, E);
        Err = E.str();
        return Code;
    }

    fs::path Dir;
    std::string Graph;
    std::string Err;
};

TEST_F(BatchRenderTest, RenderWritesAPictureOfTheAskedSize) {
    struct Case {
        std::vector<std::string> Options;
        std::string Out;
        QSize Size;
        const char* Format;
    };
    // Covers the default size, an extension in capitals, a screen width given along with a size,
    // and a picture smaller than the least one drawn.
    const std::vector<Case> Cases{
        {{}, "a.bmp", {640, 480}, "BMP"},
        {{"--size", "350x300"}, "b.BMP", {350, 300}, "BMP"},
        {{"--screen", "800", "--size", "1600x1000"}, "c.png", {1600, 1000}, "PNG"},
        {{"--size", "100x80"}, "d.png", {100, 80}, "PNG"}, // drawn for 160 x 120, cut
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Out);
        std::vector<std::string> Args{Graph, Path(C.Out)};
        Args.insert(Args.end(), C.Options.begin(), C.Options.end());
        ASSERT_EQ(Run(RenderCommand, Args), ExitOk) << Err;
        QImage Picture;
        // Naming the format makes the load fail if the bytes are of another kind than the
        // extension says.
        ASSERT_TRUE(Picture.load(QString::fromStdString(Path(C.Out)), C.Format));
        EXPECT_EQ(Picture.size(), C.Size);
        // Black background with something drawn on it.
        EXPECT_EQ(Picture.pixel(0, 0) & 0xFFFFFF, 0u);
        bool Drawn = false;
        // Looks at every second pixel of every second row and stops at the first one that is not
        // black.
        for (int Y = 0; Y < Picture.height() && !Drawn; Y += 2)
            for (int X = 0; X < Picture.width() && !Drawn; X += 2)
                Drawn = (Picture.pixel(X, Y) & 0xFFFFFF) != 0;
        EXPECT_TRUE(Drawn);
    }
}

// Every kind of picture: BMP and PNG pixels, SVG with its texts, PDF of one
// page the picture's size; --paper on white, --auto-axes with scale numbers.
TEST_F(BatchRenderTest, RenderWritesAllFourFormats) {
    struct Case {
        std::string Out;
        std::vector<std::string> Options;
    };
    // The first three leave the size to its default; the PDF gets one, so that its page can be
    // told from a standard sheet.
    for (const Case& C : std::vector<Case>{{"s.bmp", {"--paper"}},
                                           {"s.png", {"--paper", "--auto-axes"}},
                                           {"s.svg", {"--auto-axes"}},
                                           {"s.pdf", {"--paper", "--size", "400x300"}}}) {
        SCOPED_TRACE(C.Out);
        std::vector<std::string> Args{Graph, Path(C.Out)};
        Args.insert(Args.end(), C.Options.begin(), C.Options.end());
        ASSERT_EQ(Run(RenderCommand, Args), ExitOk) << Err;
        const std::string Bytes = FileBytes(Path(C.Out));
        if (C.Out.ends_with(".svg")) {
            EXPECT_NE(Bytes.find("<svg"), std::string::npos);
            // The title has to be stored as text, not as drawn outlines, or it could not be found
            // here.
            EXPECT_NE(Bytes.find(">Batch chart</text>"), std::string::npos);
            // Auto Axes numbers the X axis 1 to 12 and the Y axis up to 40.
            EXPECT_NE(Bytes.find(">12</text>"), std::string::npos);
            EXPECT_NE(Bytes.find(">40</text>"), std::string::npos);
        } else if (C.Out.ends_with(".pdf")) {
            EXPECT_EQ(PdfPageCount(Bytes), 1);
            double W = 0, H = 0;
            ASSERT_TRUE(PdfMediaBox(Bytes, W, H));
            // A pixel counts as 1/96 inch and a PDF point is 1/72, so 400 x 300 pixels become 300
            // x 225 points. One point of room allows for rounding.
            EXPECT_NEAR(W, 300, 1);
            EXPECT_NEAR(H, 225, 1);
        } else {
            QImage Picture;
            ASSERT_TRUE(Picture.load(QString::fromStdString(Path(C.Out))));
            EXPECT_EQ(Picture.size(), QSize(640, 480));
            // With --paper the corner is white; the test above expects it black without.
            EXPECT_EQ(Picture.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
        }
    }
}

TEST_F(BatchRenderTest, BadArgumentsAndFilesExitWithTwoAndWriteNothing) {
    const std::string Out = Path("out.bmp");
    // In order: no output name, an unknown kind of picture, a width of 0, a width too large, a
    // size of one number and of three, a negative screen width, an option without its value, an
    // unknown option, and a third file name.
    const std::vector<std::vector<std::string>> Cases{
        {Graph},
        {Graph, Path("out.jpg")},
        {Graph, Out, "--size", "0x5"},
        {Graph, Out, "--size", "20000x10"},
        {Graph, Out, "--size", "640"},
        {Graph, Out, "--size", "64x48x2"},
        {Graph, Out, "--screen", "-5"},
        {Graph, Out, "--screen"},
        {Graph, Out, "--colour"},
        {Graph, Out, Path("third.bmp")},
    };
    for (const auto& Args : Cases) {
        EXPECT_EQ(Run(RenderCommand, Args), ExitUsage) << Args.back();
        EXPECT_FALSE(Err.empty());
    }
    // Checked once after the loop: had any of the refused calls created the file, it would still
    // be there.
    EXPECT_FALSE(fs::exists(Out));

    const std::string Missing = Path("missing.gra");
    EXPECT_EQ(Run(RenderCommand, {Missing, Out}), ExitUsage);
    EXPECT_EQ(Err, Missing + ": No such file or directory\n");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the command reads it.
    std::ofstream(Path("bad.gra")) << "not a graph file\r\n";
    EXPECT_EQ(Run(PrintCommand, {Path("bad.gra"), Path("bad.pdf")}), ExitUsage);
    // rfind with position 0 tests how the text begins; more may follow the sentence.
    EXPECT_EQ(Err.rfind("The file " + Path("bad.gra") + " has an incompatible format.", 0), 0u);
    EXPECT_FALSE(fs::exists(Out));
    EXPECT_FALSE(fs::exists(Path("bad.pdf")));

    // The folder no/folder does not exist, so the arguments are in order and creating the file is
    // what fails.
    const std::string Unwritable = Path("no/folder/out.png");
    EXPECT_EQ(Run(RenderCommand, {Graph, Unwritable}), ExitUsage);
    EXPECT_EQ(Err.rfind("Cannot create file " + Unwritable + "\n", 0), 0u);
}

TEST_F(BatchRenderTest, PrintMakesOnePageInTheAskedOrientation) {
    struct Case {
        std::vector<std::string> Options;
        bool Wide;
    };
    // Mono is tried in both orientations, to show that it does not affect the shape of the page.
    for (const Case& C : {Case{{}, false}, Case{{"--landscape"}, true}, Case{{"--mono"}, false},
                          Case{{"--mono", "--landscape"}, true}}) {
        std::vector<std::string> Args{Graph, Path("graph.pdf")};
        Args.insert(Args.end(), C.Options.begin(), C.Options.end());
        ASSERT_EQ(Run(PrintCommand, Args), ExitOk) << Err;
        const std::string Pdf = FileBytes(Path("graph.pdf"));
        EXPECT_EQ(PdfPageCount(Pdf), 1);
        double W = 0, H = 0;
        ASSERT_TRUE(PdfMediaBox(Pdf, W, H));
        // The file is written anew in each round, and its page is wider than high exactly when
        // landscape was asked for.
        EXPECT_EQ(W > H, C.Wide);
    }
    // PNG is a valid output for rendering but not for printing.
    EXPECT_EQ(Run(PrintCommand, {Graph, Path("graph.png")}), ExitUsage);
    EXPECT_EQ(Run(PrintCommand, {Graph, Path("graph.pdf"), "--size"}), ExitUsage);
}

TEST_F(BatchRenderTest, PrintDataContinuesOnAsManyPagesAsTheRowsNeed) {
    // A title line, then series 1 (titled, fitted) and series 2 (plain) of
    // 200 rows each, every continuation page holding rows from line 9.
    WriteChart(Graph, 200);
    struct Case {
        std::vector<std::string> Options;
        int Pages;
    };
    // Portrait A4, printable height 3358, last line 58: series 1 has rows on
    // 12..58 (47), then 50 a page; its last 3 rows and coefficients on page 5;
    // series 2 starts there with 36 rows, then 50 a page: pages 6 to 9.
    // Landscape, height 2330, last line 36: 26 rows, then 28 a page, series 1
    // ends on page 8 and series 2 (11 rows there) on page 15.
    for (const Case& C : {Case{{}, 9}, Case{{"--landscape"}, 15}}) {
        // Portrait: 47 + 3 * 50 = 197 rows by page 4; series 2 has 200 - 36 = 164 left after page
        // 5, which need 4 more pages. Landscape: 26 + 6 * 28 = 194 rows by page 7, the last 6 on
        // page 8; then 200 - 11 = 189 rows need 7 more pages, up to 15.
        std::vector<std::string> Args{Graph, Path("data.pdf")};
        Args.insert(Args.end(), C.Options.begin(), C.Options.end());
        ASSERT_EQ(Run(PrintDataCommand, Args), ExitOk) << Err;
        EXPECT_EQ(PdfPageCount(FileBytes(Path("data.pdf"))), C.Pages);
    }
    // Printing the graph takes --mono; printing the data refuses it.
    EXPECT_EQ(Run(PrintDataCommand, {Graph, Path("data.pdf"), "--mono"}), ExitUsage);
}

// system returns a wait status, not the exit code, so it has to be unpacked. A command ended by a
// signal gives -1, which no exit code can equal.
int Shell(const std::string& Command) {
    const int Status = std::system(Command.c_str());
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

TEST_F(BatchRenderTest, TheToolRunsWithoutADisplayOfItsOwnAccord) {
    const std::string Exe = TESSEL_BATCH_EXE;
    // Removes the variables that name a display or a Qt platform, so that the program has to
    // manage without help from the environment the tests run in.
    const std::string Env = "env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY ";
    EXPECT_EQ(Shell(Env + Exe + " render " + Graph + " " + Path("x.png") + " --size 320x200"),
              ExitOk);
    QImage Picture;
    ASSERT_TRUE(Picture.load(QString::fromStdString(Path("x.png"))));
    EXPECT_EQ(Picture.size(), QSize(320, 200));
    EXPECT_EQ(Shell(Env + Exe + " print-data " + Graph + " " + Path("x.pdf")), ExitOk);
    // Both series of 12 rows fit on one page.
    EXPECT_EQ(PdfPageCount(FileBytes(Path("x.pdf"))), 1);
    // The output name is missing, which must give the usage exit code from the real program too;
    // its message is kept out of the test's output.
    EXPECT_EQ(Shell(Env + Exe + " print " + Graph + " 2>/dev/null"), ExitUsage);
}

} // namespace
} // namespace tessel::batch
