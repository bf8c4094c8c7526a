#include "core/document.h"
#include "core/fit_equations.h"
#include "core/graph_settings.h"
#include "core/series.h"
#include "device/chart_export.h"
#include "pdf_test_support.h"
#include "render/auto_axes.h"

#include <QImage>
#include <QXmlStreamReader>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessel {
namespace {

namespace fs = std::filesystem;

// The texts of an SVG document's text elements and how many of its elements
// draw lines.
struct SvgContent {
    std::vector<std::string> Texts;
    int LineElements = 0;
    int Images = 0;
    // Stays 0 if the svg element's width is absent or is not a number once "mm" is removed.
    double WidthMm = 0;
    bool Valid = false;
};

SvgContent ParseSvg(const QByteArray& Svg) {
    SvgContent C;
    QXmlStreamReader Xml(Svg);
    while (!Xml.atEnd()) {
        if (Xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QStringView Name = Xml.name();
        if (Name == u"svg")
            C.WidthMm =
                Xml.attributes().value(QStringLiteral("width")).toString().remove("mm").toDouble();
        // readElementText moves the reader on to the closing tag, so text in nested elements such
        // as tspan joins its parent's entry and the loop does not visit those elements itself.
        if (Name == u"text")
            C.Texts.push_back(Xml.readElementText(QXmlStreamReader::IncludeChildElements)
                                  .trimmed()
                                  .toStdString());
        else if (Name == u"polyline" || Name == u"path" || Name == u"line")
            ++C.LineElements;
        else if (Name == u"image")
            ++C.Images;
    }
    // The reader also reports its end after a parse error, so a broken document leaves the loop
    // normally and only hasError tells it from a whole one.
    C.Valid = !Xml.hasError();
    return C;
}

bool Has(const std::vector<std::string>& Texts, const std::string& Text) {
    return std::find(Texts.begin(), Texts.end(), Text) != Texts.end();
}

// pdftotext's reading of a PDF file.
std::string PdfText(const std::string& FileName) {
    std::string Text;
    // The quotes keep a path with spaces in one piece, and the lone dash sends the text to
    // standard output, where the pipe picks it up.
    const std::string Command = "pdftotext -layout '" + FileName + "' - 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> Pipe(popen(Command.c_str(), "r"), pclose);
    // Without a pipe the text is empty. A missing pdftotext gives the same result, because the
    // shell starts but prints nothing, so the caller's searches fail.
    if (!Pipe) return Text;
    char Buffer[4096];
    while (const std::size_t N = std::fread(Buffer, 1, sizeof Buffer, Pipe.get()))
        Text.append(Buffer, N);
    return Text;
}

class ChartExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        Dir = fs::temp_directory_path() / ("tessel-export-" + std::to_string(::getpid()));
        fs::create_directories(Dir);
        Doc.GraphSettings.TitTop1 = "Export chart";
        Doc.GraphSettings.TitX1 = "Time";
        Series& S = Doc.NewSeries(12);
        // Rows count from 1 while the values start at 0: row 1 holds (0, 0) and row 10 holds (9,
        // 81).
        for (int I = 0; I <= 9; ++I) {
            S.SetCell(Series::ColX, I + 1, std::to_string(I));
            S.SetCell(Series::ColY, I + 1, std::to_string(I * I));
        }
        // Must follow the filling of the cells, since the axes are fitted to the data: a largest Y
        // of 81 gives the axis up to 90 that the tests look for.
        AutoAxes(Doc.SeriesList(), Doc.GraphSettings);
    }
    void TearDown() override { fs::remove_all(Dir); }
    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }

    ChartDrawing Screen(int W = 640, int H = 480) const {
        ScreenSurface S;
        S.WindowWidth = W;
        S.WindowHeight = H;
        return {Doc, ChartProfile::ForScreen(S), W, H};
    }
    ChartDrawing Paper(int W = 640, int H = 480) const {
        return {Doc, PaperColoursProfile(W, H), W, H};
    }

    TDocument Doc;
    fs::path Dir;
};

TEST_F(ChartExportTest, SvgKeepsTextsAsTextAndLinesAsLines) {
    for (const ChartDrawing& D : {Screen(), Paper()}) {
        const SvgContent C = ParseSvg(ChartSvg(D));
        ASSERT_TRUE(C.Valid);
        EXPECT_TRUE(Has(C.Texts, "Export chart"));
        EXPECT_TRUE(Has(C.Texts, "Time"));
        // The axis numbers of 0..9 and 0..90 (step 10).
        for (const char* Number : {"0", "5", "9", "40", "90"})
            EXPECT_TRUE(Has(C.Texts, Number)) << Number;
        EXPECT_GT(C.LineElements, 10);
        // Shown at the picture's size at 96 per inch, whatever the units drawn in.
        EXPECT_NEAR(C.WidthMm, 640 * 25.4 / 96, 0.5);
        // An image element would mean that part of the chart was stored as pixels.
        EXPECT_EQ(C.Images, 0);
    }
}

// Titles as a user may type them or a file may bring them: markup, an
// element that would close the title and open a script, controls and
// non-characters. Every SVG written from them is well-formed XML with no
// element but those the chart draws, and every title is still there as
// text, less only the characters XML cannot hold.
TEST_F(ChartExportTest, SvgStaysWellFormedWhateverTheTitlesHold) {
    // Shown: the title as the file's title element gives it back; the chart
    // draws it as one text element too unless the painter breaks it up (at
    // a tab, or in pieces of 4096 characters).
    struct Case {
        std::string Title;
        std::string Shown;
        bool DrawnWhole = true;
    };
    const std::string Long(5000, 'W');
    const std::vector<Case> Corpus = {
        {"A & B < C", "A & B < C"},
        {"Chart</title><script>alert(1)</script><title>x",
         "Chart</title><script>alert(1)</script><title>x"},
        {"x ]]> y \"q\" 'a'", "x ]]> y \"q\" 'a'"},
        {"a\x01"
         "b\x1f"
         "c\x0b\x0c\r\x7f"
         "d",
         "abc\x7f"
         "d"},
        {"tab\tend", "tab\tend", false},
        {"non \xef\xbf\xbe\xef\xbf\xbf chars", "non  chars"},
        {"\xe2\x82\xac \xc3\xa9 \xf0\x9f\x93\x88", "\xe2\x82\xac \xc3\xa9 \xf0\x9f\x93\x88"},
        // Not UTF-8: one character a byte.
        {"caf\xe9 \x01x", "caf\xc3\xa9 x"},
        {Long, Long, false},
    };
    for (const Case& C : Corpus) {
        const std::string Shown = C.Title.substr(0, 60);
        Doc.GraphSettings.TitTop1 = C.Title;
        Doc.GraphSettings.TitX1 = C.Title;
        Doc.SeriesList().front()->Look.Title = C.Title;
        for (const ChartDrawing& D : {Screen(), Paper()}) {
            const QByteArray Svg = ChartSvg(D);
            const SvgContent Content = ParseSvg(Svg);
            ASSERT_TRUE(Content.Valid) << Shown;
            EXPECT_FALSE(Svg.contains("<script")) << Shown;
            if (C.DrawnWhole) {
                EXPECT_TRUE(Has(Content.Texts, C.Shown)) << Shown;
            }
            QXmlStreamReader Xml(Svg);
            QString DocumentTitle;
            while (!Xml.atEnd())
                if (Xml.readNext() == QXmlStreamReader::StartElement && Xml.name() == u"title") {
                    DocumentTitle = Xml.readElementText();
                    break;
                }
            EXPECT_EQ(DocumentTitle.toStdString(), C.Shown) << Shown;
        }
    }
}

TEST_F(ChartExportTest, PdfIsOnePageOfThePictureSizeWithItsText) {
    const std::string File = Path("chart.pdf");
    ASSERT_TRUE(WriteChartFile(Paper(800, 600), PictureFormat::Pdf, File).Ok);
    const std::string Pdf = test::FileBytes(File);
    EXPECT_EQ(test::PdfPageCount(Pdf), 1);
    double W = 0, H = 0;
    ASSERT_TRUE(test::PdfMediaBox(Pdf, W, H));
    // Points are 72 to the inch and pixels 96, so 800 pixels become 800 * 72 / 96 = 600 points,
    // and 600 pixels become 450.
    EXPECT_NEAR(W, 600, 1);
    EXPECT_NEAR(H, 450, 1);
    const std::string Text = PdfText(File);
    for (const char* Part : {"Export chart", "Time", "90", "40"})
        EXPECT_NE(Text.find(Part), std::string::npos) << Part << " in\n" << Text;
}

// Screen colours are drawn on black, paper colours on white with a dark
// frame, as Print Graph draws them.
TEST_F(ChartExportTest, RasterPicturesInScreenOrPaperColours) {
    struct Case {
        ChartDrawing Drawing;
        PictureFormat Format;
        const char* Name;
        QRgb Background;
    };
    const std::vector<Case> Cases = {
        {Screen(), PictureFormat::Png, "screen.png", qRgb(0, 0, 0)},
        {Paper(), PictureFormat::Png, "paper.png", qRgb(255, 255, 255)},
        {Paper(300, 400), PictureFormat::Bmp, "paper.bmp", qRgb(255, 255, 255)},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        ASSERT_TRUE(WriteChartFile(C.Drawing, C.Format, Path(C.Name)).Ok);
        QImage Picture;
        ASSERT_TRUE(Picture.load(QString::fromStdString(Path(C.Name))));
        EXPECT_EQ(Picture.size(), QSize(C.Drawing.Width, C.Drawing.Height));
        // The OR makes the pixel opaque, as qRgb values are, so only the colour is compared.
        EXPECT_EQ(Picture.pixel(0, 0) | 0xFF000000, C.Background);
        // The frame crosses the middle row at the plot's left edge, in the
        // other extreme of grey.
        const int Y = Picture.height() / 2;
        int FrameAt = -1;
        for (int X = 0; X < Picture.width() / 2 && FrameAt < 0; ++X)
            if (std::abs(qGray(Picture.pixel(X, Y)) - qGray(C.Background)) > 100) FrameAt = X;
        // This rejects both -1, when no pixel in the left half contrasts enough, and 0, when the
        // contrast is already at the picture's edge with no margin before the frame.
        EXPECT_GT(FrameAt, 0);
    }
}

// The pieces of the pixels Mask holds, 8-connected: their sizes in pixels.
std::vector<int> PieceSizes(std::vector<std::vector<bool>> Mask) {
    std::vector<int> Sizes;
    const int W = int(Mask.size()), H = W ? int(Mask[0].size()) : 0;
    for (int X0 = 0; X0 < W; ++X0)
        for (int Y0 = 0; Y0 < H; ++Y0) {
            if (!Mask[X0][Y0]) continue;
            int Size = 0;
            std::vector<std::pair<int, int>> Open{{X0, Y0}};
            Mask[X0][Y0] = false;
            while (!Open.empty()) {
                const auto [X, Y] = Open.back();
                Open.pop_back();
                ++Size;
                for (int Dx = -1; Dx <= 1; ++Dx)
                    for (int Dy = -1; Dy <= 1; ++Dy) {
                        const int Nx = X + Dx, Ny = Y + Dy;
                        if (Nx < 0 || Ny < 0 || Nx >= W || Ny >= H || !Mask[Nx][Ny]) continue;
                        Mask[Nx][Ny] = false;
                        Open.push_back({Nx, Ny});
                    }
            }
            Sizes.push_back(Size);
        }
    return Sizes;
}

// A fit's bands in a picture: the confidence band in dashes, the prediction
// band in dots; in vector files the line after the equations says which is
// which.
TEST_F(ChartExportTest, BandsAreDashedAndDottedAndTheirKeyIsWritten) {
    Doc.CloseSeries(*Doc.SeriesList().front());
    Series& S = Doc.NewSeries(6);
    const char* const Ys[] = {"2", "4", "5", "4", "5"};
    for (int I = 0; I < 5; ++I) {
        S.SetCell(Series::ColX, I + 1, std::to_string(I + 1));
        S.SetCell(Series::ColY, I + 1, Ys[I]);
    }
    S.Look.ShowPoints = false;
    S.Look.Style = StyleFit;
    S.FitObj.FitType = FitLinear;
    S.FitObj.RunFit();
    TGraphSettings& G = Doc.GraphSettings;
    G.MultiScaleX = G.MultiScaleYL = false;
    G.MinX = 0;
    G.MaxX = 6;
    G.MinYL = -4;
    G.MaxYL = 12;

    const QImage Without = ChartImage(Screen());
    S.Look.ShowBands = true;
    const QImage With = ChartImage(Screen());
    ASSERT_EQ(With.size(), Without.size());
    std::vector<std::vector<bool>> Bands(With.width(), std::vector<bool>(With.height()));
    for (int X = 0; X < With.width(); ++X)
        for (int Y = 0; Y < With.height(); ++Y)
            Bands[X][Y] = With.pixel(X, Y) != Without.pixel(X, Y);
    int Dashes = 0, Dots = 0;
    for (const int Size : PieceSizes(Bands)) {
        if (Size >= 7 && Size <= 11) ++Dashes; // 9 pixels along a line of one
        if (Size <= 2) ++Dots;                 // a pixel or two
    }
    EXPECT_GT(Dashes, 20);
    EXPECT_GT(Dots, 2 * Dashes);

    G.ShowEquations = true;
    const std::string Key = "- - 95 % confidence band, . . . 95 % prediction band";
    for (const ChartDrawing& D : {Screen(), Paper()})
        EXPECT_TRUE(Has(ParseSvg(ChartSvg(D)).Texts, Key));
    const std::string File = Path("bands.pdf");
    ASSERT_TRUE(WriteChartFile(Paper(800, 600), PictureFormat::Pdf, File).Ok);
    EXPECT_NE(PdfText(File).find(Key), std::string::npos);
}

TEST_F(ChartExportTest, AnEmptyPictureOrAnUnwritableFileFails) {
    // A width of zero is enough to fail, even with a valid height, and no file may be created.
    EXPECT_FALSE(WriteChartFile(Screen(0, 10), PictureFormat::Svg, Path("a.svg")).Ok);
    EXPECT_FALSE(fs::exists(Path("a.svg")));
    const DeviceWriteResult R =
        WriteChartFile(Screen(), PictureFormat::Pdf, Path("no/folder/a.pdf"));
    EXPECT_FALSE(R.Ok);
    EXPECT_EQ(R.Message, "Cannot create file " + Path("no/folder/a.pdf"));
}

} // namespace
} // namespace tessel
