/*
 * Takes tables through File > Import Table... as a user would, and one series back out as CSV. A
 * test writes a file, queues the scripted prompts' answers, triggers the menu entry and works the
 * import dialog from a callback that runs while it is up. It then checks the preview, the series
 * windows and records made, and the messages given. Answers and callback must be in place before
 * the entry is triggered, since they are used during that call. The later tests cover doubtful
 * commas, very wide tables and memory that is short or runs out, where an import must leave
 * nothing behind.
 */
#include "core/file_checks.h"
#include "core/graph_settings.h"
#include "core/number_text.h"
#include "core/series.h"
#include "core/undo_history.h"
#include "dialog_test_support.h"
#include "test_document.h"
#include "ui/import_table_dialog.h"
#include "ui/program_windows.h"
#include "ui/spread_window.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <memory>
#include <new>

namespace tessel::ui::test {
namespace {

// Holds the steps the tests share. The preview helpers return whole rows and headings as lists, so
// that one comparison covers both the texts and the number of columns.
class ImportTableTest : public UiTest {
protected:
    TMDIMainF& MakeProgramFrame() {
        TWindowHooks Hooks = ProgramWindowHooks();
        // Without this hook the frame has no way to make a chart window, so the tests deal with
        // series windows alone.
        Hooks.NewGraphWindow = nullptr;
        return MakeFrame(std::move(Hooks));
    }

    // File > Import Table... of the frame with File chosen in the open
    // dialog; Steps runs in the import dialog while it is up.
    void Import(TMDIMainF& Frame, const QString& File,
                const std::function<void(TImportTableF&)>& Steps) {
        Prompts_->ChooseOpen(PathOf(File), 1);
        // The flag is shared and Steps is copied into the handler, so both stay valid if no dialog
        // comes up and the handler outlives this call.
        auto Seen = std::make_shared<bool>(false);
        WhenModalShown([Seen, Steps](QWidget* Modal) {
            auto* Dialog = qobject_cast<TImportTableF*>(Modal);
            // A failed ASSERT leaves only the handler, not the test. The flag then stays false and
            // the check at the end of Import fails as well.
            ASSERT_NE(Dialog, nullptr) << "another dialog came up";
            *Seen = true;
            Steps(*Dialog);
        });
        QAction* Entry = ActionNamed(Frame.FileMenu(), "&Import Table...");
        ASSERT_NE(Entry, nullptr);
        // The dialog runs inside this call, which is why the Steps given by the tests end with a
        // click on OK or Cancel.
        Entry->trigger();
        ProcessEvents();
        EXPECT_TRUE(*Seen) << "the import dialog never came up";
    }

    // Row 0 is the first line of data: the lines skipped at the top, names included, are not in
    // the preview.
    static QStringList PreviewRow(const TImportTableF& D, int Row) {
        QStringList Cells;
        for (int Col = 0; Col < D.PreviewGrid->columnCount(); ++Col)
            Cells << D.PreviewGrid->item(Row, Col)->text();
        return Cells;
    }
    static QStringList PreviewHeaders(const TImportTableF& D) {
        QStringList Headers;
        for (int Col = 0; Col < D.PreviewGrid->columnCount(); ++Col)
            Headers << D.PreviewGrid->horizontalHeaderItem(Col)->text();
        return Headers;
    }
    // Index counts from 0, while window titles count from 1. A wrong index makes at() throw, so
    // the tests check the size of the list first.
    static TSpreadF& SeriesWindow(TMDIMainF& Frame, int Index) {
        return *qobject_cast<TSpreadF*>(Frame.SeriesList().at(std::size_t(Index)));
    }
};

TEST_F(ImportTableTest, TheFileMenusOfferImportAndTheSeriesWindowsSaveAsCsv) {
    TMDIMainF& Frame = MakeProgramFrame();
    // The captions are compared letter for letter, with their double blanks and the & before the
    // access key; "-" stands for the separator.
    EXPECT_EQ(Captions(Frame.FileMenu()->actions()),
              QStringList({"&New  Data", "New  &Text", "&Open", "&Import Table...",
                           "Paste &as Table...", "Recent &Files", "-", "E&xit"}));
    EXPECT_EQ(ActionNamed(Frame.FileMenu(), "Paste &as Table...")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
}

TEST_F(ImportTableTest, AEuropeanInstrumentExportIsPreviewedAndImportedAsDetected) {
    // Semicolons separate the fields because the comma is the decimal sign. A byte-order mark and
    // a line about the instrument stand before the names, and neither may end up in a name or a
    // value.
    WriteBytes("run.csv", "\xEF\xBB\xBFInstrument;TX-200\r\n"
                          "Zeit;Spannung;Strom;Notiz\r\n"
                          "0;2,5;0,125;ok\r\n"
                          "1;-3,25;n/a;ok\r\n"
                          "2;4;0,5;\r\n");
    TMDIMainF& Frame = MakeProgramFrame();
    Import(Frame, "run.csv", [](TImportTableF& D) {
        EXPECT_EQ(D.DelimiterBox->currentText(), "Semicolon ;");
        EXPECT_EQ(D.DecimalBox->currentText(), "Comma 1,5");
        // Two lines come before the data, and the second of them holds the names: SkipBox is a
        // number of lines, NamesBox the number of a line counted from 1.
        EXPECT_EQ(D.SkipBox->value(), 2);
        EXPECT_EQ(D.NamesBox->value(), 2);
        EXPECT_EQ(D.XColumnBox->currentText(), "1: Zeit");
        EXPECT_EQ(PreviewHeaders(D), QStringList({"1: Zeit\n(X)", "2: Spannung\n(series)",
                                                  "3: Strom\n(series)", "4: Notiz\n(series)"}));
        // Numbers are shown as they were understood, with a decimal point and no zero before it:
        // 0,125 becomes .125. Text that is no number is shown unchanged, and in red where it
        // stands in a series column.
        EXPECT_EQ(PreviewRow(D, 0), QStringList({"0", "2.5", ".125", "ok"}));
        EXPECT_EQ(PreviewRow(D, 1), QStringList({"1", "-3.25", "n/a", "ok"}));
        EXPECT_EQ(D.PreviewGrid->item(1, 2)->foreground().color(), QColor(Qt::red));
        EXPECT_EQ(D.PreviewGrid->rowCount(), 3);
        // The notes are no series.
        ASSERT_EQ(D.SeriesBox->count(), 3);
        // The list leaves out the X column, so item 2 is the table's fourth column.
        D.SeriesBox->item(2)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(PreviewHeaders(D).at(3), "4: Notiz\n(left out)");
        Click(D.OKBtn);
    });
    ASSERT_EQ(Frame.SeriesList().size(), 2u);
    TSpreadF& Voltage = SeriesWindow(Frame, 0);
    TSpreadF& Current = SeriesWindow(Frame, 1);
    EXPECT_EQ(Voltage.SeriesRecord().Look.Title, "Spannung");
    EXPECT_EQ(Current.SeriesRecord().Look.Title, "Strom");
    EXPECT_EQ(Voltage.windowTitle(), "Series Number: 1   -   RUN.CSV");
    EXPECT_EQ(Voltage.SeriesRecord().MaxIndex, 3);
    const Series& V = Voltage.SeriesRecord();
    // Rows of a series count from 1, so row 2 is the line "1;-3,25;n/a;ok". In the series of Strom
    // the Y cell of that same row stays empty, and the row is kept.
    EXPECT_EQ(V.Cell(Series::ColX, 2), FormatCell(1));
    EXPECT_EQ(V.Cell(Series::ColY, 2), FormatCell(-3.25L));
    EXPECT_TRUE(Current.SeriesRecord().CellEmpty(Series::ColY, 2));
    // Only the imported columns count: "n/a", not the notes.
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    // The two "ok" cells would have made the count 3 if the column left out were included.
    EXPECT_EQ(Prompts_->Messages[0].Text, "1 cell could not be read as numbers.");
    EXPECT_EQ(Prompts_->Messages[0].Icon, MessageIcon::Information);
    EXPECT_EQ(Prompts_->Messages[0].Buttons, OkButton);
}

TEST_F(ImportTableTest, ChangingTheDelimiterDetectsTheRestAgainAndXCanBeAnyColumn) {
    WriteBytes("plain.csv", "a,b,c\n1,2,3\n4,5,6\n");
    TMDIMainF& Frame = MakeProgramFrame();
    Import(Frame, "plain.csv", [](TImportTableF& D) {
        EXPECT_EQ(D.ColumnCount(), 3);
        D.DelimiterBox->setCurrentIndex(3); // blanks: one column, nothing to skip
        EXPECT_EQ(D.ColumnCount(), 1);
        // The one column left is X, which leaves no series to import.
        EXPECT_FALSE(D.OKBtn->isEnabled());
        D.DelimiterBox->setCurrentIndex(0);
        EXPECT_EQ(D.SkipBox->value(), 1);
        // X is now the last column. The other two keep their order, so a is still the first series
        // made.
        D.XColumnBox->setCurrentIndex(2);
        EXPECT_EQ(PreviewHeaders(D),
                  QStringList({"1: a\n(series)", "2: b\n(series)", "3: c\n(X)"}));
        D.SkipBox->setValue(0); // the names become a row of unreadable cells
        EXPECT_EQ(PreviewRow(D, 0), QStringList({"a", "b", "c"}));
        // With no line skipped there is none to take the names from, so the line of names falls to
        // 0 by itself. Skipping one line again brings the names back, as the title "a" shows
        // below.
        EXPECT_EQ(D.NamesBox->value(), 0);
        D.SkipBox->setValue(1);
        Click(D.OKBtn);
    });
    ASSERT_EQ(Frame.SeriesList().size(), 2u);
    const Series& A = SeriesWindow(Frame, 0).SeriesRecord();
    EXPECT_EQ(A.Look.Title, "a");
    // X comes from column c, so row 1 has 3; Y comes from column a, so row 2 has 4.
    EXPECT_EQ(A.Cell(Series::ColX, 1), FormatCell(3));
    EXPECT_EQ(A.Cell(Series::ColY, 2), FormatCell(4));
    EXPECT_TRUE(Prompts_->Messages.empty());
}

TEST_F(ImportTableTest, CancelImportsNothingAndTheSeriesLimitIsOpens) {
    WriteBytes("wide.tsv", "x\ty1\ty2\ty3\n1\t2\t3\t4\n");
    TMDIMainF& Frame = MakeProgramFrame();
    Import(Frame, "wide.tsv", [](TImportTableF& D) { Click(D.CancelBtn); });
    EXPECT_TRUE(Frame.SeriesList().empty());

    // Two rows are enough here and keep the twenty series small.
    Doc().MaxDataIndex = 2;
    for (int I = 0; I < 20; ++I)
        Frame.NewData1Click();
    // Twenty series are open and the file offers three more, so only y1 finds room. The limit is
    // reported once, not for each series refused.
    Import(Frame, "wide.tsv", [](TImportTableF& D) { Click(D.OKBtn); });
    EXPECT_EQ(Frame.SeriesList().size(), 21u);
    EXPECT_EQ(Prompts_->Beeps, 1);
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, "Sorry the number of series is LIMITED to 21.");
    EXPECT_EQ(Prompts_->Messages[0].Icon, MessageIcon::Error);
    EXPECT_EQ(SeriesWindow(Frame, 20).SeriesRecord().Look.Title, "y1");
}

TEST_F(ImportTableTest, AFileThatCannotBeReadIsReportedWithTheSystemsReason) {
    TMDIMainF& Frame = MakeProgramFrame();
    Prompts_->ChooseOpen(PathOf("missing.csv"), 1);
    // No handler waits for a dialog here: the file is read before the dialog is shown, so a
    // failure ends in the error message alone.
    ActionNamed(Frame.FileMenu(), "&Import Table...")->trigger();
    ProcessEvents();
    ASSERT_EQ(Prompts_->StandardErrors.size(), 1u);
    EXPECT_TRUE(Prompts_->StandardErrors[0].contains("missing.csv"));
    EXPECT_TRUE(Frame.SeriesList().empty());
}

TEST_F(ImportTableTest, SaveDataAsCsvWritesFullValuesAndAsksBeforeOverwriting) {
    TMDIMainF& Frame = MakeProgramFrame();
    Doc().MaxDataIndex = 5;
    Frame.NewData1Click();
    ProcessEvents();
    TSpreadF& W = SeriesWindow(Frame, 0);
    Series& S = W.SeriesRecord();
    S.SetCellValue(Series::ColX, 1, 1);
    // A third in long double has more correct digits than a double can hold. The 20 digits
    // expected in the file would come out wrong if the value went through a double on its way.
    S.SetCellValue(Series::ColY, 1, 1.0L / 3);
    S.SetCellValue(Series::ColX, 2, 2);
    S.SetCellValue(Series::ColYFit, 2, 0.1L);
    // The cells were set in the record behind the window's back, so the window has to be told.
    W.GridChanged();
    QAction* Save = ActionNamed(W.File1, "Save Data &as CSV...");
    ASSERT_NE(Save, nullptr);

    Prompts_->ChooseSave(PathOf("out.csv"));
    Save->trigger();
    ProcessEvents();
    ASSERT_EQ(Prompts_->SaveRequests.size(), 1u);
    EXPECT_EQ(Prompts_->SaveRequests[0].FileName, "NoName.csv");
    EXPECT_EQ(Prompts_->SaveRequests[0].DefaultExtension, "csv");
    // Row 1 has no fit and row 2 no Y. Both keep their commas, so the columns stay in line, and
    // the empty rows after them are not written.
    EXPECT_EQ(ReadBytes("out.csv"), "X,Y,Y Fit\r\n1,0.33333333333333333334,\r\n2,,0.1\r\n");

    // An existing file: No shows the dialog again, Yes overwrites.
    WriteBytes("other.csv", "old");
    // The answers are queued in the order they are used: a file, No, the file again, Yes. With the
    // save before, that makes three save requests and two questions.
    Prompts_->ChooseSave(PathOf("other.csv"));
    Prompts_->Answers.push_back(MessageButton::No);
    Prompts_->ChooseSave(PathOf("other.csv"));
    Prompts_->Answers.push_back(MessageButton::Yes);
    Save->trigger();
    ProcessEvents();
    EXPECT_EQ(Prompts_->SaveRequests.size(), 3u);
    ASSERT_EQ(Prompts_->Messages.size(), 2u);
    EXPECT_EQ(Prompts_->Messages[0].Text,
              "The File  " + PathOf("other.csv") + "  already exists overwrite it?");
    EXPECT_EQ(ReadBytes("other.csv"), ReadBytes("out.csv"));
}

// A spreadsheet's "Unicode Text": UTF-16 with a byte-order mark, tabs.
QByteArray UnicodeText(const QString& Text) {
    QByteArray Bytes("\xFF\xFE", 2);
    // A QString already consists of UTF-16 units, so each is written as it stands, low byte first
    // to match the mark FF FE. U+00B5, for example, becomes B5 00.
    for (const QChar C : Text) {
        Bytes += char(C.unicode() & 0xFF);
        Bytes += char(C.unicode() >> 8);
    }
    return Bytes;
}

TEST_F(ImportTableTest, ASpreadsheetsUnicodeTextIsReadAsItsCharacters) {
    WriteBytes("unicode.txt", UnicodeText(QStringLiteral("Zeit\tWert \u00B5V\r\n0.5\t1000\r\n"
                                                         "1.5\t-2\r\n")));
    TMDIMainF& Frame = MakeProgramFrame();
    Import(Frame, "unicode.txt", [](TImportTableF& D) {
        EXPECT_EQ(D.DelimiterBox->currentText(), "Tab");
        EXPECT_EQ(D.NamesBox->value(), 1);
        EXPECT_EQ(PreviewHeaders(D),
                  QStringList({"1: Zeit\n(X)", QStringLiteral("2: Wert \u00B5V\n(series)")}));
        EXPECT_EQ(PreviewRow(D, 1), QStringList({"1.5", "-2"}));
        Click(D.OKBtn);
    });
    ASSERT_EQ(Frame.SeriesList().size(), 1u);
    const Series& S = SeriesWindow(Frame, 0).SeriesRecord();
    EXPECT_EQ(S.Look.Title, "Wert \u00B5V");
    EXPECT_EQ(S.MaxIndex, 2);
    // Points counts from 0 while the rows of Cell count from 1, so Points[1] is the second line of
    // data.
    EXPECT_EQ(S.Points[1].X, 1.5L);
    EXPECT_EQ(S.Points[0].Y, 1000);
    EXPECT_TRUE(Prompts_->Messages.empty()); // no cell went unread
}

TEST_F(ImportTableTest, CommasThatReadBothWaysShowBothReadingsToChooseFrom) {
    // Each comma has exactly three digits after it, so 1,500 can be 1500 or 1.5, and nothing else
    // in the file decides. Tabs separate the columns, so the commas belong to the numbers.
    WriteBytes("doubt.tsv", "t\tv\r\n1\t1,500\r\n2\t2,250\r\n");
    TMDIMainF& Frame = MakeProgramFrame();
    Import(Frame, "doubt.tsv", [](TImportTableF& D) {
        ASSERT_TRUE(D.CommaDoubtLabel->isVisible());
        EXPECT_EQ(D.CommaDoubtLabel->text(),
                  "Commas could be decimal commas or thousands separators:");
        EXPECT_EQ(D.ThousandsBtn->text(), "&Thousands separators: 1,500 is 1500");
        EXPECT_EQ(D.DecimalCommasBtn->text(), "Decimal co&mmas: 1,500 is 1.5");
        // Until the user chooses, the commas are read as thousands separators, and the preview
        // shows 2250.
        EXPECT_TRUE(D.ThousandsBtn->isChecked());
        EXPECT_EQ(PreviewRow(D, 1), QStringList({"2", "2250"}));
        // The choice changes the decimal setting and reads the preview again: the same cell is now
        // 2.25, and that is the value imported.
        Click(D.DecimalCommasBtn);
        EXPECT_TRUE(D.DecimalCommasBtn->isChecked());
        EXPECT_EQ(D.DecimalBox->currentText(), "Comma 1,5");
        EXPECT_EQ(PreviewRow(D, 1), QStringList({"2", "2.25"}));
        Click(D.OKBtn);
    });
    ASSERT_EQ(Frame.SeriesList().size(), 1u);
    EXPECT_EQ(SeriesWindow(Frame, 0).SeriesRecord().Points[1].Y, 2.25L);

    // A point after the comma tells: no doubt, thousands separators.
    WriteBytes("sure.csv", "\"1,000\",\"2,000.5\"\r\n\"3,000\",\"-4,000.25\"\r\n");
    // In 2,000.5 the point must be the decimal sign, and this settles the commas of the whole
    // table, also those in 1,000. The quotes keep them from separating fields.
    Import(Frame, "sure.csv", [](TImportTableF& D) {
        EXPECT_FALSE(D.CommaDoubtLabel->isVisible());
        EXPECT_FALSE(D.ThousandsBtn->isVisible());
        EXPECT_EQ(D.DecimalBox->currentText(), "Point 1.5");
        EXPECT_EQ(PreviewRow(D, 0), QStringList({"1000", "2000.5"}));
        Click(D.OKBtn);
    });
    ASSERT_EQ(Frame.SeriesList().size(), 2u);
    // The series of the first import is still open, so this one has index 1.
    const Series& S = SeriesWindow(Frame, 1).SeriesRecord();
    EXPECT_EQ(S.Points[0].X, 1000);
    EXPECT_EQ(S.Points[0].Y, 2000.5L);
    EXPECT_EQ(S.Points[1].Y, -4000.25L);
    EXPECT_TRUE(Prompts_->Messages.empty());
}

TEST_F(ImportTableTest, TextFormulasOfASpreadsheetAreReadAsTheirValues) {
    // Spreadsheets can write a cell as ="1" to keep it as text. Both the equals sign and the
    // quotes have to go before names and numbers can be told apart; only then is the first line
    // found to be names.
    WriteBytes("formulas.csv", "=\"t\",=\"v\"\r\n=\"1\",=\"2.5\"\r\n=\"3\",=\"4\"\r\n");
    TMDIMainF& Frame = MakeProgramFrame();
    Import(Frame, "formulas.csv", [](TImportTableF& D) {
        EXPECT_EQ(D.SkipBox->value(), 1);
        EXPECT_EQ(PreviewRow(D, 0), QStringList({"1", "2.5"}));
        Click(D.OKBtn);
    });
    ASSERT_EQ(Frame.SeriesList().size(), 1u);
    const Series& S = SeriesWindow(Frame, 0).SeriesRecord();
    EXPECT_EQ(S.Look.Title, "v");
    EXPECT_EQ(S.MaxIndex, 2);
    EXPECT_EQ(S.Points[0].Y, 2.5L);
    EXPECT_EQ(S.Points[1].X, 3);
}

TEST_F(ImportTableTest, ATableOfAMillionColumnsShowsItsFirstColumnsAndImportsAsOpenWould) {
    // 14 MB: one line of a million numbers.
    QByteArray Line;
    // A number takes 13 characters, such as 1000000.12345. A million of them with 999999 commas
    // and the line end make 14000001 bytes, so the line grows without being copied.
    Line.reserve(14000002);
    for (int Col = 0; Col < 1000000; ++Col) {
        if (Col > 0) Line += ',';
        Line += QByteArray::number(1000000 + Col) + ".12345";
    }
    WriteBytes("wide.csv", Line + "\r\n");
    TMDIMainF& Frame = MakeProgramFrame();
    Import(Frame, "wide.csv", [](TImportTableF& D) {
        // The count itself stops at the limit, so the grid and both lists are built for 1000
        // columns and not for a million. One of these is X, which leaves 999 series.
        EXPECT_EQ(D.ColumnCount(), TImportTableF::MaxColumns);
        EXPECT_EQ(D.PreviewGrid->columnCount(), 1000);
        EXPECT_EQ(D.XColumnBox->count(), 1000);
        EXPECT_EQ(D.SeriesBox->count(), 999);
        EXPECT_EQ(D.SummaryLabel->text(),
                  "999 series. Only the first 1000 columns are shown and can be imported.");
        Click(D.OKBtn);
    });
    // The dialog lets 999 series through; the limit of 21 then applies as the series are made.
    ASSERT_EQ(Frame.SeriesList().size(), 21u);
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, "Sorry the number of series is LIMITED to 21.");
    const Series& Last = SeriesWindow(Frame, 20).SeriesRecord();
    EXPECT_EQ(Last.MaxIndex, 1);
    // X is the first column for every series. The 21st series has its Y from the column at index
    // 21, and so the value 1000021.12345.
    EXPECT_EQ(Last.Points[0].X, 1000000.12345L);
    EXPECT_EQ(Last.Points[0].Y, 1000021.12345L);
}

TEST_F(ImportTableTest, AnImportBeyondMemoryIsRefusedByOpensEstimateAndChangesNothing) {
    WriteBytes("run.csv", "t,a,b\r\n1,2,3\r\n4,5,6\r\n");
    TMDIMainF& Frame = MakeProgramFrame();
    Frame.NewData1Click();
    // The count is taken after the new series is made, so that any change found below can only
    // come from the import.
    const int Steps = Doc().History.UndoCount();
    // A limit of 100 bytes is too small even for this table of six numbers.
    Frame.Doc().SetMemoryLimits = MemoryLimits{100, UINT64_MAX};
    Import(Frame, "run.csv", [](TImportTableF& D) { Click(D.OKBtn); });
    ASSERT_EQ(Prompts_->StandardErrors.size(), 1u);
    EXPECT_EQ(Prompts_->StandardErrors[0],
              "Not enough memory to open " + PathOf("run.csv") + ": it needs about 1 MB.");
    // The estimate is asked for two rows and two series; X is not counted as a series. The literal
    // above fixes the wording, this one the figures it is made from.
    EXPECT_EQ(Prompts_->StandardErrors[0].toStdString(),
              NotEnoughMemoryMessage(PathOf("run.csv").toStdString(), TableImportNeed(2, 2)));
    EXPECT_EQ(Frame.SeriesList().size(), 1u);
    EXPECT_EQ(Doc().History.UndoCount(), Steps);
    EXPECT_TRUE(Prompts_->Messages.empty());
}

TEST_F(ImportTableTest, MemoryThatRunsOutPartWayTakesBackWhatTheImportMade) {
    WriteBytes("run.csv", "t,a,b,c\r\n1,2,3,4\r\n5,6,7,8\r\n");
    TWindowHooks Hooks = ProgramWindowHooks();
    Hooks.NewGraphWindow = nullptr;
    // The hook moves into the frame and outlives this scope's use of it, so it shares the counter
    // and the switch with the test instead of referring to local variables.
    auto Windows = std::make_shared<int>(0);
    auto Failing = std::make_shared<bool>(false);
    const auto Real = Hooks.NewSeriesWindow;
    Hooks.NewSeriesWindow = [Real, Windows, Failing](TMDIMainF& Main, Series& S) {
        // Windows are counted only once Failing is set, so the one made by NewData1Click does not
        // count. The third window of the import, for column c, is the one that fails.
        if (*Failing && ++*Windows == 3) throw std::bad_alloc();
        return Real(Main, S);
    };
    TMDIMainF& Frame = MakeFrame(std::move(Hooks));
    Frame.NewData1Click();
    Series& Kept = SeriesWindow(Frame, 0).SeriesRecord();
    {
        // The recorder's block ends before the steps are counted, so this edit is a finished step
        // in the history when the import starts.
        const TUndoRecorder Step(Frame.Doc(), "Edit", {&Kept});
        Kept.SetCellValue(Series::ColY, 1, 42);
    }
    const int Steps = Doc().History.UndoCount();
    *Failing = true;
    Import(Frame, "run.csv", [](TImportTableF& D) { Click(D.OKBtn); });
    ASSERT_EQ(Prompts_->StandardErrors.size(), 1u);
    // The message is the same as for an import refused beforehand, here for two rows and three
    // series.
    EXPECT_EQ(Prompts_->StandardErrors[0].toStdString(),
              NotEnoughMemoryMessage(PathOf("run.csv").toStdString(), TableImportNeed(2, 3)));
    // The two windows made and the series that never got its own are gone.
    EXPECT_EQ(Frame.SeriesList().size(), 1u);
    // The frame, the document and the MDI area each keep a list of their own, and a series or
    // window left behind could show in just one of them.
    EXPECT_EQ(Doc().SeriesList().size(), 1u);
    EXPECT_EQ(Frame.MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(Doc().History.UndoCount(), Steps);
    // Undo takes back the edit made before the import, and the cell set to 42 is empty again. A
    // step left over from the failed import would have been undone in its place.
    EXPECT_TRUE(Doc().Undo());
    EXPECT_TRUE(Kept.CellEmpty(Series::ColY, 1));
}

} // namespace
} // namespace tessel::ui::test
