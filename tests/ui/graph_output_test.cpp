/*
 * Checks what the graph window gives out: picture files, clipboard contents, printed pages and the
 * match with the batch tool's rendering. The fixture draws one series on fixed axes; a test then
 * queues dialog answers in Prompts_, runs a command and decodes the bytes produced, so that
 * contents are tested and not just the presence of a file. The program's printer and the clipboard
 * are shared beyond a single test: the fixture resets the printer's output file, and the clipboard
 * test clears old contents before it copies.
 */
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "graph_test_support.h"
#include "pdf_pages.h"
#include "render/chart_profile.h"
#include "test_document.h"
#include "ui/graph_export.h"
#include "ui/main_window.h"
#include "ui/program_state.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QXmlStreamReader>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tessel::ui::test {
namespace {

// Holds a drawn graph of the points (0, 3), (10, 3) and (5, 8) for the tests on output.
class GraphOutputTest : public GraphTest {
protected:
    TGraphF* Graph = nullptr;

    void SetUp() override {
        GraphTest::SetUp();
        TMDIMainF& Frame = MakeGraphFrame();
        // The axes are fixed before the graph is drawn, so its numbers do not depend on the
        // points; other tests look for the label 10.00.
        UseFixedAxes();
        AddSeries(Frame, {{"0", "3"}, {"10", "3"}, {"5", "8"}});
        Graph = ShowAndDrawGraph(Frame);
        ASSERT_NE(Graph, nullptr);
    }

    void TearDown() override {
        // The printer outlives the test. An empty name ends its output to a file, so the next test
        // does not inherit this one's path.
        ProgramPrinter().setOutputFileName(QString());
        GraphTest::TearDown();
    }

    // The texts of an SVG drawing's text elements and its count of line
    // elements; nothing when it is no well-formed SVG.
    static std::optional<std::pair<QStringList, int>> SvgContent(const QByteArray& Svg) {
        QStringList Texts;
        int Lines = 0;
        bool Root = false;
        QXmlStreamReader Xml(Svg);
        // atEnd is also true after a parse error, so broken input ends the loop too; what was
        // gathered until then is thrown away by the check of hasError below.
        while (!Xml.atEnd()) {
            if (Xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (Xml.name() == u"svg") Root = true;
            // Reading the element's text moves on to its end tag and joins in the text of nested
            // elements, so a label split into parts comes back as one string.
            if (Xml.name() == u"text")
                Texts << Xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            else if (Xml.name() == u"polyline" || Xml.name() == u"path")
                ++Lines;
        }
        if (Xml.hasError() || !Root) return std::nullopt;
        return std::make_pair(Texts, Lines);
    }

    // The chart's drawing area: the window less its two menu bars.
    static QSize DrawnSize() { return {350, 300 - 2 * MDIMainF->Screen().MenuBarHeight}; }

    // This question sets the name between two blanks on either side, and the comparison is exact.
    static QString BitmapQuestion(const QString& Name) {
        return "The File  " + Name + "  already exists overwrite it?";
    }
};

TEST_F(GraphOutputTest, SaveBitmapWritesTheWindowsPictureAtItsSize) {
    Doc().GraphFileName = "/data/run1.gra";
    Prompts_->ChooseSave(PathOf("chart.bmp"));
    ActionNamed(Graph->File1, "Save &Bitmap")->trigger();

    ASSERT_EQ(Prompts_->SaveRequests.size(), 1u);
    const FileDialogRequest& Request = Prompts_->SaveRequests[0];
    EXPECT_EQ(Request.Filters, (std::vector<FileFilter>{{"Bitmap File", "*.bmp"},
                                                        {"PNG File", "*.png"},
                                                        {"SVG File", "*.svg"},
                                                        {"PDF File", "*.pdf"}}));
    EXPECT_EQ(Request.FilterIndex, 1);
    // The proposal comes from the graph file's name with its extension removed, so the dialog can
    // put the picture's own extension on it.
    EXPECT_EQ(Request.FileName, "/data/run1");
    EXPECT_EQ(Request.DefaultExtension, "bmp");
    EXPECT_TRUE(Request.HideReadOnly);
    EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"save"}));

    const QByteArray Bytes = ReadBytes("chart.bmp");
    // BMP files begin with the letters BM, so this tells the format before anything is decoded.
    ASSERT_TRUE(Bytes.startsWith("BM"));
    QImage Saved;
    ASSERT_TRUE(Saved.loadFromData(Bytes, "BMP"));
    EXPECT_EQ(Saved.size(), QSize(350, 300));
    // Cuts the window's picture to exactly 350 by 300, as images of different sizes do not compare
    // equal. Both sides are then brought to RGB32, so that only colours count and not the storage
    // format.
    const QImage Expected = Graph->Image1->Picture().copy(0, 0, 350, 300);
    EXPECT_EQ(Saved.convertToFormat(QImage::Format_RGB32),
              Expected.convertToFormat(QImage::Format_RGB32));
    // The series is in it, not just black.
    EXPECT_EQ(Saved.pixel(100, 0), qRgb(0, 0, 0));
    // Pure green is the colour of series 1 on the screen; one such pixel is enough to show that
    // the curve was drawn.
    bool SawSeries = false;
    for (int Y = 0; Y < Saved.height(); ++Y)
        for (int X = 0; X < Saved.width(); ++X)
            SawSeries = SawSeries || Saved.pixel(X, Y) == qRgb(0, 255, 0);
    EXPECT_TRUE(SawSeries);
}

// One typed name and filter with the file expected from them. Filters count from 1 in the order of
// the dialog's list: bitmap, PNG, SVG, PDF.
struct PictureCase {
    const char* Typed;
    int FilterIndex;
    const char* Written;
    // The bytes the file has to begin with, which show the format really written whatever the file
    // is called.
    const char* Magic;
};

// GoogleTest finds this function through the type's namespace and uses it to name the case in a
// failure report, instead of dumping the bytes of the struct.
void PrintTo(const PictureCase& C, std::ostream* Out) {
    *Out << C.Typed << " with filter " << C.FilterIndex;
}

class SaveBitmapFormatTest : public GraphOutputTest,
                             public ::testing::WithParamInterface<PictureCase> {};

TEST_P(SaveBitmapFormatTest, TheTypedExtensionOrElseTheFilterChoosesTheFormat) {
    const PictureCase& C = GetParam();
    Prompts_->ChooseSave(PathOf(C.Typed), C.FilterIndex);
    ActionNamed(Graph->File1, "Save &Bitmap")->trigger();
    EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"save"}));
    EXPECT_TRUE(Prompts_->StandardErrors.empty());
    // Where an extension was added, the bare name must not have been created as well: "chart" with
    // filter 2 gives chart.png and no file called chart.
    if (QString::fromLatin1(C.Typed) != QString::fromLatin1(C.Written)) {
        EXPECT_FALSE(QFile::exists(PathOf(C.Typed)));
    }
    const QByteArray Bytes = ReadBytes(C.Written);
    EXPECT_TRUE(Bytes.startsWith(C.Magic)) << Bytes.left(8).toHex().toStdString();
    QImage Saved;
    // No format is passed, so Qt recognises it from the contents. This matters for chart.v2, whose
    // extension names no picture format. BMP and PNG both keep pixels exactly, so the comparison
    // can be strict.
    ASSERT_TRUE(Saved.loadFromData(Bytes));
    EXPECT_EQ(Saved.convertToFormat(QImage::Format_RGB32),
              Graph->Image1->Picture().copy(0, 0, 350, 300).convertToFormat(QImage::Format_RGB32));
}

// Covers the order of precedence: a known extension decides, in capitals too; otherwise the filter
// does. An unknown extension stays in the name, so chart.v2 with filter 2 is a PNG file still
// called chart.v2.
INSTANTIATE_TEST_SUITE_P(Names, SaveBitmapFormatTest,
                         ::testing::Values(PictureCase{"chart.bmp", 1, "chart.bmp", "BM"},
                                           PictureCase{"chart.png", 2, "chart.png", "\x89PNG"},
                                           // A typed .bmp or .png wins over the filter.
                                           PictureCase{"chart.png", 1, "chart.png", "\x89PNG"},
                                           PictureCase{"chart.bmp", 2, "chart.bmp", "BM"},
                                           PictureCase{"Chart.PNG", 1, "Chart.PNG", "\x89PNG"},
                                           // No extension: the filter's is added.
                                           PictureCase{"chart", 1, "chart.bmp", "BM"},
                                           PictureCase{"chart", 2, "chart.png", "\x89PNG"},
                                           // Another extension: the filter says the format.
                                           PictureCase{"chart.v2", 1, "chart.v2", "BM"},
                                           PictureCase{"chart.v2", 2, "chart.v2", "\x89PNG"}));

// SVG and PDF are drawn afresh: texts as texts, lines as lines, one page of
// the chart's size.
TEST_F(GraphOutputTest, SaveBitmapWritesSvgAndPdfByFilterOrExtension) {
    Doc().GraphSettings.TitTop1 = "Output chart";
    Graph->RedrawGraph();
    // Filter 3 is SVG, and as the name has no extension the file becomes chart.svg.
    Prompts_->ChooseSave(PathOf("chart"), 3);
    Graph->SaveBitmap();
    const std::optional<std::pair<QStringList, int>> Svg = SvgContent(ReadBytes("chart.svg"));
    ASSERT_TRUE(Svg);
    EXPECT_TRUE(Svg->first.contains("Output chart"));
    EXPECT_TRUE(Svg->first.contains("10.00")); // the fixed axes' top number
    EXPECT_GT(Svg->second, 5);

    // The extension wins over the bitmap filter although it is in capitals, and the name is kept
    // as typed.
    Prompts_->ChooseSave(PathOf("chart.PDF"), 1);
    Graph->SaveBitmap();
    const QList<PdfPage> Pages = PdfPagesOf(ReadBytes("chart.PDF"));
    ASSERT_EQ(Pages.size(), 1);
    // Page sizes are in points, 72 to the inch, and the chart has 96 pixels to the inch, hence the
    // factor 0.75: a width of 350 pixels gives 262.5 points. The tolerance of 1 allows for
    // rounding to whole points.
    EXPECT_NEAR(Pages[0].MediaBox.width(), DrawnSize().width() * 0.75, 1);
    EXPECT_NEAR(Pages[0].MediaBox.height(), DrawnSize().height() * 0.75, 1);
    EXPECT_FALSE(Pages[0].Content.isEmpty());
    EXPECT_TRUE(Prompts_->StandardErrors.empty());
}

// "Paper Colours" in the Graph menu: the chart on white as Print Graph draws
// it, in the window and in its pictures.
TEST_F(GraphOutputTest, PaperColoursExportOnWhite) {
    QAction* Paper = ActionNamed(Graph->Settings2, "&Paper Colours");
    ASSERT_NE(Paper, nullptr);
    EXPECT_FALSE(Paper->isChecked());
    // The action switches the setting and redraws the window at once; the test reads the new
    // picture without asking for a redraw.
    Paper->trigger();
    EXPECT_TRUE(PaperColoursChosen(Doc()));
    Prompts_->ChooseSave(PathOf("paper.png"));
    Graph->SaveBitmap();
    QImage Saved;
    ASSERT_TRUE(Saved.load(PathOf("paper.png")));
    EXPECT_EQ(Saved.size(), DrawnSize());
    EXPECT_EQ(Saved.pixel(0, 0), qRgb(255, 255, 255));
    // Setting the top byte makes the pixel opaque, as qRgb values are, so the comparison does not
    // depend on whether the picture stores an alpha value.
    EXPECT_EQ(Graph->Image1->Picture().pixel(0, 0) | 0xFF000000, qRgb(255, 255, 255));
    // A second trigger switches back, and the background must be black again.
    Paper->trigger();
    EXPECT_FALSE(PaperColoursChosen(Doc()));
    EXPECT_EQ(Graph->Image1->Picture().pixel(0, 0) | 0xFF000000, qRgb(0, 0, 0));
}

TEST_F(GraphOutputTest, CopyGraphPutsAnImageSvgAndPdfOnTheClipboard) {
    QAction* Copy = ActionNamed(Graph->File1, "Copy &Graph");
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(Copy->shortcut(), QKeySequence(QKeySequence::Copy));
    // Clears what an earlier copy may have left, so the checks can only pass on data put there by
    // this command.
    QApplication::clipboard()->clear();
    Copy->trigger();
    const QMimeData* Data = QApplication::clipboard()->mimeData();
    ASSERT_NE(Data, nullptr);
    ASSERT_TRUE(Data->hasImage());
    // The clipboard hands the image over inside a QVariant, which has to be cast back to QImage.
    const QImage Picture = qvariant_cast<QImage>(Data->imageData());
    EXPECT_EQ(Picture.size(), DrawnSize());
    EXPECT_EQ(Picture.pixel(0, 0) | 0xFF000000, qRgb(0, 0, 0));
    const std::optional<std::pair<QStringList, int>> Svg = SvgContent(Data->data("image/svg+xml"));
    ASSERT_TRUE(Svg);
    EXPECT_TRUE(Svg->first.contains("10.00"));
    // A one-page PDF of the picture's size at 96 per inch.
    const QByteArray Pdf = Data->data("application/pdf");
    ASSERT_TRUE(Pdf.startsWith("%PDF-"));
    // The character after "Page" is part of the search, so the "/Type /Pages" entry of the page
    // tree is not counted as a page.
    EXPECT_EQ(Pdf.count("/Type /Page\n") + Pdf.count("/Type /Page\r") + Pdf.count("/Type /Page "),
              1);
    // Takes the text between "/MediaBox [" and the next bracket. It holds left, bottom, right and
    // top, so entries 2 and 3 are the width and height of a page that starts at 0, 0.
    const QString Box = QString::fromLatin1(Pdf).section("/MediaBox [", 1, 1).section(']', 0, 0);
    const QStringList Corners = Box.simplified().split(' ');
    ASSERT_EQ(Corners.size(), 4) << Box.toStdString();
    EXPECT_NEAR(Corners[2].toDouble(), DrawnSize().width() * 0.75, 1);
    EXPECT_NEAR(Corners[3].toDouble(), DrawnSize().height() * 0.75, 1);
}

TEST_F(GraphOutputTest, TheOverwriteQuestionNamesTheFileToBeWritten) {
    WriteBytes("chart.png", "old");
    // Filter 2 turns "chart" into chart.png, which exists. The question therefore has to come
    // after the extension is added; a check of the typed name would find no file.
    Prompts_->ChooseSave(PathOf("chart"), 2);
    Prompts_->Answers.push_back(MessageButton::No);
    Prompts_->SaveAnswers.push_back(std::nullopt);
    Graph->SaveBitmap();
    EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"save", "beep", "message", "save"}));
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, BitmapQuestion(PathOf("chart.png")));
    // The dialog opens again on the name and filter chosen.
    ASSERT_EQ(Prompts_->SaveRequests.size(), 2u);
    EXPECT_EQ(Prompts_->SaveRequests[1].FileName, PathOf("chart.png"));
    // The filter has to be kept along with the name, or the dialog would come back on a format the
    // user did not choose.
    EXPECT_EQ(Prompts_->SaveRequests[1].FilterIndex, 2);
    EXPECT_EQ(ReadBytes("chart.png"), "old");
    EXPECT_FALSE(QFile::exists(PathOf("chart")));
}

TEST_F(GraphOutputTest, SaveBitmapAsksBeforeReplacingAFile) {
    WriteBytes("old.bmp", "old");
    Prompts_->ChooseSave(PathOf("old.bmp"));
    Prompts_->Answers.push_back(MessageButton::No);
    // No leads back to the dialog, so a second answer is needed; this empty one cancels it and
    // ends the command.
    Prompts_->SaveAnswers.push_back(std::nullopt);
    ActionNamed(Graph->PopupMenu1, "Save &Bitmap")->trigger();
    EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"save", "beep", "message", "save"}));
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, BitmapQuestion(PathOf("old.bmp")));
    EXPECT_EQ(Prompts_->Messages[0].Icon, MessageIcon::Warning);
    EXPECT_EQ(Prompts_->Messages[0].Buttons, YesNoButtons);
    EXPECT_EQ(Prompts_->SaveRequests[1].FileName, PathOf("old.bmp"));
    EXPECT_EQ(ReadBytes("old.bmp"), "old");

    // The requests are counted over the whole test: 0 and 1 belong to the refused command above,
    // and 2 is the dialog of this one.
    Prompts_->ChooseSave(PathOf("old.bmp"));
    Prompts_->Answers.push_back(MessageButton::Yes);
    Graph->SaveBitmap();
    EXPECT_TRUE(ReadBytes("old.bmp").startsWith("BM"));
    // Every Save Bitmap starts from the graph file's name again.
    EXPECT_EQ(Prompts_->SaveRequests[2].FileName, "NoName");
}

TEST_F(GraphOutputTest, BitmapThatCannotBeCreatedIsReported) {
    const QString Name = PathOf("no such folder/chart.bmp");
    Prompts_->ChooseSave(Name);
    Graph->SaveBitmap();
    // Comparing the whole list also proves that there was just one error. Its second line carries
    // the system's own reason for the missing folder.
    EXPECT_EQ(Prompts_->StandardErrors,
              std::vector<QString>(
                  {"Cannot create file " + Name + "\n" + Name + ": No such file or directory"}));
    EXPECT_FALSE(QFile::exists(Name));
}

TEST_F(GraphOutputTest, PrintGraphPrintsOnlyWhenTheDialogIsConfirmed) {
    // With an output file set, the program's printer writes a PDF there, so the test needs no real
    // printer.
    ProgramPrinter().setOutputFileName(PathOf("chart.pdf"));
    // False plays a cancelled print dialog, after which no file may exist.
    Prompts_->PrintAnswers.push_back(false);
    ActionNamed(Graph->File1, "&Print Graph")->trigger();
    EXPECT_FALSE(QFile::exists(PathOf("chart.pdf")));
    ASSERT_EQ(Prompts_->PrintRequests.size(), 1u);
    EXPECT_EQ(Prompts_->PrintRequests[0].HelpContext, 1300);
    EXPECT_FALSE(Prompts_->PrintRequests[0].PageNumbers);

    // Paper resolves the scales as the screen does: the log range widens.
    Doc().GraphSettings.LogX = true;
    // On a log axis the limits 2 and 50 widen to the powers of ten around them, 1 and 100.
    Doc().GraphSettings.MinX = 2;
    Doc().GraphSettings.MaxX = 50;
    Prompts_->PrintAnswers.push_back(true);
    ActionNamed(Graph->File1, "&Print Graph")->trigger();
    EXPECT_TRUE(ReadBytes("chart.pdf").startsWith("%PDF"));
    EXPECT_TRUE(Prompts_->StandardErrors.empty());
    // The widened limits are written back to the document, so printing changes the settings that
    // the window uses too.
    EXPECT_NEAR(double(Doc().GraphSettings.MinX), 1, 1e-12);
    EXPECT_NEAR(double(Doc().GraphSettings.MaxX), 100, 1e-12);
}

TEST_F(GraphOutputTest, PrintSetupRunsThePrinterSetUp) {
    Prompts_->SetupAnswers.push_back(true);
    ActionNamed(Graph->File1, "P&rint Setup...")->trigger();
    // The set up dialog gets the same help context, 1300, as the print dialog.
    EXPECT_EQ(Prompts_->SetupRequests, std::vector<int>({1300}));
}

// The first two fields are set on the printer; the last two are the facts expected to be read back
// from it.
struct PrinterCase {
    QPrinter::ColorMode Mode;
    QPageLayout::Orientation Orientation;
    bool Color;
    bool Portrait;
};

// Needs no graph window, so it stands apart from the fixture above.
class PrinterFactsTest : public ::testing::TestWithParam<PrinterCase> {};

TEST_P(PrinterFactsTest, PaperProfileFollowsThePrintersColourAndOrientation) {
    QPrinter Printer;
    // Nothing is painted in this test, and the null device keeps a stray page from leaving a file
    // behind.
    Printer.setOutputFileName(QStringLiteral("/dev/null"));
    Printer.setColorMode(GetParam().Mode);
    Printer.setPageOrientation(GetParam().Orientation);
    const PrinterSurface Facts = PrinterSurfaceOf(Printer);
    EXPECT_EQ(Facts.ColorPrinter, GetParam().Color);
    EXPECT_EQ(Facts.Portrait, GetParam().Portrait);
}

// All four pairs of colour mode and orientation are listed, so a mix-up of the two flags would
// fail in at least one case.
INSTANTIATE_TEST_SUITE_P(
    Printers, PrinterFactsTest,
    ::testing::Values(PrinterCase{QPrinter::Color, QPageLayout::Portrait, true, true},
                      PrinterCase{QPrinter::GrayScale, QPageLayout::Portrait, false, true},
                      PrinterCase{QPrinter::Color, QPageLayout::Landscape, true, false},
                      PrinterCase{QPrinter::GrayScale, QPageLayout::Landscape, false, false}));

// The window's picture is the picture tessel-batch render draws of the same
// chart on the same drawing area, pixel for pixel (titles, numbers, legend),
// also where the system's font settings ask for other hinting and coloured
// edges than the program's own.
TEST_F(GraphOutputTest, TheWindowShowsThePictureTheBatchToolRenders) {
    // Titles on several sides, a legend name and a second series on the right axis bring text,
    // numbers and points into the comparison, where a difference in font rendering would show.
    TGraphSettings& G = Doc().GraphSettings;
    G.TitTop1 = "Monthly rainfall";
    G.TitX1 = "Month";
    G.TitYL = "Rain mm";
    G.TitYR = "Yield";
    Doc().SeriesList().front()->Look.Title = "Station";
    Series& Right = AddSeries(Graph->MainF(), {{"1", "2"}, {"4", "6"}});
    Right.Look.LeftAxis = false;
    Right.Look.ShowPoints = true;
    Right.Look.Title = "Field";
    // The settings were changed directly in the document, so the window needs a redraw before its
    // picture can match the saved file.
    Graph->RedrawGraph();
    const QString File = PathOf("chart.gra");
    ASSERT_TRUE(WriteGraphFile(Doc(), File.toStdString()).Ok);
    // This font setup first includes the system's own and then assigns full hinting and RGB edges
    // on top, so that the batch tool meets settings other than the program's.
    QFile Fonts(PathOf("fonts.conf"));
    ASSERT_TRUE(Fonts.open(QIODevice::WriteOnly));
    Fonts.write("<?xml version=\"1.0\"?><fontconfig>"
                "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>"
                "<match target=\"font\">"
                "<edit name=\"hintstyle\" mode=\"assign\"><const>hintfull</const></edit>"
                "<edit name=\"rgba\" mode=\"assign\"><const>rgb</const></edit>"
                "</match></fontconfig>");
    // Closing writes out the buffered text, which must be on disk before the batch process reads
    // it.
    Fonts.close();

    const QSize Area = DrawnSize();
    QProcess Batch;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    // The variable is set only in the child's copy of the environment, so fonts in the test
    // process stay as they are.
    Environment.insert("FONTCONFIG_FILE", PathOf("fonts.conf"));
    Batch.setProcessEnvironment(Environment);
    // The tool gets the drawing area as width x height and also the width of the primary screen,
    // so that it works from the same measures as the window.
    Batch.start(QStringLiteral(TESSEL_BATCH_EXE),
                {"render", File, PathOf("batch.png"), "--size",
                 QString("%1x%2").arg(Area.width()).arg(Area.height()), "--screen",
                 QString::number(QGuiApplication::primaryScreen()->size().width())});
    // Waits without a time limit; the result is false if the program could not be started.
    ASSERT_TRUE(Batch.waitForFinished(-1));
    ASSERT_EQ(Batch.exitCode(), 0) << Batch.readAllStandardError().toStdString();
    QImage Rendered;
    ASSERT_TRUE(Rendered.load(PathOf("batch.png")));
    // The picture is cut to the drawing area, the size at which the batch tool was told to render.
    const QImage Shown = Graph->Image1->Picture().copy(QRect(QPoint(0, 0), Area));
    EXPECT_EQ(Rendered.convertToFormat(QImage::Format_RGB32),
              Shown.convertToFormat(QImage::Format_RGB32));
}

} // namespace
} // namespace tessel::ui::test
