// The pages the windows print, on printers of any resolution, against the
// pages of the batch tool, which lays them out on a 300 dpi PDF page.

#include "core/document.h"
#include "core/graph_file.h"
#include "graph_test_support.h"
#include "pdf_pages.h"
#include "pdf_words.h"
#include "ui/fit_preferences.h"
#include "ui/program_state.h"
#include "ui/program_windows.h"
#include "ui/spread_window.h"
#include "ui/text_memo.h"
#include "ui/text_window.h"

#include <QAction>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>

namespace tessel::ui::test {
namespace {

// The batch tool is told the orientation and the colour mode but not the resolution, so a page
// printed at 600 or 1200 dpi has to match a reference that does not change with it.
struct PaperCase {
    const char* Name;
    int Resolution;
    QPageLayout::Orientation Orientation;
    QPrinter::ColorMode Mode;
};

void PrintTo(const PaperCase& C, std::ostream* Out) {
    *Out << C.Name;
}

const PaperCase Paper1200Portrait{"1200_portrait", 1200, QPageLayout::Portrait, QPrinter::Color};
const PaperCase Paper600Landscape{"600_landscape", 600, QPageLayout::Landscape, QPrinter::Color};
const PaperCase Paper1200Mono{"1200_mono", 1200, QPageLayout::Portrait, QPrinter::GrayScale};
const PaperCase Paper600MonoLandscape{"600_mono_landscape", 600, QPageLayout::Landscape,
                                      QPrinter::GrayScale};

// The operator a line of a page's drawing ends with.
QByteArray OperatorOf(const QByteArray& Line) {
    // Surrounding blanks go and runs of them become one, so "1 0 0 scn " gives "scn". An empty
    // line gives an empty operator, which is not a setting.
    const QList<QByteArray> Tokens = Line.simplified().split(' ');
    return Tokens.isEmpty() ? QByteArray() : Tokens.back();
}

// PDF operators that draw nothing and just replace a value of the graphics state: colours, line
// width, caps, joins, dashes and the like. Operators whose order counts, such as cm, q and Q, must
// stay out of the list, because DrawingOf drops repeated ones.
bool IsSetting(const QByteArray& Operator) {
    static const QList<QByteArray> Settings{"cs", "CS", "scn", "SCN", "gs",
                                            "w",  "J",  "j",   "d",   "M"};
    return Settings.contains(Operator);
}

// The lines of a page's drawing, with each run of settings cut to the last
// setting of each kind: that is what the run sets. Qt's PDF engine repeats
// a colour at the start of a later job on the same printer.
QList<QByteArray> DrawingOf(const QByteArray& Content) {
    QList<QByteArray> Lines, Run;
    const auto EndRun = [&Lines, &Run] {
        // Keeps a setting when no later line of the run has the same operator. The run "0 0 0
        // scn", "1 w", "1 0 0 scn" becomes "1 w", "1 0 0 scn"; the lines that stay keep their
        // order.
        for (qsizetype I = 0; I < Run.size(); ++I) {
            bool SetAgain = false;
            for (qsizetype J = I + 1; J < Run.size(); ++J)
                SetAgain = SetAgain || OperatorOf(Run[J]) == OperatorOf(Run[I]);
            if (!SetAgain) Lines.push_back(Run[I]);
        }
        Run.clear();
    };
    for (const QByteArray& Line : Content.split('\n')) {
        if (IsSetting(OperatorOf(Line))) {
            Run.push_back(Line);
            continue;
        }
        // The run is written out ahead of the line that ends it, so no setting moves across
        // something that draws.
        EndRun();
        Lines.push_back(Line);
    }
    // A drawing that ends in a setting, with no line after it, would lose its last run without
    // this.
    EndRun();
    return Lines;
}

// The same colour setting: the numbers within rounding, and on a monochrome
// printer the grey Qt's engine makes of the reference's colour.
bool SameColour(const QByteArray& Printed, const QByteArray& Reference, QPrinter::ColorMode Mode) {
    const QByteArray Operator = OperatorOf(Printed);
    if ((Operator != "scn" && Operator != "SCN") || OperatorOf(Reference) != Operator) return false;
    const QList<QByteArray> P = Printed.simplified().split(' ');
    const QList<QByteArray> R = Reference.simplified().split(' ');
    if (P.size() != R.size() || P.size() < 4) return false;
    // The three colour numbers stand just before the operator. In "/CSp cs 1 0 0 scn" there are
    // six tokens, so First is 2: tokens 2 to 4 are compared as numbers, and "/CSp cs" before them
    // has to match as text.
    const qsizetype First = P.size() - 4;
    if (P.mid(0, First) != R.mid(0, First)) return false;
    double Rgb[3];
    for (int K = 0; K < 3; ++K)
        Rgb[K] = R[First + K].toDouble();
    // Pure red "1 0 0" becomes qGray(255, 0, 0) = 255 * 11 / 32 = 87, so each printed number must
    // be 87 / 255, about 0.3412. A reference that is grey already stays as it is, because the
    // weights 11, 16 and 5 add up to 32.
    if (Mode == QPrinter::GrayScale) {
        const double Grey =
            qGray(qRound(Rgb[0] * 255), qRound(Rgb[1] * 255), qRound(Rgb[2] * 255)) / 255.0;
        Rgb[0] = Rgb[1] = Rgb[2] = Grey;
    }
    for (int K = 0; K < 3; ++K)
        if (std::abs(P[First + K].toDouble() - Rgb[K]) > 1e-6) return false;
    return true;
}

// Where two page drawings part: the first line that differs, or nothing.
std::string FirstDifference(const QByteArray& Printed, const QByteArray& Reference,
                            QPrinter::ColorMode Mode) {
    // The line number in the result counts lines after DrawingOf has cut the settings, so it can
    // be smaller than the line's place in the raw drawing.
    const QList<QByteArray> P = DrawingOf(Printed), R = DrawingOf(Reference);
    for (qsizetype I = 0; I < std::max(P.size(), R.size()); ++I) {
        const QByteArray Tp = I < P.size() ? P[I] : "(end)";
        const QByteArray Tr = I < R.size() ? R[I] : "(end)";
        if (Tp != Tr && !SameColour(Tp, Tr, Mode))
            return "line " + std::to_string(I + 1) + ": " + Tp.left(120).toStdString() +
                   "  versus  " + Tr.left(120).toStdString();
    }
    return {};
}

void ExpectSamePages(const QList<PdfPage>& Printed, const QList<PdfPage>& Reference,
                     QPrinter::ColorMode Mode = QPrinter::Color) {
    // PdfPagesOf returns an empty list for a file it cannot read, so two failed reads would
    // otherwise pass as the same pages.
    ASSERT_FALSE(Reference.isEmpty());
    ASSERT_EQ(Printed.size(), Reference.size());
    for (qsizetype I = 0; I < Printed.size(); ++I) {
        SCOPED_TRACE("page " + std::to_string(I + 1));
        EXPECT_NEAR(Printed[I].MediaBox.width(), Reference[I].MediaBox.width(), 0.01);
        EXPECT_NEAR(Printed[I].MediaBox.height(), Reference[I].MediaBox.height(), 0.01);
        EXPECT_EQ(FirstDifference(Printed[I].Content, Reference[I].Content, Mode), "");
    }
}

class PrintedPagesTest : public GraphTest {
protected:
    // The program has one printer that outlives the test, so what UsePrinter changes is noted here
    // and put back by TearDown.
    void SetUp() override {
        GraphTest::SetUp();
        const QPrinter& Printer = ProgramPrinter();
        SavedResolution_ = Printer.resolution();
        SavedLayout_ = Printer.pageLayout();
        SavedMode_ = Printer.colorMode();
    }

    void TearDown() override {
        QPrinter& Printer = ProgramPrinter();
        // The file name is cleared first, because Qt may change the output format along with it;
        // the saved values are then set on the printer as it will stay.
        Printer.setOutputFileName(QString());
        Printer.setResolution(SavedResolution_);
        Printer.setPageLayout(SavedLayout_);
        Printer.setColorMode(SavedMode_);
        GraphTest::TearDown();
    }

    // The program's printer as a PDF printer of A4 paper with the batch
    // tool's quarter inch margins, at Paper's resolution.
    void UsePrinter(const PaperCase& Paper, const QString& FileName) {
        // Format and file name come before the resolution and the layout, so that those two are
        // set on the PDF printer and not on the one used before.
        QPrinter& Printer = ProgramPrinter();
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(PathOf(FileName));
        Printer.setResolution(Paper.Resolution);
        // A quarter of an inch in millimetres: 0.25 * 25.4 = 6.35.
        constexpr qreal Margin = 0.25 * 25.4;
        Printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), Paper.Orientation,
                                          QMarginsF(Margin, Margin, Margin, Margin),
                                          QPageLayout::Millimeter));
        Printer.setColorMode(Paper.Mode);
        // A printer need not take the resolution it is asked for, and pages printed at another one
        // would say nothing about this case.
        ASSERT_EQ(Printer.resolution(), Paper.Resolution);
    }

    // A job that wrote no readable PDF gives an empty list, which ExpectSamePages turns down by
    // its page count.
    QList<PdfPage> Printed(const QString& FileName) const {
        return PdfPagesOf(ReadBytes(FileName));
    }

    // The pages of tessel-batch Command for the graph file.
    QList<PdfPage> BatchPages(const QString& Command, const QString& GraphFile,
                              const PaperCase& Paper) const {
        QStringList Arguments{Command, GraphFile, PathOf("batch.pdf")};
        if (Paper.Orientation == QPageLayout::Landscape) Arguments << "--landscape";
        if (Paper.Mode == QPrinter::GrayScale) Arguments << "--mono";
        QProcess Batch;
        Batch.start(QStringLiteral(TESSEL_BATCH_EXE), Arguments);
        EXPECT_TRUE(Batch.waitForFinished(-1));
        EXPECT_EQ(Batch.exitCode(), 0) << Batch.readAllStandardError().toStdString();
        return Printed(QStringLiteral("batch.pdf"));
    }

    // Callers use GraphWindow() without a check of their own, so a file that opened with a message
    // or without a graph window is reported here.
    TMDIMainF& OpenExample(const char* Name) {
        TMDIMainF& Frame = MakeFrame(ProgramWindowHooks());
        Frame.OpenFile(Example(Name), 2);
        ProcessEvents();
        EXPECT_TRUE(Prompts_->Messages.empty());
        EXPECT_NE(GraphWindow(), nullptr);
        return Frame;
    }

    static QString Example(const char* Name) {
        return QStringLiteral(TESSEL_EXAMPLES_DIR "/") + QString::fromLatin1(Name);
    }

private:
    int SavedResolution_ = 0;
    QPageLayout SavedLayout_;
    QPrinter::ColorMode SavedMode_ = QPrinter::Color;
};

// ---- Print Graph ------------------------------------------------------------------------

struct GraphPrintCase {
    const char* Example;
    PaperCase Paper;
};

// Gives names such as "climate.gra_1200_portrait" in the test output.
void PrintTo(const GraphPrintCase& C, std::ostream* Out) {
    *Out << C.Example << "_" << C.Paper.Name;
}

class PrintGraphPagesTest : public PrintedPagesTest,
                            public ::testing::WithParamInterface<GraphPrintCase> {};

TEST_P(PrintGraphPagesTest, PrintGraphPrintsTheBatchToolsPage) {
    const GraphPrintCase& C = GetParam();
    OpenExample(C.Example);
    UsePrinter(C.Paper, "graph.pdf");
    // No user answers here, so the print dialog's acceptance is queued before the command asks for
    // it.
    Prompts_->PrintAnswers.push_back(true);
    ActionNamed(GraphWindow()->File1, "&Print Graph")->trigger();
    EXPECT_TRUE(Prompts_->StandardErrors.empty());
    // The printer keeps its own resolution for what else uses it.
    EXPECT_EQ(ProgramPrinter().resolution(), C.Paper.Resolution);
    ExpectSamePages(Printed("graph.pdf"), BatchPages("print", Example(C.Example), C.Paper),
                    C.Paper.Mode);
}

INSTANTIATE_TEST_SUITE_P(Printers, PrintGraphPagesTest,
                         ::testing::Values(GraphPrintCase{"climate.gra", Paper1200Portrait},
                                           GraphPrintCase{"climate.gra", Paper600Landscape},
                                           GraphPrintCase{"decay.gra", Paper1200Mono},
                                           GraphPrintCase{"fits.gra", Paper600MonoLandscape}));

// With the fit statistics on, the printed equations give each coefficient with
// its standard error; the batch tool, which has no preferences, prints them
// as before.
TEST_F(PrintedPagesTest, PrintGraphGivesTheStandardErrorsWithTheStatisticsOn) {
    OpenExample("fits.gra");
    Doc().GraphSettings.ShowEquations = true;
    // Turned on for this one job and off again right after it, ahead of the checks, so that other
    // tests print without the standard errors.
    SetPrintFitStatistics(true);
    UsePrinter(Paper600Landscape, "graph.pdf");
    Prompts_->PrintAnswers.push_back(true);
    ActionNamed(GraphWindow()->File1, "&Print Graph")->trigger();
    SetPrintFitStatistics(false);
    // The words of all pages are joined by single blanks, so the text looked for below matches
    // whatever the spacing or line breaks between A and B are on paper.
    QStringList Words;
    for (const PdfWordPage& Page : PdfWordsOf(PathOf("graph.pdf")))
        for (const PdfWord& Word : Page.Words)
            Words << Word.Text;
    // The linear fit of series 1: A = 4.22 ± 0.44, B = 1.561 ± 0.060.
    const QString Line = Words.join(' ');
    EXPECT_TRUE(Line.contains(QString::fromUtf8("A = 4.22 \u00B1 0.44 B = 1.561 \u00B1 0.060")))
        << Line.toStdString();
    EXPECT_EQ(Words.count(QString::fromUtf8("\u00B1")), 9); // 2 + 3 + 2 + 2 coefficients
}

// ---- Print Data -------------------------------------------------------------------------

struct DataPrintCase {
    // Just a label for the test output; Print decides which window gets the command.
    const char* Window;
    PaperCase Paper;
    int Pages;
    // The window's Print Data command.
    void (*Print)(TMDIMainF&);
};

void PrintTo(const DataPrintCase& C, std::ostream* Out) {
    *Out << C.Window << "_" << C.Paper.Name;
}

// The last window is used although the reference holds the data of the whole file, so the command
// must print the same from whichever series window it is given.
void PrintDataOfTheLastSeriesWindow(TMDIMainF& Frame) {
    auto* Spread = qobject_cast<TSpreadF*>(Frame.SeriesList().back());
    ASSERT_NE(Spread, nullptr);
    Spread->PrintData1->trigger();
}

void PrintDataOfTheGraphWindow(TMDIMainF&) {
    QAction* PrintData = GraphWindow()->findChild<QAction*>(QStringLiteral("PrintData1"));
    ASSERT_NE(PrintData, nullptr);
    PrintData->trigger();
}

class PrintDataPagesTest : public PrintedPagesTest,
                           public ::testing::WithParamInterface<DataPrintCase> {};

TEST_P(PrintDataPagesTest, PrintDataPrintsTheBatchToolsPages) {
    const DataPrintCase& C = GetParam();
    // Four fitted series: more lines than one page holds.
    TMDIMainF& Frame = OpenExample("fits.gra");
    UsePrinter(C.Paper, "data.pdf");
    Prompts_->PrintAnswers.push_back(true);
    C.Print(Frame);
    EXPECT_TRUE(Prompts_->StandardErrors.empty());
    EXPECT_EQ(ProgramPrinter().resolution(), C.Paper.Resolution);
    const QList<PdfPage> Pages = Printed("data.pdf");
    // Fixes the number of pages itself, since the comparison would accept any number that both
    // sides share.
    EXPECT_EQ(Pages.size(), C.Pages);
    // No colour mode is passed, so colours are compared as they are; that fits because the cases
    // below all use colour printers.
    ExpectSamePages(Pages, BatchPages("print-data", Example("fits.gra"), C.Paper));
}

// The landscape page is lower and holds fewer lines, so the same data take four pages instead of
// two. The two portrait cases differ just in the window that gives the command and must both match
// the same batch output.
INSTANTIATE_TEST_SUITE_P(
    Printers, PrintDataPagesTest,
    ::testing::Values(DataPrintCase{"series", Paper1200Portrait, 2, PrintDataOfTheLastSeriesWindow},
                      DataPrintCase{"series", Paper600Landscape, 4, PrintDataOfTheLastSeriesWindow},
                      DataPrintCase{"graph", Paper1200Portrait, 2, PrintDataOfTheGraphWindow}));

// A chart whose series carry errors: the window prints a column per error,
// as the batch tool does.
TEST_F(PrintedPagesTest, PrintDataPrintsAColumnPerErrorAsTheBatchToolDoes) {
    TDocument Chart;
    Series& S = Chart.NewSeriesNumbered(40, 1);
    for (int R = 1; R <= S.MaxIndex; ++R) {
        S.SetCellValue(Series::ColX, R, R);
        S.SetCellValue(Series::ColY, R, Extended(R) * R / 3);
    }
    // The asymmetric error takes two columns and the symmetric one a single column, which makes
    // cells 4, 5 and 6; the shapes are set before those cells are filled. They come out on paper
    // as dY-, dY+ and dX.
    S.SetErrorShapes({ErrorShape::Asymmetric, ErrorShape::Symmetric});
    for (int R = 1; R <= S.MaxIndex; ++R) {
        S.SetCellValue(4, R, 0.3L * R);
        S.SetCellValue(5, R, 0.5L * R);
        S.SetCellValue(6, R, 0.125L);
    }
    // The chart goes through a graph file so that the window and the batch tool start from the
    // same bytes.
    WriteBytes("errors.gra", QByteArray::fromStdString(GraphFileText(Chart)));
    TMDIMainF& Frame = MakeFrame(ProgramWindowHooks());
    Frame.OpenFile(PathOf("errors.gra"), 2);
    ProcessEvents();
    ASSERT_EQ(Frame.SeriesList().size(), 1u);
    UsePrinter(Paper1200Portrait, "data.pdf");
    Prompts_->PrintAnswers.push_back(true);
    PrintDataOfTheLastSeriesWindow(Frame);
    EXPECT_TRUE(Prompts_->StandardErrors.empty());
    ExpectSamePages(Printed("data.pdf"),
                    BatchPages("print-data", PathOf("errors.gra"), Paper1200Portrait));
    const QList<PdfWordPage> Pages = PdfWordsOf(PathOf("data.pdf"));
    ASSERT_FALSE(Pages.isEmpty());
    // The first word Text on the page, or none.
    const auto Find = [&Pages](const QString& Text) -> const PdfWord* {
        for (const PdfWord& Word : Pages[0].Words)
            if (Word.Text == Text) return &Word;
        return nullptr;
    };
    // Row 1's errors stand under their headings, on the line of its Y.
    const PdfWord* Y = Find(".333333333333");
    ASSERT_NE(Y, nullptr);
    // Row 1 holds 0.3, 0.5 and 0.125. The dX error is .125 in each row, so the check of its height
    // relies on Find giving the topmost one.
    for (const auto& [Heading, Value] :
         {std::pair<QString, QString>{"dY-", ".3"}, {"dY+", ".5"}, {"dX", ".125"}}) {
        const PdfWord* H = Find(Heading);
        const PdfWord* V = Find(Value);
        ASSERT_NE(H, nullptr) << Heading.toStdString();
        ASSERT_NE(V, nullptr) << Value.toStdString();
        EXPECT_NEAR(V->Box.left(), H->Box.left(), 0.5) << Heading.toStdString();
        EXPECT_NEAR(V->Box.top(), Y->Box.top(), 0.5) << Value.toStdString();
        // The error columns begin to the right of the Y column.
        EXPECT_GT(H->Box.left(), Y->Box.right());
    }
}

// A job of more than a thousand pages is asked for first; Abort prints none.
TEST_F(PrintedPagesTest, PrintDataAsksBeforeAJobOfThousandsOfPages) {
    TMDIMainF& Frame = MakeFrame(ProgramWindowHooks());
    // One series is filled with 10000 rows, so six of them make 60000 data rows, enough for a job
    // of more than a thousand pages.
    for (int N = 0; N < 6; ++N) {
        // Set before the command, because a new series takes its size from the document at that
        // moment.
        Frame.Doc().MaxDataIndex = 10000;
        Frame.NewData1Click();
        ProcessEvents();
        Series& S = qobject_cast<TSpreadF*>(Frame.SeriesList().back())->SeriesRecord();
        for (int R = 1; R <= S.MaxIndex; ++R) {
            S.SetCellValue(Series::ColX, R, R);
            S.SetCellValue(Series::ColY, R, Extended(R) / 7);
        }
    }
    UsePrinter(Paper1200Portrait, "long.pdf");
    // The two answers wait in separate lists: the print dialog is accepted, and the question about
    // the number of pages gets Abort.
    Prompts_->PrintAnswers.push_back(true);
    Prompts_->Answers.push_back(MessageButton::Abort);
    PrintDataOfTheLastSeriesWindow(Frame);
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    // The whole sentence has to match, but the number is just captured and compared with 1000, so
    // a change in the lines per page does not break the test.
    const QRegularExpressionMatch Asked =
        QRegularExpression(QStringLiteral("^This prints (\\d+) pages\\. Continue\\?$"))
            .match(Prompts_->Messages[0].Text);
    ASSERT_TRUE(Asked.hasMatch()) << Prompts_->Messages[0].Text.toStdString();
    EXPECT_GT(Asked.captured(1).toInt(), 1000);
    EXPECT_EQ(Prompts_->Messages[0].Buttons, YesAbortButtons);
    // A PDF printer creates its file when painting begins, so no file means that the question was
    // asked before the job was started.
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("long.pdf"))));
    EXPECT_TRUE(Prompts_->StandardErrors.empty());
}

// ---- Print Text -------------------------------------------------------------------------

class PrintTextPagesTest : public PrintedPagesTest,
                           public ::testing::WithParamInterface<PaperCase> {
protected:
    // Prints a new text window of 150 lines and returns the pages read back. The tab in each line
    // brings tab stops into the comparison, and the number of lines brings page breaks. The frame
    // is made by the first call and shared by the second.
    QList<PdfPage> PrintText(const PaperCase& Paper, const QString& FileName) {
        if (!Frame_) MakeFrame();
        TTextF* Text = Frame_->NewTextWindow();
        EXPECT_NE(Text, nullptr);
        QStringList Lines;
        for (int I = 1; I <= 150; ++I)
            Lines << QStringLiteral("line %1\twith a tab and some words").arg(I);
        Text->TextMemo->SetLines(Lines);
        UsePrinter(Paper, FileName);
        Prompts_->PrintAnswers.push_back(true);
        Text->Print1->trigger();
        EXPECT_TRUE(Prompts_->StandardErrors.empty());
        return Printed(FileName);
    }
};

TEST_P(PrintTextPagesTest, PrintTextPrintsThePagesOfA300DpiPrinter) {
    // The reference is the same window printed at 300 dpi, not the batch tool's output. Copying
    // the parameter keeps orientation and colour mode equal, so the resolution is the one
    // difference.
    PaperCase At300 = GetParam();
    At300.Resolution = 300;
    const QList<PdfPage> Reference = PrintText(At300, "text300.pdf");
    // With a single page no page break would be compared.
    EXPECT_GT(Reference.size(), 1);
    // This is the second job on the same printer, so its drawing may begin with a repeated colour,
    // which DrawingOf cuts away before the lines are compared.
    ExpectSamePages(PrintText(GetParam(), "text.pdf"), Reference);
}

INSTANTIATE_TEST_SUITE_P(Printers, PrintTextPagesTest,
                         ::testing::Values(Paper1200Portrait, Paper600Landscape));

} // namespace
} // namespace tessel::ui::test
