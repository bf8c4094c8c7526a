// Print Graph and Print Data through Qt's own print dialog, accepted as it
// opens, printed to a PDF file: the pages are the batch tool's pages.

#include "graph_test_support.h"
#include "pdf_words.h"
#include "ui/program_state.h"
#include "ui/program_windows.h"
#include "ui/qt_prompts.h"
#include "ui/spread_window.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace tessel::ui::test {
namespace {

// One print job seen from both sides: what the window does and which batch command makes the
// reference from the same example. Before runs once the file is open and Qt's own dialogs are
// switched in, but ahead of the handler for the print dialog.
struct DialogPrintCase {
    const char* Name;
    const char* Example;
    // The batch tool's command that prints the same document.
    const char* BatchCommand;
    // Checked apart from the comparison, so that a page count that is wrong on both sides still
    // fails.
    int Pages;
    // The window's command that shows the print dialog.
    void (*Print)(TMDIMainF&);
    // What the user does before, if anything.
    void (*Before)(TMDIMainF&) = nullptr;
};

// GoogleTest finds this by argument lookup and shows the name for a case, where it would otherwise
// dump the struct's bytes; it has to stay in the struct's namespace.
void PrintTo(const DialogPrintCase& C, std::ostream* Out) {
    *Out << C.Name;
}

// A failed ASSERT here leaves just this function; the test then goes on and fails because no
// dialog was accepted.
void PrintGraphOfTheGraphWindow(TMDIMainF&) {
    QAction* PrintGraph = GraphWindow()->findChild<QAction*>(QStringLiteral("PrintGraph1"));
    ASSERT_NE(PrintGraph, nullptr);
    PrintGraph->trigger();
}

// Opens WhenModalShown to the free functions below, which are no members of a fixture. It is
// called as a static function, so no Modals object is needed.
struct Modals : UiTest {
    using UiTest::WhenModalShown;
};

// Print Setup, accepted as it opens.
void AcceptPrintSetup(TMDIMainF&) {
    bool Accepted = false;
    Modals::WhenModalShown([&Accepted](QWidget* Modal) {
        auto* Buttons = Modal->findChild<QDialogButtonBox*>();
        ASSERT_NE(Buttons, nullptr);
        Buttons->button(QDialogButtonBox::Ok)->click();
        Accepted = true;
    });
    QAction* Setup = GraphWindow()->findChild<QAction*>(QStringLiteral("PrintSetup1"));
    ASSERT_NE(Setup, nullptr);
    Setup->trigger();
    // Stays false when no dialog came up or its button box was not found, which would otherwise
    // pass unseen.
    EXPECT_TRUE(Accepted);
}

void PrintDataOfASeriesWindow(TMDIMainF& Frame) {
    // The first series window is asked, yet the reference is made from the file alone, so the
    // pages must not depend on which window prints.
    auto* Spread = qobject_cast<TSpreadF*>(Frame.SeriesList().front());
    ASSERT_NE(Spread, nullptr);
    Spread->PrintData1->trigger();
}

// Where a printed word lies against the reference's, in points.
double Distance(const QRectF& A, const QRectF& B) {
    // The largest shift of the four edges, so a word that grew counts as well as one that moved.
    // With left edges 10 and 10.4, right edges 40 and 40.9 and equal tops and bottoms it is 0.9,
    // which is within the limit of 1.
    return std::max({std::abs(A.left() - B.left()), std::abs(A.top() - B.top()),
                     std::abs(A.right() - B.right()), std::abs(A.bottom() - B.bottom())});
}

// The same words on pages of the same size, each within a point of the
// reference's place.
void ExpectSameWords(const QList<PdfWordPage>& Printed, const QList<PdfWordPage>& Reference) {
    // An empty list is also what a failed batch run or a failed pdftotext gives; without this
    // check two failures would compare as equal.
    ASSERT_FALSE(Reference.isEmpty());
    ASSERT_EQ(Printed.size(), Reference.size());
    for (qsizetype P = 0; P < Printed.size(); ++P) {
        SCOPED_TRACE("page " + std::to_string(P + 1));
        EXPECT_NEAR(Printed[P].Size.width(), Reference[P].Size.width(), 0.01);
        EXPECT_NEAR(Printed[P].Size.height(), Reference[P].Size.height(), 0.01);
        const QList<PdfWord>& Words = Printed[P].Words;
        const QList<PdfWord>& Expected = Reference[P].Words;
        ASSERT_FALSE(Expected.isEmpty());
        ASSERT_EQ(Words.size(), Expected.size());
        for (qsizetype W = 0; W < Words.size(); ++W) {
            // Stops at the first word that differs, since one missing word would shift all that
            // follow and bury the cause.
            ASSERT_EQ(Words[W].Text.toStdString(), Expected[W].Text.toStdString());
            ASSERT_LE(Distance(Words[W].Box, Expected[W].Box), 1.0)
                << "word " << W + 1 << " \"" << Words[W].Text.toStdString() << "\" at ("
                << Words[W].Box.left() << ", " << Words[W].Box.top() << "), the batch tool's at ("
                << Expected[W].Box.left() << ", " << Expected[W].Box.top() << ")";
        }
    }
}

class PrintDialogPagesTest : public GraphTest,
                             public ::testing::WithParamInterface<DialogPrintCase> {
protected:
    // PrintDialogs points to a local object of the test body, which is gone by now. The program's
    // printer is shared, so a file name left in it would send later jobs to this test's file.
    void TearDown() override {
        Prompts_->PrintDialogs = nullptr;
        ProgramPrinter().setOutputFileName(QString());
        GraphTest::TearDown();
    }

    static QString Example(const char* Name) {
        return QStringLiteral(TESSEL_EXAMPLES_DIR "/") + QString::fromLatin1(Name);
    }

    // The checks do not stop the function, as it has to return a list; after a failed run that
    // list is empty and ExpectSameWords refuses it.
    QList<PdfWordPage> BatchPages(const DialogPrintCase& C) const {
        QProcess Batch;
        Batch.start(QStringLiteral(TESSEL_BATCH_EXE),
                    {QString::fromLatin1(C.BatchCommand), Example(C.Example), PathOf("batch.pdf")});
        EXPECT_TRUE(Batch.waitForFinished(-1));
        EXPECT_EQ(Batch.exitCode(), 0) << Batch.readAllStandardError().toStdString();
        return PdfWordsOf(PathOf("batch.pdf"));
    }
};

TEST_P(PrintDialogPagesTest, TheDialogsDefaultsPrintTheBatchToolsPages) {
    const DialogPrintCase& C = GetParam();
    TMDIMainF& Frame = MakeFrame(ProgramWindowHooks());
    Frame.OpenFile(Example(C.Example), 2);
    ProcessEvents();
    ASSERT_TRUE(Prompts_->Messages.empty());
    ASSERT_NE(GraphWindow(), nullptr);

    // Set after the file is opened. Print dialogs are Qt's own from here on, while standard errors
    // still go to the recording prompts that are checked below.
    QtPrompts Dialogs;
    Prompts_->PrintDialogs = &Dialogs;
    if (C.Before) C.Before(Frame);
    const QString FileName = PathOf("dialog.pdf");
    bool Accepted = false;
    // The user leaves everything as the dialog shows it but for the name of
    // the file, and presses Print.
    WhenModalShown([&](QWidget* Modal) {
        auto* Dialog = qobject_cast<QPrintDialog*>(Modal);
        ASSERT_NE(Dialog, nullptr);
        // These are object names from inside Qt's dialog, not part of its public interface, so
        // each widget is checked before it is used.
        auto* Printers = Dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* Name = Dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* Buttons = Dialog->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(Printers && Name && Buttons);
        // Without printers of the system, printing to a file is the default.
        ASSERT_EQ(Printers->currentText().toStdString(), "Print to File (PDF)");
        Name->setText(FileName);
        Buttons->button(QDialogButtonBox::Ok)->click();
        Accepted = true;
    });
    C.Print(Frame);
    EXPECT_TRUE(Accepted);
    EXPECT_TRUE(Prompts_->StandardErrors.empty());

    const QList<PdfWordPage> Printed = PdfWordsOf(FileName);
    EXPECT_EQ(Printed.size(), C.Pages);
    ExpectSameWords(Printed, BatchPages(C));
}

// The second case accepts Print Setup first, which must leave the printed page as the batch tool
// has it. The third is the one whose output runs over a page break.
INSTANTIATE_TEST_SUITE_P(Commands, PrintDialogPagesTest,
                         ::testing::Values(DialogPrintCase{"print_graph", "climate.gra", "print", 1,
                                                           PrintGraphOfTheGraphWindow},
                                           DialogPrintCase{"print_setup_then_graph", "decay.gra",
                                                           "print", 1, PrintGraphOfTheGraphWindow,
                                                           AcceptPrintSetup},
                                           DialogPrintCase{"print_data", "fits.gra", "print-data",
                                                           2, PrintDataOfASeriesWindow}));

} // namespace
} // namespace tessel::ui::test
