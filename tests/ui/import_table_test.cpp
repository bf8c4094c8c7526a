#include "core/graph_settings.h"
#include "core/number_text.h"
#include "core/series.h"
#include "dialog_test_support.h"
#include "test_document.h"
#include "ui/import_table_dialog.h"
#include "ui/program_windows.h"
#include "ui/spread_window.h"

#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QSpinBox>
#include <QTableWidget>
#include <memory>

namespace tessel::ui::test {
namespace {

class ImportTableTest : public UiTest {
protected:
    TMDIMainF& MakeProgramFrame() {
        TWindowHooks Hooks = ProgramWindowHooks();
        Hooks.NewGraphWindow = nullptr;
        return MakeFrame(std::move(Hooks));
    }

    // File > Import Table... of the frame with File chosen in the open
    // dialog; Steps runs in the import dialog while it is up.
    void Import(TMDIMainF& Frame, const QString& File,
                const std::function<void(TImportTableF&)>& Steps) {
        Prompts_->ChooseOpen(PathOf(File), 1);
        auto Seen = std::make_shared<bool>(false);
        WhenModalShown([Seen, Steps](QWidget* Modal) {
            auto* Dialog = qobject_cast<TImportTableF*>(Modal);
            ASSERT_NE(Dialog, nullptr) << "another dialog came up";
            *Seen = true;
            Steps(*Dialog);
        });
        QAction* Entry = ActionNamed(Frame.FileMenu(), "&Import Table...");
        ASSERT_NE(Entry, nullptr);
        Entry->trigger();
        ProcessEvents();
        EXPECT_TRUE(*Seen) << "the import dialog never came up";
    }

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
    static TSpreadF& SeriesWindow(TMDIMainF& Frame, int Index) {
        return *qobject_cast<TSpreadF*>(Frame.SeriesList().at(std::size_t(Index)));
    }
};

TEST_F(ImportTableTest, TheFileMenusOfferImportAndTheSeriesWindowsSaveAsCsv) {
    TMDIMainF& Frame = MakeProgramFrame();
    EXPECT_EQ(Captions(Frame.FileMenu()->actions()),
              QStringList({"&New  Data", "New  &Text", "&Open", "&Import Table...",
                           "Paste &as Table...", "Recent &Files", "-", "E&xit"}));
    EXPECT_EQ(ActionNamed(Frame.FileMenu(), "Paste &as Table...")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
}

TEST_F(ImportTableTest, AEuropeanInstrumentExportIsPreviewedAndImportedAsDetected) {
    WriteBytes("run.csv", "\xEF\xBB\xBFInstrument;TX-200\r\n"
                          "Zeit;Spannung;Strom;Notiz\r\n"
                          "0;2,5;0,125;ok\r\n"
                          "1;-3,25;n/a;ok\r\n"
                          "2;4;0,5;\r\n");
    TMDIMainF& Frame = MakeProgramFrame();
    Import(Frame, "run.csv", [](TImportTableF& D) {
        EXPECT_EQ(D.DelimiterBox->currentText(), "Semicolon ;");
        EXPECT_EQ(D.DecimalBox->currentText(), "Comma 1,5");
        EXPECT_EQ(D.SkipBox->value(), 2);
        EXPECT_EQ(D.NamesBox->value(), 2);
        EXPECT_EQ(D.XColumnBox->currentText(), "1: Zeit");
        EXPECT_EQ(PreviewHeaders(D), QStringList({"1: Zeit\n(X)", "2: Spannung\n(series)",
                                                  "3: Strom\n(series)", "4: Notiz\n(series)"}));
        EXPECT_EQ(PreviewRow(D, 0), QStringList({"0", "2.5", ".125", "ok"}));
        EXPECT_EQ(PreviewRow(D, 1), QStringList({"1", "-3.25", "n/a", "ok"}));
        EXPECT_EQ(D.PreviewGrid->item(1, 2)->foreground().color(), QColor(Qt::red));
        EXPECT_EQ(D.PreviewGrid->rowCount(), 3);
        // The notes are no series.
        ASSERT_EQ(D.SeriesBox->count(), 3);
        D.SeriesBox->item(2)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(PreviewHeaders(D).at(3), "4: Notiz\n(left out)");
        Click(D.OKBtn);
    });
    ASSERT_EQ(Frame.SeriesList().size(), 2u);
    TSpreadF& Voltage = SeriesWindow(Frame, 0);
    TSpreadF& Current = SeriesWindow(Frame, 1);
    EXPECT_EQ(Voltage.SeriesRecord().Title, "Spannung");
    EXPECT_EQ(Current.SeriesRecord().Title, "Strom");
    EXPECT_EQ(Voltage.windowTitle(), "Series Number: 1   -   RUN.CSV");
    EXPECT_EQ(Voltage.SeriesRecord().MaxIndex, 3);
    const Series& V = Voltage.SeriesRecord();
    EXPECT_EQ(V.Cell(Series::ColX, 2), FormatCell(1));
    EXPECT_EQ(V.Cell(Series::ColY, 2), FormatCell(-3.25L));
    EXPECT_TRUE(Current.SeriesRecord().CellEmpty(Series::ColY, 2));
    // Only the imported columns count: "n/a", not the notes.
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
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
        EXPECT_FALSE(D.OKBtn->isEnabled());
        D.DelimiterBox->setCurrentIndex(0);
        EXPECT_EQ(D.SkipBox->value(), 1);
        D.XColumnBox->setCurrentIndex(2);
        EXPECT_EQ(PreviewHeaders(D),
                  QStringList({"1: a\n(series)", "2: b\n(series)", "3: c\n(X)"}));
        D.SkipBox->setValue(0); // the names become a row of unreadable cells
        EXPECT_EQ(PreviewRow(D, 0), QStringList({"a", "b", "c"}));
        EXPECT_EQ(D.NamesBox->value(), 0);
        D.SkipBox->setValue(1);
        Click(D.OKBtn);
    });
    ASSERT_EQ(Frame.SeriesList().size(), 2u);
    const Series& A = SeriesWindow(Frame, 0).SeriesRecord();
    EXPECT_EQ(A.Title, "a");
    EXPECT_EQ(A.Cell(Series::ColX, 1), FormatCell(3));
    EXPECT_EQ(A.Cell(Series::ColY, 2), FormatCell(4));
    EXPECT_TRUE(Prompts_->Messages.empty());
}

TEST_F(ImportTableTest, CancelImportsNothingAndTheSeriesLimitIsOpens) {
    WriteBytes("wide.tsv", "x\ty1\ty2\ty3\n1\t2\t3\t4\n");
    TMDIMainF& Frame = MakeProgramFrame();
    Import(Frame, "wide.tsv", [](TImportTableF& D) { Click(D.CancelBtn); });
    EXPECT_TRUE(Frame.SeriesList().empty());

    Doc().MaxDataIndex = 2;
    for (int I = 0; I < 20; ++I)
        Frame.NewData1Click();
    Import(Frame, "wide.tsv", [](TImportTableF& D) { Click(D.OKBtn); });
    EXPECT_EQ(Frame.SeriesList().size(), 21u);
    EXPECT_EQ(Prompts_->Beeps, 1);
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, "Sorry the number of series is LIMITED to 21.");
    EXPECT_EQ(Prompts_->Messages[0].Icon, MessageIcon::Error);
    EXPECT_EQ(SeriesWindow(Frame, 20).SeriesRecord().Title, "y1");
}

TEST_F(ImportTableTest, AFileThatCannotBeReadIsReportedWithTheSystemsReason) {
    TMDIMainF& Frame = MakeProgramFrame();
    Prompts_->ChooseOpen(PathOf("missing.csv"), 1);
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
    S.SetCellValue(Series::ColY, 1, 1.0L / 3);
    S.SetCellValue(Series::ColX, 2, 2);
    S.SetCellValue(Series::ColYFit, 2, 0.1L);
    W.GridChanged();
    QAction* Save = ActionNamed(W.File1, "Save Data &as CSV...");
    ASSERT_NE(Save, nullptr);

    Prompts_->ChooseSave(PathOf("out.csv"));
    Save->trigger();
    ProcessEvents();
    ASSERT_EQ(Prompts_->SaveRequests.size(), 1u);
    EXPECT_EQ(Prompts_->SaveRequests[0].FileName, "NoName.csv");
    EXPECT_EQ(Prompts_->SaveRequests[0].DefaultExtension, "csv");
    EXPECT_EQ(ReadBytes("out.csv"), "X,Y,Y Fit\r\n1,0.33333333333333333334,\r\n2,,0.1\r\n");

    // An existing file: No shows the dialog again, Yes overwrites.
    WriteBytes("other.csv", "old");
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

} // namespace
} // namespace tessel::ui::test
