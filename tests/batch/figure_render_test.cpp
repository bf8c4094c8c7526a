// tessel-batch render as a process making figures of a physical size: their
// pixels, pages and resolutions, smooth drawing, refused sizes, and SVG
// files that stay XML whatever the titles hold.

#include "batch_process.h"
#include "core/document.h"
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "core/series.h"

#include <QImage>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessel::batch {
namespace {

namespace fs = std::filesystem;
using test::BatchRun;
using test::RunBatchProcess;

std::string FileText(const std::string& Name) {
    std::ifstream In(Name, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}

// What a shell command prints and how it exits.
int Shell(const std::string& Command, std::string& Output) {
    std::unique_ptr<FILE, int (*)(FILE*)> Pipe(popen((Command + " 2>&1").c_str(), "r"), pclose);
    if (!Pipe) return -1;
    char Buffer[4096];
    while (const std::size_t N = std::fread(Buffer, 1, sizeof Buffer, Pipe.get()))
        Output.append(Buffer, N);
    return pclose(Pipe.release());
}

// Inside the plot, away from the texts around it.
QImage PlotPart(const QImage& Picture) {
    return Picture.copy(Picture.width() / 4, Picture.height() / 4, Picture.width() / 2,
                        Picture.height() / 2);
}

int DistinctColours(const QImage& Picture) {
    QSet<QRgb> Seen;
    for (int Y = 0; Y < Picture.height(); ++Y)
        for (int X = 0; X < Picture.width(); ++X)
            Seen.insert(Picture.pixel(X, Y));
    return int(Seen.size());
}

class FigureRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("tessel-figure-" + std::to_string(::getpid()));
        fs::create_directories(Dir);
        Graph = Path("chart.gra");
        WriteChart(Graph, "Figure chart");
    }
    void TearDown() override { fs::remove_all(Dir); }
    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }

    void WriteChart(const std::string& Name, const std::string& Title) const {
        TDocument Chart;
        Chart.GraphSettings.TitTop1 = Title;
        Chart.GraphSettings.TitX1 = Title;
        Series& A = Chart.NewSeries(14);
        for (int I = 1; I <= 12; ++I) {
            A.SetCell(Series::ColX, I, std::to_string(I));
            A.SetCell(Series::ColY, I, std::to_string(3 * I + I % 3));
        }
        A.Look.Title = Title;
        A.Look.Style = StyleLine;
        ASSERT_TRUE(WriteGraphFile(Chart, Name).Ok);
    }

    BatchRun Render(const std::string& Out, const std::vector<std::string>& Options) const {
        std::vector<std::string> Args{"render", Graph, Path(Out)};
        Args.insert(Args.end(), Options.begin(), Options.end());
        return RunBatchProcess(Args, Dir.string());
    }

    QImage Picture(const std::string& Out, const std::vector<std::string>& Options) const {
        const BatchRun Run = Render(Out, Options);
        EXPECT_EQ(Run.Exit, 0) << Run.Err;
        return QImage(QString::fromStdString(Path(Out)));
    }

    fs::path Dir;
    std::string Graph;
};

// The pixels of a figure are its millimetres at its resolution; a size in
// pixels at a resolution is the same figure.
TEST_F(FigureRenderTest, AFigureHasThePixelsOfItsSizeAtItsResolution) {
    struct Case {
        std::vector<std::string> Options;
        QSize Pixels;
    };
    const std::vector<Case> Cases{
        {{"--mm", "85x60", "--dpi", "300", "--smooth", "--paper"}, {1004, 709}},
        {{"--mm", "85x60"}, {1004, 709}},
        {{"--mm", "85x60", "--dpi", "600"}, {2008, 1417}},
        {{"--mm", "85x60", "--dpi", "72"}, {241, 170}},
        {{"--mm", "170.5x80", "--dpi", "1200", "--smooth"}, {8055, 3780}},
        {{"--size", "800x500", "--dpi", "150"}, {800, 500}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Options[1] + " " + (C.Options.size() > 3 ? C.Options[3] : ""));
        const QImage P = Picture("f.png", C.Options);
        EXPECT_EQ(P.size(), C.Pixels);
        // The chart drawn all over it, not in a corner.
        EXPECT_GT(
            DistinctColours(P.copy(P.width() / 2, P.height() / 2, P.width() / 2, P.height() / 2)),
            2);
    }
}

TEST_F(FigureRenderTest, PixelsAtAResolutionAreTheSameFigureAsItsMillimetres) {
    const QImage ByMm = Picture("mm.png", {"--mm", "85x60", "--dpi", "300", "--paper"});
    const QImage ByPixels = Picture("px.png", {"--size", "1004x709", "--dpi", "300", "--paper"});
    ASSERT_FALSE(ByMm.isNull());
    EXPECT_EQ(ByMm, ByPixels);
}

// The same figure at twice the resolution has its texts, lines and markers
// twice as many pixels across: brought down to the lower one's pixels it is
// nearly the same picture. A picture of the same pixels without a
// resolution is laid out for those pixels and differs.
TEST_F(FigureRenderTest, AFigureLooksTheSameAtEveryResolution) {
    const QImage At300 = Picture("a.png", {"--mm", "85x60", "--dpi", "300", "--paper", "--smooth"});
    const QImage At600 = Picture("b.png", {"--mm", "85x60", "--dpi", "600", "--paper", "--smooth"});
    const QImage Plain = Picture("c.png", {"--size", "1004x709", "--paper", "--smooth"});
    ASSERT_EQ(At300.size(), QSize(1004, 709));
    const QImage Down = At600.scaled(At300.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const auto Differing = [&](const QImage& Other) {
        int Count = 0;
        for (int Y = 0; Y < At300.height(); ++Y)
            for (int X = 0; X < At300.width(); ++X)
                Count += std::abs(qGray(At300.pixel(X, Y)) - qGray(Other.pixel(X, Y))) > 96;
        return Count;
    };
    const int Pixels = At300.width() * At300.height();
    EXPECT_LT(Differing(Down), Pixels / 100);
    EXPECT_GT(Differing(Plain), Pixels / 50);
}

TEST_F(FigureRenderTest, SmoothLinesAreAntialiasedAndPlainOnesAreNot) {
    const std::vector<std::string> Figure{"--mm", "85x60", "--dpi", "300"};
    std::vector<std::string> Smooth = Figure;
    Smooth.push_back("--smooth");
    // Lines and markers of a few colours, or with their edges blended.
    const int PlainColours = DistinctColours(PlotPart(Picture("plain.png", Figure)));
    const int SmoothColours = DistinctColours(PlotPart(Picture("smooth.png", Smooth)));
    EXPECT_LE(PlainColours, 8);
    EXPECT_GT(SmoothColours, 2 * PlainColours);
    // Without a figure size, --smooth smooths the described picture of
    // --size, which stays as it was without it.
    const QImage Described = Picture("d.png", {"--size", "640x480"});
    const QImage Before = Picture("e.png", {});
    EXPECT_EQ(Described, Before);
    const QImage Smoothed = Picture("s.png", {"--smooth"});
    EXPECT_EQ(Smoothed.size(), QSize(640, 480));
    EXPECT_LE(DistinctColours(PlotPart(Described)), 8);
    EXPECT_GT(DistinctColours(PlotPart(Smoothed)), 2 * DistinctColours(PlotPart(Described)));
}

// The rows of Picture from First to Last (inclusive) that hold dark ink,
// counted as bands of neighbouring rows.
int InkBands(const QImage& Picture, int First, int Last) {
    int Bands = 0;
    bool InBand = false;
    for (int Y = First; Y <= Last; ++Y) {
        bool Ink = false;
        for (int X = 0; X < Picture.width() && !Ink; ++X)
            Ink = qGray(Picture.pixel(X, Y)) < 128;
        Bands += Ink && !InBand;
        InBand = Ink;
    }
    return Bands;
}

// The rows where an unbroken dark line runs across most of the picture: the
// plot frame's top and bottom edges and the major lines between them.
std::vector<int> LongLineRows(const QImage& Picture) {
    std::vector<int> Rows;
    for (int Y = 0; Y < Picture.height(); ++Y) {
        int Run = 0, Longest = 0;
        for (int X = 0; X < Picture.width(); ++X) {
            Run = qGray(Picture.pixel(X, Y)) < 128 ? Run + 1 : 0;
            Longest = std::max(Longest, Run);
        }
        if (Longest > Picture.width() * 3 / 5) Rows.push_back(Y);
    }
    return Rows;
}

// The figure of 85 x 60 mm at 300 dpi has a row of its own for every text:
// above the plot the main title, the Y titles and the top scale numbers'
// upper halves; below it the ticks with the lowest Y numbers, the X
// numbers, the X title and the legend, each apart from the next.
TEST_F(FigureRenderTest, ASmallFigureGivesEachTextRowItsOwnHeight) {
    TDocument Chart;
    ASSERT_TRUE(ReadGraphFile(Chart, Graph).Ok);
    TGraphSettings& G = Chart.GraphSettings;
    G.TitYL = "Temperature (C)";
    G.TitYR = "Precipitation (mm)";
    G.MultiScaleX = G.MultiScaleYL = G.MultiScaleYR = false;
    G.MinX = 0;
    G.MaxX = 13;
    G.XTicks = 13;
    G.MinYL = G.MinYR = 0;
    G.MaxYL = 40;
    G.MaxYR = 80;
    G.YLTicks = G.YRTicks = 4;
    G.XDec = G.YLDec = G.YRDec = 0;
    Series& B = Chart.NewSeries(14);
    for (int I = 1; I <= 12; ++I) {
        B.SetCell(Series::ColX, I, std::to_string(I));
        B.SetCell(Series::ColY, I, std::to_string(40 + 7 * (I % 5)));
    }
    B.Look.Title = "Rain";
    B.Look.LeftAxis = false;
    B.Look.Style = StyleLine;
    ASSERT_TRUE(WriteGraphFile(Chart, Graph).Ok);

    const QImage P = Picture("done.png", {"--mm", "85x60", "--dpi", "300", "--smooth", "--paper"});
    ASSERT_EQ(P.size(), QSize(1004, 709));
    const std::vector<int> Lines = LongLineRows(P);
    ASSERT_FALSE(Lines.empty());
    const int Top = Lines.front(), Bottom = Lines.back();
    EXPECT_GT(Bottom - Top, 709 / 3);
    EXPECT_EQ(InkBands(P, 0, Top - 1), 3);
    EXPECT_EQ(InkBands(P, Bottom + 1, P.height() - 1), 4);
}

TEST_F(FigureRenderTest, SvgAndPdfPagesAreTheFiguresPhysicalSize) {
    ASSERT_EQ(Render("f.svg", {"--mm", "85x60", "--dpi", "300", "--paper"}).Exit, 0);
    const std::string Svg = FileText(Path("f.svg"));
    EXPECT_NE(Svg.find("width=\"85mm\" height=\"60mm\""), std::string::npos) << Svg.substr(0, 300);
    EXPECT_NE(Svg.find(">Figure chart<"), std::string::npos);
    ASSERT_EQ(Render("g.svg", {"--mm", "120.5x80.25", "--dpi", "600"}).Exit, 0);
    EXPECT_NE(FileText(Path("g.svg")).find("width=\"120.5mm\" height=\"80.25mm\""),
              std::string::npos);
    ASSERT_EQ(Render("f.pdf", {"--mm", "85x60", "--dpi", "300", "--paper"}).Exit, 0);
    const std::string Pdf = FileText(Path("f.pdf"));
    std::smatch M;
    ASSERT_TRUE(std::regex_search(
        Pdf, M,
        std::regex(R"(/MediaBox\s*\[\s*([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+))")));
    EXPECT_NEAR(std::stod(M[3]) - std::stod(M[1]), 85 * 72 / 25.4, 0.5); // a whole number of points
    EXPECT_NEAR(std::stod(M[4]) - std::stod(M[2]), 60 * 72 / 25.4, 0.5);
    std::string Text;
    Shell("pdftotext '" + Path("f.pdf") + "' -", Text);
    EXPECT_NE(Text.find("Figure chart"), std::string::npos) << Text;
}

// A chart whose file keeps paper colours is drawn in them, as its window
// draws it.
TEST_F(FigureRenderTest, AChartOnPaperColoursIsRenderedInThem) {
    EXPECT_EQ(Picture("screen.png", {}).pixel(0, 0), qRgb(0, 0, 0));
    TDocument Chart;
    ASSERT_TRUE(ReadGraphFile(Chart, Graph).Ok);
    Chart.GraphSettings.PaperColours = true;
    ASSERT_TRUE(WriteGraphFile(Chart, Graph).Ok);
    EXPECT_EQ(Picture("paper.png", {}).pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(FigureRenderTest, SizesAndResolutionsOutOfRangeAreRefused) {
    const std::vector<std::vector<std::string>> Refused{
        {"--dpi", "71"},
        {"--dpi", "1201"},
        {"--dpi", "300x"},
        {"--mm", "0x60"},
        {"--mm", "85"},
        {"--mm", "85x-1"},
        {"--mm", "85x60", "--size", "100x100"},
        {"--mm", "900x60", "--dpi", "1200"},
    };
    for (const std::vector<std::string>& Options : Refused) {
        SCOPED_TRACE(Options[0] + " " + Options[1]);
        const BatchRun Run = Render("r.png", Options);
        EXPECT_EQ(Run.Exit, 2);
        EXPECT_NE(Run.Err.find("render"), std::string::npos) << Run.Err;
        EXPECT_FALSE(fs::exists(Path("r.png")));
    }
}

// Titles as users type them and files bring them; every SVG written, as a
// picture or as a figure, in either colours, is XML that xmllint accepts.
TEST_F(FigureRenderTest, XmllintAcceptsEverySvgWhateverTheTitlesHold) {
    const std::vector<std::string> Corpus{
        "A & B < C > D",
        "Chart</title><script>alert(1)</script><title>x",
        "<![CDATA[ x ]]> \"q\" 'a' &amp; &#0; &bogus;",
        std::string("ctl \x01\x02\x08\x0b\x0c\x1b\x1f\x7f end"),
        "tab\there\r\nnext",
        std::string(3000, 'W') + "<&>",
        "non-UTF-8 caf\xe9 \xff\xfe \xc3",
        "\xef\xbf\xbe\xef\xbf\xbf non-characters \xed\xa0\x80",
    };
    const std::vector<std::vector<std::string>> Kinds{
        {}, {"--paper"}, {"--mm", "85x60", "--dpi", "300", "--smooth"}};
    for (std::size_t I = 0; I < Corpus.size(); ++I) {
        WriteChart(Graph, Corpus[I]);
        for (std::size_t K = 0; K < Kinds.size(); ++K) {
            SCOPED_TRACE("title " + std::to_string(I) + ", kind " + std::to_string(K));
            const std::string Out = "t" + std::to_string(I) + "_" + std::to_string(K) + ".svg";
            const BatchRun Run = Render(Out, Kinds[K]);
            ASSERT_EQ(Run.Exit, 0) << Run.Err;
            std::string Lint;
            EXPECT_EQ(Shell("xmllint --noout '" + Path(Out) + "'", Lint), 0) << Lint;
            EXPECT_EQ(FileText(Path(Out)).find("<script"), std::string::npos);
        }
    }
}

} // namespace
} // namespace tessel::batch
