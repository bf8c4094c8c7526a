/*
 * Puts spreadsheet tables on the clipboard, sends the paste keys or triggers the menu entry, and
 * compares the resulting series cells, titles and status messages. Plain Paste fills the open
 * series window, while Paste as Table goes through the import dialog and makes new windows. The
 * steps for that dialog have to be registered before the key or action that opens it, since the
 * dialog is modal. Clipboard and default locale are shared by the whole process, so each test sets
 * the text it needs and the locale is put back afterwards.
 */
#include "core/series.h"
#include "dialog_test_support.h"
#include "test_document.h"
#include "ui/import_table_dialog.h"
#include "ui/program_windows.h"
#include "ui/spread_window.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMenu>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <limits>
#include <memory>
#include <vector>

namespace tessel::ui::test {
namespace {

// Paste and Paste as Table of tables that spreadsheets copy, through the keys
// of the windows.
class PasteTableTest : public UiTest {
protected:
    // The default locale outlives a test, so a German one left behind would change how the next
    // test reads commas.
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        UiTest::TearDown();
    }

    // The program's own hooks, except that the frame is given none for making a graph window.
    TMDIMainF& MakeProgramFrame() {
        TWindowHooks Hooks = ProgramWindowHooks();
        Hooks.NewGraphWindow = nullptr;
        return MakeFrame(std::move(Hooks));
    }

    // The data limit is set before the command runs. Events are processed afterwards so that the
    // new window is the active one when it is looked up.
    static TSpreadF& NewSeries(TMDIMainF& Frame) {
        Doc().MaxDataIndex = 5;
        Frame.NewData1Click();
        ProcessEvents();
        auto* Window = qobject_cast<TSpreadF*>(Frame.MdiArea()->activeSubWindow());
        EXPECT_NE(Window, nullptr);
        return *Window;
    }

    // While a cell is being edited the keys belong to its editor, otherwise to the grid. Ask again
    // for every key, since a typed character can open the editor.
    static QWidget* Keyboard(TSpreadF& W) {
        if (QLineEdit* Editor = W.StringGrid1->Editor()) return Editor;
        return W.StringGrid1;
    }

    static void Key(QWidget* To, Qt::Key K, Qt::KeyboardModifiers Mods) {
        QTest::keyClick(To, K, Mods);
        ProcessEvents();
    }

    // Steps runs in the import dialog once it is up; false when it never came.
    static std::shared_ptr<bool> ExpectImportDialog(std::function<void(TImportTableF&)> Steps) {
        // Shared between the callback and the caller, because the callback runs after this
        // function has returned.
        auto Seen = std::make_shared<bool>(false);
        WhenModalShown([Seen, Steps](QWidget* Modal) {
            auto* Dialog = qobject_cast<TImportTableF*>(Modal);
            // A failed assertion only leaves this callback: Steps is not run and Seen stays false,
            // so the test's own check fails as well.
            ASSERT_NE(Dialog, nullptr) << "another dialog came up";
            *Seen = true;
            Steps(*Dialog);
        });
        return Seen;
    }

    static QString StatusText(TMDIMainF& Frame) { return Frame.statusBar()->currentMessage(); }

    // A cell's value in full; NaN for a cell that holds no number.
    static long double Value(const Series& S, int Col, int Row) {
        // NaN compares unequal to everything, itself included, so a cell without a number fails a
        // comparison with 0 instead of passing as one.
        Extended V = 0;
        return S.CellNumber(Col, Row, V) ? V : std::numeric_limits<long double>::quiet_NaN();
    }
    static long double X(const Series& S, int Row) { return Value(S, Series::ColX, Row); }
    static long double Y(const Series& S, int Row) { return Value(S, Series::ColY, Row); }

    static TSpreadF& SeriesWindow(TMDIMainF& Frame, int Index) {
        return *qobject_cast<TSpreadF*>(Frame.SeriesList().at(std::size_t(Index)));
    }
};

TEST_F(PasteTableTest, PasteReadsTheCommasOfASpreadsheetsCopyAsItsLocaleWritesThem) {
    // One clipboard text with the locale it is pasted under, the first two points it must give and
    // the status message. The values are long double because they are compared exactly: -0.1
    // written as a double would differ from the cell.
    struct Case {
        const char* Text;
        QLocale::Language Locale;
        long double X1, Y1, X2, Y2;
        const char* Status;
    };
    // In the first case "0,5" cannot be a thousands group, so the comma is decimal even in the C
    // locale. In the second "1,000" fits both readings, and "-1,234,567.5" settles it as 1000.
    // Under German and French the same "1,000" beside "0,125" is 1. The last text has no commas,
    // reads its points as decimal under German too and gives no message.
    const Case Cases[] = {
        {"0,5\t11,5\r\n6,7953\t-2,25\r\n", QLocale::C, 0.5L, 11.5L, 6.7953L, -2.25L,
         "Commas read as decimal commas."},
        {"1,000\t2,500\r\n-1,234,567.5\t3\r\n", QLocale::C, 1000, 2500, -1234567.5L, 3,
         "Commas read as thousands separators."},
        {"1,000\t2,500\r\n0,125\t3\r\n", QLocale::German, 1, 2.5L, 0.125L, 3,
         "Commas read as decimal commas."},
        {"1,000\t2,500\r\n0,125\t3\r\n", QLocale::French, 1, 2.5L, 0.125L, 3,
         "Commas read as decimal commas."},
        // Without tabs a comma separates numbers, in every locale.
        {"3,5\r\n7,25\r\n", QLocale::German, 3, 5, 7, 25,
         "Commas read as separators between numbers."},
        {"0.5\t1e3\r\n2\t-0.1\r\n", QLocale::German, 0.5L, 1000, 2, -0.1L, ""},
    };
    TMDIMainF& Frame = MakeProgramFrame();
    for (const Case& C : Cases) {
        QLocale::setDefault(QLocale(C.Locale));
        // A new window for each case, so no cell of an earlier case can satisfy the checks.
        TSpreadF& W = NewSeries(Frame);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(C.Text));
        // Cleared so that the empty status of the last case shows that the paste said nothing,
        // rather than leaving an older message in place.
        Frame.statusBar()->clearMessage();
        Key(Keyboard(W), Qt::Key_V, Qt::ControlModifier);
        const Series& S = W.SeriesRecord();
        EXPECT_EQ(X(S, 1), C.X1) << C.Text;
        EXPECT_EQ(Y(S, 1), C.Y1) << C.Text;
        EXPECT_EQ(X(S, 2), C.X2) << C.Text;
        EXPECT_EQ(Y(S, 2), C.Y2) << C.Text;
        EXPECT_EQ(StatusText(Frame), C.Status) << C.Text;
    }
    // None of the cases may ask or beep; the status bar is the only place where the reading of the
    // commas is told.
    EXPECT_TRUE(Prompts_->Messages.empty());
    EXPECT_EQ(Prompts_->Beeps, 0);
}

TEST_F(PasteTableTest, PasteTakesTwoColumnsAndSaysHowManyItLeftOut) {
    TMDIMainF& Frame = MakeProgramFrame();
    TSpreadF& W = NewSeries(Frame);
    // The rows have four and three columns. The widest one counts, so 4 less the 2 pasted gives
    // the 2 columns in the message.
    QGuiApplication::clipboard()->setText("0,5\t1,5\t2,5\t3,5\r\n4\t5\t6\r\n");
    Key(Keyboard(W), Qt::Key_V, Qt::ControlModifier);
    const Series& S = W.SeriesRecord();
    EXPECT_EQ(X(S, 1), 0.5L);
    EXPECT_EQ(Y(S, 1), 1.5L);
    EXPECT_EQ(X(S, 2), 4);
    EXPECT_EQ(Y(S, 2), 5);
    EXPECT_EQ(StatusText(Frame), "Commas read as decimal commas. 2 columns were left out; Paste "
                                 "as Table takes every column.");

    // From the Y column one column is filled.
    QGuiApplication::clipboard()->setText("7\t8\r\n");
    // Starting in Y leaves room for one column: 7 goes to Y in row 3 and 8 is dropped, which makes
    // the count 1 and the message singular. X in that row must stay empty.
    W.StringGrid1->SetCurrentCell(Series::ColY, 3);
    Key(Keyboard(W), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Y(S, 3), 7);
    EXPECT_TRUE(S.CellEmpty(Series::ColX, 3));
    EXPECT_EQ(StatusText(Frame), "1 column was left out; Paste as Table takes every column.");
}

TEST_F(PasteTableTest, PasteAsTableByItsKeyMakesANamedSeriesOfEveryColumn) {
    QLocale::setDefault(QLocale(QLocale::German));
    TMDIMainF& Frame = MakeProgramFrame();
    TSpreadF& W = NewSeries(Frame);
    QGuiApplication::clipboard()->setText("Zeit\tSpannung\tStrom\r\n"
                                          "0\t2,5\t0,125\r\n"
                                          "1\t-3,25\t6,7953\r\n");
    // Even with a cell being typed the key is the menu's.
    Key(Keyboard(W), Qt::Key_7, Qt::NoModifier);
    // Makes sure the editor really is open, otherwise the shortcut would not be tried against a
    // cell in the middle of typing.
    ASSERT_TRUE(W.StringGrid1->EditorActive());
    const auto Seen = ExpectImportDialog([](TImportTableF& D) {
        EXPECT_EQ(D.windowTitle(), "Paste as Table");
        EXPECT_EQ(D.FileLabel->text(), "Clipboard");
        EXPECT_EQ(D.DelimiterBox->currentText(), "Tab");
        EXPECT_EQ(D.DecimalBox->currentText(), "Comma 1,5");
        EXPECT_EQ(D.XColumnBox->currentText(), "1: Zeit");
        // Three columns less the one used as X leave two to offer. The assertion also guards the
        // access to item 0 that follows.
        ASSERT_EQ(D.SeriesBox->count(), 2);
        EXPECT_EQ(D.SeriesBox->item(0)->text(), "2: Spannung");
        Click(D.OKBtn);
    });
    Key(Keyboard(W), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(*Seen) << "Paste as Table never came up";
    // The window that was open plus one for each of the two value columns.
    ASSERT_EQ(Frame.SeriesList().size(), 3u);
    // The typed 7 was settled, not pasted over.
    EXPECT_EQ(X(W.SeriesRecord(), 1), 7);
    // Index 0 is the window with the typed 7; the pasted series follow in column order.
    TSpreadF& Voltage = SeriesWindow(Frame, 1);
    TSpreadF& Current = SeriesWindow(Frame, 2);
    EXPECT_EQ(Voltage.SeriesRecord().Look.Title, "Spannung");
    EXPECT_EQ(Current.SeriesRecord().Look.Title, "Strom");
    // Saved nowhere yet: the windows say so.
    EXPECT_EQ(Voltage.windowTitle(), "Series Number: 2*");
    EXPECT_TRUE(Current.SeriesRecord().ChangedSinceSaved());
    const Series& V = Voltage.SeriesRecord();
    const Series& I = Current.SeriesRecord();
    // The header line gave the titles and is not counted as a data row. Both new series carry the
    // same X column, 0 and 1.
    EXPECT_EQ(V.MaxIndex, 2);
    EXPECT_EQ(X(V, 1), 0);
    EXPECT_EQ(Y(V, 1), 2.5L);
    EXPECT_EQ(X(V, 2), 1);
    EXPECT_EQ(Y(V, 2), -3.25L);
    EXPECT_EQ(X(I, 2), 1);
    EXPECT_EQ(Y(I, 1), 0.125L);
    EXPECT_EQ(Y(I, 2), 6.7953L);
    EXPECT_TRUE(Prompts_->Messages.empty());
}

TEST_F(PasteTableTest, PasteAsTableStartsFromTheLocalesReadingOfCommasThatReadBothWays) {
    QLocale::setDefault(QLocale(QLocale::German));
    TMDIMainF& Frame = MakeProgramFrame();
    // "1,500" may be 1.5 or 1500, and nothing else in the text decides it. The dialog has to show
    // its doubt and start from the German reading, so the second Y becomes 2.25.
    QGuiApplication::clipboard()->setText("t\tv\r\n1\t1,500\r\n2\t2,250\r\n");
    const auto Seen = ExpectImportDialog([](TImportTableF& D) {
        EXPECT_EQ(D.DecimalBox->currentText(), "Comma 1,5");
        EXPECT_TRUE(D.CommaDoubtLabel->isVisible());
        EXPECT_TRUE(D.DecimalCommasBtn->isChecked());
        Click(D.OKBtn);
    });
    // No series window is open, so the key goes to the area that would hold them.
    Key(Frame.MdiArea(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(*Seen) << "Paste as Table never came up";
    ASSERT_EQ(Frame.SeriesList().size(), 1u);
    EXPECT_EQ(Y(SeriesWindow(Frame, 0).SeriesRecord(), 2), 2.25L);
}

TEST_F(PasteTableTest, PasteAsTableFromTheEmptyFrameReadsThousandsAsPasteDoes) {
    TMDIMainF& Frame = MakeProgramFrame();
    // Two commas and a point in "1,234,567.25" leave only the thousands reading, which then makes
    // "2,500" 2500 as well.
    QGuiApplication::clipboard()->setText("t\tcount\r\n1\t2,500\r\n2\t1,234,567.25\r\n");
    const auto Seen = ExpectImportDialog([](TImportTableF& D) {
        EXPECT_EQ(D.DecimalBox->currentText(), "Point 1.5");
        Click(D.OKBtn);
    });
    Key(Frame.MdiArea(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(*Seen) << "Paste as Table never came up";
    ASSERT_EQ(Frame.SeriesList().size(), 1u);
    const Series& Count = SeriesWindow(Frame, 0).SeriesRecord();
    EXPECT_EQ(Count.Look.Title, "count");
    EXPECT_EQ(Count.MaxIndex, 2);
    EXPECT_EQ(Y(Count, 1), 2500);
    EXPECT_EQ(Y(Count, 2), 1234567.25L);
    // The comma message appears here too, after the dialog has been accepted.
    EXPECT_EQ(StatusText(Frame), "Commas read as thousands separators.");
}

TEST_F(PasteTableTest, PasteAsTableCancelledOrOfNothingMakesNoWindow) {
    TMDIMainF& Frame = MakeProgramFrame();
    QGuiApplication::clipboard()->setText("1\t2\r\n3\t4\r\n");
    const auto Seen = ExpectImportDialog([](TImportTableF& D) { Click(D.CancelBtn); });
    QAction* Entry = ActionNamed(Frame.FileMenu(), "Paste &as Table...");
    ASSERT_NE(Entry, nullptr);
    Entry->trigger();
    ProcessEvents();
    // Shows that the dialog did come up, so the empty series list is the result of Cancel and not
    // of a command that did nothing.
    EXPECT_TRUE(*Seen);
    EXPECT_TRUE(Frame.SeriesList().empty());

    // No dialog comes up for a clipboard without text.
    QGuiApplication::clipboard()->setText(" \r\n");
    Entry->trigger();
    ProcessEvents();
    EXPECT_TRUE(Frame.SeriesList().empty());
    EXPECT_EQ(Prompts_->Beeps, 1);
    EXPECT_EQ(StatusText(Frame), "The clipboard holds no table.");
}

} // namespace
} // namespace tessel::ui::test
