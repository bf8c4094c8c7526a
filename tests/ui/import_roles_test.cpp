// The roles of a table's columns in Import Table and Paste as Table: found
// from the names, shown in the preview, set by the keys, and the series with
// errors they make.
#include "core/document.h"
#include "core/graph_file.h"
#include "core/number_parser.h"
#include "core/series.h"
#include "dialog_test_support.h"
#include "test_document.h"
#include "ui/import_table_dialog.h"
#include "ui/program_windows.h"
#include "ui/series_table_model.h"
#include "ui/spread_window.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>
#include <cstdio>
#include <memory>

namespace tessel::ui::test {
namespace {

class ImportRolesTest : public UiTest {
protected:
    TMDIMainF& MakeProgramFrame(bool WithGraph = false) {
        TWindowHooks Hooks = ProgramWindowHooks();
        if (!WithGraph) Hooks.NewGraphWindow = nullptr;
        return MakeFrame(std::move(Hooks));
    }

    // Steps runs in the import dialog while it is up; the flag tells that
    // it came.
    static std::shared_ptr<bool> WhenDialog(std::function<void(TImportTableF&)> Steps) {
        auto Seen = std::make_shared<bool>(false);
        WhenModalShown([Seen, Steps](QWidget* Modal) {
            auto* Dialog = qobject_cast<TImportTableF*>(Modal);
            ASSERT_NE(Dialog, nullptr) << "another dialog came up";
            *Seen = true;
            // The keys go where the user's would: to the dialog, the active
            // window (which the offscreen platform leaves to the program).
            QApplication::setActiveWindow(Dialog);
            ProcessEvents();
            Steps(*Dialog);
        });
        return Seen;
    }

    // File > Import Table... of File, Steps in the dialog.
    void Import(TMDIMainF& Frame, const QString& File,
                const std::function<void(TImportTableF&)>& Steps) {
        Prompts_->ChooseOpen(PathOf(File), 1);
        const auto Seen = WhenDialog(Steps);
        QAction* Entry = ActionNamed(Frame.FileMenu(), "&Import Table...");
        ASSERT_NE(Entry, nullptr);
        Entry->trigger();
        ProcessEvents();
        EXPECT_TRUE(*Seen) << "the import dialog never came up";
    }

    static QStringList PreviewHeaders(const TImportTableF& D) {
        QStringList Headers;
        for (int Col = 0; Col < D.PreviewGrid->columnCount(); ++Col)
            Headers << D.PreviewGrid->horizontalHeaderItem(Col)->text();
        return Headers;
    }

    static void Key(QWidget* To, Qt::Key K, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
        QTest::keyClick(To, K, Mods);
        ProcessEvents();
    }
    // A key as the user presses it: to the widget that has the focus.
    static void Typed(Qt::Key K, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
        QWidget* Focus = QApplication::focusWidget();
        ASSERT_NE(Focus, nullptr);
        ASSERT_EQ(Focus->window(), QApplication::activeModalWidget());
        Key(Focus, K, Mods);
    }

    static const Series& SeriesOf(TMDIMainF& Frame, int Index) {
        return qobject_cast<TSpreadF*>(Frame.SeriesList().at(std::size_t(Index)))->SeriesRecord();
    }

    // A value with the 21 digits that tell every extended from the next.
    static std::string Digits(Extended V) {
        char Text[64];
        std::snprintf(Text, sizeof Text, "%.20Le", V);
        return Text;
    }
    // A cell's value so; "-" for an empty one.
    static std::string BitsOf(const Series& S, int Col, int Row) {
        Extended V = 0;
        return S.CellNumber(Col, Row, V) ? Digits(V) : "-";
    }
    static std::string BitsOf(std::string_view Text) {
        Extended V = 0;
        EXPECT_TRUE(ParseNumber(Text, V));
        return Digits(V);
    }
};

TEST_F(ImportRolesTest, AnUncertaintyColumnIsFoundShownAndImportedAsTheYErrors) {
    WriteBytes("measured.csv", "x,y,u(y)\r\n"
                               "1,10.5,0.1234567890123456789\r\n"
                               "2,19.5,\r\n"
                               "3,31.25,2.5e-3\r\n");
    TMDIMainF& Frame = MakeProgramFrame(true);
    Import(Frame, "measured.csv", [](TImportTableF& D) {
        EXPECT_EQ(PreviewHeaders(D),
                  QStringList({"1: x\n(X)", "2: y\n(series)", "3: u(y)\n(Y error)"}));
        EXPECT_EQ(D.SummaryLabel->text(), "1 series.");
        Typed(Qt::Key_Return);
    });
    ASSERT_EQ(Frame.SeriesList().size(), 1u);
    const Series& S = SeriesOf(Frame, 0);
    ASSERT_EQ(S.Errors(), (ErrorShapes{ErrorShape::Symmetric, ErrorShape::None}));
    const int DY = S.ColumnOf(ColumnKind::YError);
    EXPECT_EQ(S.Cell(DY, 0), "            dY1");
    EXPECT_EQ(BitsOf(S, DY, 1), BitsOf("0.1234567890123456789"));
    EXPECT_EQ(BitsOf(S, DY, 2), "-");
    EXPECT_EQ(BitsOf(S, DY, 3), BitsOf("2.5e-3"));
    EXPECT_TRUE(Prompts_->Messages.empty());
    // The window shows the column.
    const TSeriesTableModel& Shown =
        qobject_cast<TSpreadF*>(Frame.SeriesList().at(0))->StringGrid1->CellModel();
    ASSERT_EQ(Shown.columnCount(), S.ColumnCount() - 1);
    EXPECT_EQ(Shown.headerData(DY - 1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QString::fromStdString(S.Cell(DY, 0)));
    EXPECT_EQ(Shown.CellIndex(DY, 3).data().toString(), QString::fromStdString(S.Cell(DY, 3)));

    // Save Graph, then the file read again: the errors to the last bit.
    Prompts_->ChooseSave(PathOf("measured.gra"));
    QAction* Save = nullptr;
    for (QAction* Title : Frame.menuBar()->actions())
        if (Title->text() == "&File" && Title->menu())
            Save = ActionNamed(Title->menu(), "Save &Graph");
    ASSERT_NE(Save, nullptr);
    Save->trigger();
    ProcessEvents();
    TDocument Again;
    const GraphReadResult Read = ReadGraphFile(Again, PathOf("measured.gra").toStdString());
    ASSERT_TRUE(Read.Ok) << Read.Message;
    ASSERT_EQ(Again.SeriesList().size(), 1u);
    const Series& T = *Again.SeriesList()[0];
    ASSERT_EQ(T.Errors(), S.Errors());
    for (int Row = 1; Row <= 3; ++Row)
        EXPECT_EQ(BitsOf(T, DY, Row), BitsOf(S, DY, Row)) << Row;
}

TEST_F(ImportRolesTest, RolesAreSetByTheKeysAndThePreviewFollows) {
    WriteBytes("plain.csv", "t,a,b,c\n1,2,3,0.5\n4,5,6,0.25\n");
    TMDIMainF& Frame = MakeProgramFrame();
    Import(Frame, "plain.csv", [](TImportTableF& D) {
        // Nothing in the names makes an error: every column a series.
        EXPECT_EQ(PreviewHeaders(D),
                  QStringList({"1: t\n(X)", "2: a\n(series)", "3: b\n(series)", "4: c\n(series)"}));
        // Alt+C to the column, the last one; Alt+R to its role, Y error.
        Typed(Qt::Key_C, Qt::AltModifier);
        ASSERT_EQ(QApplication::focusWidget(), D.RoleColumnBox);
        Typed(Qt::Key_End);
        EXPECT_EQ(D.RoleColumnBox->currentText(), "4: c");
        Typed(Qt::Key_R, Qt::AltModifier);
        ASSERT_EQ(QApplication::focusWidget(), D.RoleBox);
        EXPECT_EQ(D.RoleBox->currentText(), "Y");
        Typed(Qt::Key_Down);
        EXPECT_EQ(D.RoleBox->currentText(), "Y error");
        EXPECT_EQ(PreviewHeaders(D).at(3), "4: c\n(Y error)");
        // The first series column left out by its role.
        Typed(Qt::Key_C, Qt::AltModifier);
        Typed(Qt::Key_Home);
        // X keeps its role: it moves only to another column.
        EXPECT_FALSE(D.RoleBox->isEnabled());
        Typed(Qt::Key_Down);
        EXPECT_EQ(D.RoleColumnBox->currentText(), "2: a");
        Typed(Qt::Key_R, Qt::AltModifier);
        Typed(Qt::Key_End);
        EXPECT_EQ(D.RoleBox->currentText(), "Skip");
        EXPECT_EQ(PreviewHeaders(D), QStringList({"1: t\n(X)", "2: a\n(left out)", "3: b\n(series)",
                                                  "4: c\n(Y error)"}));
        EXPECT_EQ(D.SeriesBox->item(0)->checkState(), Qt::Unchecked);
        EXPECT_EQ(D.SummaryLabel->text(), "1 series.");
        // Tab goes from the X column down to the role of a column.
        Typed(Qt::Key_X, Qt::AltModifier);
        ASSERT_EQ(QApplication::focusWidget(), D.XColumnBox);
        Typed(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), D.RoleColumnBox);
        Typed(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), D.RoleBox);
        Typed(Qt::Key_Return);
    });
    ASSERT_EQ(Frame.SeriesList().size(), 1u);
    const Series& S = SeriesOf(Frame, 0);
    EXPECT_EQ(S.Look.Title, "b");
    ASSERT_EQ(S.Errors(), (ErrorShapes{ErrorShape::Symmetric, ErrorShape::None}));
    EXPECT_EQ(BitsOf(S, S.ColumnOf(ColumnKind::YError), 2), BitsOf("0.25"));
    EXPECT_EQ(BitsOf(S, Series::ColY, 2), BitsOf("6"));
}

TEST_F(ImportRolesTest, ErrorsThatNoSeriesTakesAreShownLeftOut) {
    WriteBytes("odd.csv", "x,y,dy,dy+\n1,2,0.5,0.75\n");
    TMDIMainF& Frame = MakeProgramFrame();
    Import(Frame, "odd.csv", [](TImportTableF& D) {
        // dy+ cannot go with the dy before it: a series of its own.
        EXPECT_EQ(PreviewHeaders(D), QStringList({"1: x\n(X)", "2: y\n(series)", "3: dy\n(Y error)",
                                                  "4: dy+\n(series)"}));
        D.RoleColumnBox->setCurrentIndex(3);
        D.RoleBox->setCurrentText("Y upper error");
        EXPECT_EQ(PreviewHeaders(D).at(3), "4: dy+\n(Y upper error, left out)");
        EXPECT_EQ(D.PreviewGrid->horizontalHeaderItem(3)->toolTip(),
                  "its series has errors of the other kind on this axis: left out");
        EXPECT_EQ(D.PreviewGrid->item(0, 3)->foreground().color(), QColor(Qt::gray));
        // A click on a column in the preview shows its role.
        QTest::mouseClick(D.PreviewGrid->viewport(), Qt::LeftButton, {},
                          D.PreviewGrid->visualItemRect(D.PreviewGrid->item(0, 1)).center());
        EXPECT_EQ(D.RoleColumnBox->currentText(), "2: y");
        EXPECT_TRUE(D.PreviewGrid->horizontalHeaderItem(1)->font().bold());
        EXPECT_FALSE(D.PreviewGrid->horizontalHeaderItem(3)->font().bold());
        D.RoleBox->setCurrentText("Y error");
        EXPECT_EQ(PreviewHeaders(D).at(1), "2: y\n(Y error, left out)");
        EXPECT_EQ(D.PreviewGrid->horizontalHeaderItem(1)->toolTip(),
                  "no Y column before it: left out");
        EXPECT_EQ(PreviewHeaders(D).at(2), "3: dy\n(Y error, left out)");
        EXPECT_FALSE(D.OKBtn->isEnabled()); // no series left
        Click(D.CancelBtn);
    });
    EXPECT_TRUE(Frame.SeriesList().empty());
}

TEST_F(ImportRolesTest, NegativeErrorsAreMarkedInThePreviewAndCountedAfterTheImport) {
    // The layout of NOAA's monthly CO2 table: -9.99 and -0.99 mark a
    // deviation and an uncertainty it does not have.
    WriteBytes("co2_mm_mlo.csv", "year,month,decimal date,average,sdev,unc\n"
                                 "1958,3,1958.2027,315.71,-9.99,-0.99\n"
                                 "1958,4,1958.2877,317.45,n/a,-0.99\n"
                                 "2023,1,2023.0417,419.47,0.40,0.14\n");
    TMDIMainF& Frame = MakeProgramFrame();
    Import(Frame, "co2_mm_mlo.csv", [](TImportTableF& D) {
        D.XColumnBox->setCurrentIndex(2);
        D.SeriesBox->item(0)->setCheckState(Qt::Unchecked); // year
        D.SeriesBox->item(1)->setCheckState(Qt::Unchecked); // month
        EXPECT_EQ(PreviewHeaders(D), QStringList({"1: year\n(left out)", "2: month\n(left out)",
                                                  "3: decimal date\n(X)", "4: average\n(series)",
                                                  "5: sdev\n(Y error)", "6: unc\n(series)"}));
        // The uncertainty, not the deviation, is the error wanted.
        D.SeriesBox->item(3)->setCheckState(Qt::Unchecked); // sdev
        D.RoleColumnBox->setCurrentIndex(5);
        D.RoleBox->setCurrentText("Y error");
        EXPECT_EQ(PreviewHeaders(D).at(5), "6: unc\n(Y error)");
        EXPECT_EQ(D.PreviewGrid->item(0, 5)->foreground().color(), QColor(Qt::red));
        EXPECT_EQ(D.PreviewGrid->item(0, 5)->toolTip(), "negative error: left empty");
        EXPECT_EQ(D.SummaryLabel->text(),
                  "1 series; 2 errors of the preview are negative and will be left empty.");
        // Taken in again, the deviation comes back as the error it was found to be.
        D.SeriesBox->item(3)->setCheckState(Qt::Checked);
        EXPECT_EQ(PreviewHeaders(D).at(4), "5: sdev\n(Y error)");
        EXPECT_EQ(PreviewHeaders(D).at(5), "6: unc\n(Y error, left out)");
        D.SeriesBox->item(3)->setCheckState(Qt::Unchecked);
        Click(D.OKBtn);
    });
    ASSERT_EQ(Frame.SeriesList().size(), 1u);
    const Series& S = SeriesOf(Frame, 0);
    EXPECT_EQ(S.Look.Title, "average");
    const int DY = S.ColumnOf(ColumnKind::YError);
    EXPECT_EQ(BitsOf(S, DY, 1), "-");
    EXPECT_EQ(BitsOf(S, DY, 2), "-");
    EXPECT_EQ(BitsOf(S, DY, 3), BitsOf("0.14"));
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, "2 negative errors were read as missing.");
    EXPECT_EQ(Prompts_->Messages[0].Icon, MessageIcon::Information);

    // With the deviation as the error: its unreadable cell too.
    Import(Frame, "co2_mm_mlo.csv", [](TImportTableF& D) {
        D.XColumnBox->setCurrentIndex(2);
        D.SeriesBox->item(0)->setCheckState(Qt::Unchecked);
        D.SeriesBox->item(1)->setCheckState(Qt::Unchecked);
        D.SeriesBox->item(4)->setCheckState(Qt::Unchecked); // unc
        Click(D.OKBtn);
    });
    ASSERT_EQ(Frame.SeriesList().size(), 2u);
    ASSERT_EQ(Prompts_->Messages.size(), 2u);
    EXPECT_EQ(Prompts_->Messages[1].Text,
              "1 cell could not be read as numbers.\n1 negative error was read as missing.");
}

TEST_F(ImportRolesTest, PasteAsTableFindsTheRolesToo) {
    TMDIMainF& Frame = MakeProgramFrame();
    QGuiApplication::clipboard()->setText("time\tsignal\tsignal err-\tsignal err+\r\n"
                                          "0\t5\t0.5\t0.75\r\n"
                                          "1\t6\t0.25\t\r\n");
    const auto Seen = WhenDialog([](TImportTableF& D) {
        EXPECT_EQ(D.windowTitle(), "Paste as Table");
        EXPECT_EQ(PreviewHeaders(D), QStringList({"1: time\n(X)", "2: signal\n(series)",
                                                  "3: signal err-\n(Y lower error)",
                                                  "4: signal err+\n(Y upper error)"}));
        Click(D.OKBtn);
    });
    Key(Frame.MdiArea(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(*Seen) << "Paste as Table never came up";
    ASSERT_EQ(Frame.SeriesList().size(), 1u);
    const Series& S = SeriesOf(Frame, 0);
    ASSERT_EQ(S.Errors(), (ErrorShapes{ErrorShape::Asymmetric, ErrorShape::None}));
    EXPECT_EQ(BitsOf(S, S.ColumnOf(ColumnKind::YErrorLow), 2), BitsOf("0.25"));
    EXPECT_EQ(BitsOf(S, S.ColumnOf(ColumnKind::YErrorHigh), 1), BitsOf("0.75"));
    EXPECT_EQ(BitsOf(S, S.ColumnOf(ColumnKind::YErrorHigh), 2), "-");
    EXPECT_EQ(S.Cell(S.ColumnOf(ColumnKind::YErrorHigh), 0), "           dY1+");
}

} // namespace
} // namespace tessel::ui::test
