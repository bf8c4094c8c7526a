// CSV and TSV tables named at start-up or dropped on the frame open through
// Import Table, as File > Import Table... opens them.

#include "core/number_text.h"
#include "core/series.h"
#include "dialog_test_support.h"
#include "ui/import_table_dialog.h"
#include "ui/program_windows.h"
#include "ui_test_support.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <memory>
#include <string>

namespace tessel::ui::test {
namespace {

// Each parameter is a file name with its bytes. All of them hold the same table, which is why
// ExpectImported can check fixed values for every kind.
class TableFilesTest : public UiTest,
                       public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
protected:
    // Clicks OK in the import dialog when it comes up; false when it never did.
    std::shared_ptr<bool> AcceptImport() {
        auto Seen = std::make_shared<bool>(false);
        // AcceptImport has to be called before the step that opens the dialog. It returns at once,
        // and the flag means something only after the events have been processed.
        WhenModalShown([Seen](QWidget* Modal) {
            auto* Dialog = qobject_cast<TImportTableF*>(Modal);
            ASSERT_NE(Dialog, nullptr) << "another dialog came up";
            *Seen = true;
            Click(Dialog->OKBtn);
        });
        return Seen;
    }

    void ExpectImported(const TMDIMainF& Frame) {
        // A failed ASSERT leaves this helper and not the test, so the tests call it last.
        ASSERT_EQ(Frame.SeriesList().size(), 1u);
        const Series& S = Frame.SeriesList()[0]->SeriesRecord();
        EXPECT_EQ(S.Look.Title, "y");
        EXPECT_EQ(S.Cell(Series::ColX, 2), FormatCell(3));
        // The header line gives the title "y" and takes up no row, so row 2 is the line with 3 and
        // 4.5. FormatCell puts the expected numbers into the form the cells use.
        EXPECT_EQ(S.Cell(Series::ColY, 2), FormatCell(4.5L));
        // The text after << is worked out only when the check fails, and then the list has a first
        // message to show.
        EXPECT_TRUE(Prompts_->Messages.empty()) << Prompts_->Messages[0].Text.toStdString();
        EXPECT_TRUE(Prompts_->StandardErrors.empty());
    }
};

// tessel FILE.csv and tessel FILE.tsv
TEST_P(TableFilesTest, ATableNamedAtStartUpOpensImportTable) {
    const auto [Name, Bytes] = GetParam();
    WriteBytes(Name, Bytes);
    const std::shared_ptr<bool> Seen = AcceptImport();
    Frame_ = std::make_unique<TMDIMainF>(Doc(), ProgramWindowHooks());
    Frame_->SetStartupFile(PathOf(Name));
    Frame_->show();
    ProcessEvents();
    EXPECT_TRUE(*Seen) << "the import dialog never came up";
    ExpectImported(*Frame_);
}

TEST_P(TableFilesTest, ATableDroppedOnTheFrameOpensImportTable) {
    const auto [Name, Bytes] = GetParam();
    WriteBytes(Name, Bytes);
    TMDIMainF& Frame = MakeFrame(ProgramWindowHooks());
    // The three events hold a pointer to this object, so it has to outlive them all.
    QMimeData Data;
    Data.setUrls({QUrl::fromLocalFile(PathOf(Name))});
    ASSERT_EQ(DroppedFiles(&Data), QStringList({PathOf(Name)}));
    const QPoint At = Frame.rect().center();
    // Qt sends a drop target enter, move and drop in this order, and a drop counts only where the
    // drag was accepted.
    QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&Frame, &Enter);
    EXPECT_TRUE(Enter.isAccepted());
    QDragMoveEvent Move(At, Qt::CopyAction, &Data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&Frame, &Move);
    const std::shared_ptr<bool> Seen = AcceptImport();
    QDropEvent Drop(At, Qt::CopyAction, &Data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&Frame, &Drop);
    ProcessEvents();
    EXPECT_TRUE(*Seen) << "the import dialog never came up";
    ExpectImported(Frame);
}

// RUN.TSV tries an extension in capitals together with CR LF line ends. Test names may hold only
// letters, digits and underscores, so "run.csv" becomes "run_csv".
INSTANTIATE_TEST_SUITE_P(Kinds, TableFilesTest,
                         ::testing::Values(std::pair("run.csv", "x,y\n1,2\n3,4.5\n"),
                                           std::pair("run.tsv", "x\ty\n1\t2\n3\t4.5\n"),
                                           std::pair("RUN.TSV", "x\ty\r\n1\t2\r\n3\t4.5\r\n")),
                         [](const auto& Info) {
                             std::string Name = Info.param.first;
                             for (char& C : Name)
                                 if (C == '.') C = '_';
                             return Name;
                         });

} // namespace
} // namespace tessel::ui::test
