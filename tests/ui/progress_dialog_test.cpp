#include "core/document.h"
#include "core/file_checks.h"
#include "core/graph_file.h"
#include "core/safe_file.h"
#include "core/series.h"
#include "core/undo_history.h"
#include "series_menus_fixture.h"
#include "ui/constant_dialog.h"
#include "ui/equation_panel.h"
#include "ui/file_names.h"
#include "ui/graph_window.h"
#include "ui/import_table_dialog.h"
#include "ui/program_windows.h"
#include "ui/progress_dialog.h"
#include "ui/spread_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessel::ui::test {
namespace {

// A chart of Count series of Rows points each, as a graph file holds it.
std::string BigChartText(int Rows, int Count) {
    TDocument Doc;
    for (int N = 1; N <= Count; ++N) {
        Series& S = Doc.NewSeries(Rows);
        for (int R = 1; R <= Rows; ++R) {
            S.SetCellValue(Series::ColX, R, R);
            S.SetCellValue(Series::ColY, R, N * std::sin(R * 0.001L) + R * 0.01L);
        }
    }
    return GraphFileText(Doc);
}

// What a command stopped part way must leave as it found it.
struct ChartState {
    std::string Chart; // every series, setting and constant, as a graph file
    std::vector<KindColumn> FitKinds;
    std::vector<ValueColumn> FitValues;
    std::size_t Windows = 0;
    std::string Name;
    std::size_t UndoSteps = 0;
    bool operator==(const ChartState&) const = default;
};

ChartState StateOf(TMDIMainF& Frame) {
    ChartState State;
    State.Chart = GraphFileText(Frame.Doc());
    for (const Series* S : Frame.Doc().SeriesList()) {
        State.FitKinds.push_back(S->ColumnKinds(Series::ColYFit));
        State.FitValues.push_back(S->ColumnValues(Series::ColYFit));
    }
    State.Windows = Frame.MdiArea()->subWindowList().size();
    State.Name = Frame.Doc().GraphFileName;
    State.UndoSteps = Frame.Doc().History.UndoCount();
    return State;
}

// The bar comes up at once, and Watch hears of every report with the bar.
class WatchedProgress final : public TProgressPolicy {
public:
    using Watcher =
        std::function<void(QProgressDialog& Bar, std::uint64_t Done, std::uint64_t Total)>;
    explicit WatchedProgress(Watcher Watch) : Watch_(std::move(Watch)) {}
    int ShowAfterMs() const override { return 0; }
    void Reported(QProgressDialog& Bar, std::uint64_t Done, std::uint64_t Total) override {
        Watch_(Bar, Done, Total);
    }

private:
    Watcher Watch_;
};

class ProgressDialogTest : public SeriesMenusTest {
protected:
    static constexpr int Rows = 70000; // two reports of 64k points, three of 1 MB

    void TearDown() override {
        InstallProgressPolicy(nullptr);
        SeriesMenusTest::TearDown();
    }

    // The bars made from now on come up at once and report to Watch.
    void WatchProgress(WatchedProgress::Watcher Watch) {
        InstallProgressPolicy(nullptr);
        Watched_ = std::make_unique<WatchedProgress>(std::move(Watch));
        InstallProgressPolicy(Watched_.get());
    }

    // A frame of the program's windows showing one series of Rows points,
    // with one step that can be undone.
    TMDIMainF& MakeChartFrame() {
        TMDIMainF& Frame = MakeFrame(ProgramWindowHooks());
        WriteBytes("start.gra", QByteArray::fromStdString(BigChartText(Rows, 1)));
        Frame.OpenGraphFile(PathOf("start.gra"));
        ProcessEvents();
        Series& S = *Frame.Doc().SeriesList().at(0);
        {
            const TUndoRecorder Step(Frame.Doc(), "Edit", {&S});
            S.SetCellValue(Series::ColY, 1, 42);
        }
        return Frame;
    }

    static TSpreadF& SpreadOf(TMDIMainF& Frame) {
        return *qobject_cast<TSpreadF*>(Frame.SeriesList().at(0));
    }
    static TSeriesMenus& MenusOf(TMDIMainF& Frame) {
        return *SpreadOf(Frame).findChild<TSeriesMenus*>();
    }

    // The bar comes up at once, and Cancel is chosen on the bar whose label
    // begins with Work at its first report past Share of the work; Stopped
    // says where.
    void CancelAt(const QString& Work, double Share) {
        WatchProgress(
            [this, Work, Share](QProgressDialog& Bar, std::uint64_t Done, std::uint64_t Total) {
                if (Stopped >= 0 || !Bar.labelText().startsWith(Work) || Total == 0 ||
                    double(Done) < Share * double(Total))
                    return;
                Stopped = double(Done) / double(Total);
                Bar.cancel();
            });
    }

    bool SaveTempLeft() const {
        const QStringList Names = QDir(PathOf(QString())).entryList(QDir::Files | QDir::Hidden);
        for (const QString& Name : Names)
            if (IsSaveTempName(ToFileSystemName(Name))) return true;
        return false;
    }

    double Stopped = -1;
    std::unique_ptr<WatchedProgress> Watched_;
};

class CancelTest;

struct CancelCase {
    const char* Name;
    const char* Work; // the label of the bar Cancel is chosen on
    double Share;     // and where
    void (*Run)(CancelTest& Test, TMDIMainF& Frame);
};

class CancelTest : public ProgressDialogTest, public ::testing::WithParamInterface<CancelCase> {
public:
    // Members the commands reach from outside the fixture.
    using ProgressDialogTest::MenusOf;
    using ProgressDialogTest::PathOf;
    using ProgressDialogTest::Prompts_;
    using ProgressDialogTest::Rows;
    using ProgressDialogTest::SpreadOf;
    using ProgressDialogTest::WriteBytes;
    using SeriesMenusTest::ClickItem;
    using SeriesMenusTest::Entry;
    using SeriesMenusTest::Submenu;
    using SeriesMenusTest::WithDialog;
};

void WriteOtherChart(CancelTest& Test) {
    Test.WriteBytes("other.gra", QByteArray::fromStdString(BigChartText(CancelTest::Rows * 2, 2)));
}

// Stopped while the file is checked, before the question about the open windows.
void CheckGraph(CancelTest& Test, TMDIMainF& Frame) {
    WriteOtherChart(Test);
    // Memory too short for a chart of a line end per byte, so that the
    // lines are counted, and enough for this one's.
    Frame.Doc().SetMemoryLimits = MemoryLimits{200000000, UINT64_MAX};
    Frame.OpenFile(Test.PathOf("other.gra"), 2);
}

void OpenGraph(CancelTest& Test, TMDIMainF& Frame) {
    WriteOtherChart(Test);
    Test.Prompts_->Answers.push_back(MessageButton::Yes); // the open windows may go
    Frame.OpenFile(Test.PathOf("other.gra"), 2);
}

void OpenData(CancelTest& Test, TMDIMainF& Frame) {
    QByteArray Lines;
    for (int R = 1; R <= CancelTest::Rows; ++R)
        Lines += QByteArray::number(R) + " " + QByteArray::number(R * 0.5) + " 7.25e-3\r\n";
    Test.WriteBytes("other.prn", Lines);
    Frame.OpenFile(Test.PathOf("other.prn"), 1);
}

void OpenText(CancelTest& Test, TMDIMainF& Frame) {
    QByteArray Lines;
    for (int R = 1; R <= 40000; ++R)
        Lines += "line " + QByteArray::number(R) + "\r\n";
    Test.WriteBytes("notes.txt", Lines);
    Frame.OpenFile(Test.PathOf("notes.txt"), 3);
}

// Stopped while the table is read, after its dialog was answered.
void ImportTable(CancelTest& Test, TMDIMainF& Frame) {
    QByteArray Lines = "t,v,w\r\n";
    for (int R = 1; R <= CancelTest::Rows; ++R)
        Lines += QByteArray::number(R) + "," + QByteArray::number(R * 0.5) + ",7.25e-3\r\n";
    Test.WriteBytes("table.csv", Lines);
    // The bar of the file's reading comes up before the dialog: the dialog is
    // waited for past it.
    bool Seen = false;
    QTimer Poll;
    QObject::connect(&Poll, &QTimer::timeout, [&Poll, &Seen] {
        if (auto* D = qobject_cast<TImportTableF*>(QApplication::activeModalWidget())) {
            Poll.stop();
            Seen = true;
            QTest::mouseClick(D->OKBtn, Qt::LeftButton);
        }
    });
    Poll.start(1);
    ImportTableFile(Frame, Test.PathOf("table.csv"));
    Poll.stop();
    EXPECT_TRUE(Seen) << "the import dialog never came up";
}

void SaveGraph(CancelTest& Test, TMDIMainF&) {
    Test.WriteBytes("old.gra", "old");
    Test.Prompts_->ChooseSave(Test.PathOf("old.gra"));
    Test.Prompts_->Answers.push_back(MessageButton::Yes); // overwrite it
    GraphWindow()->SaveGraph();
}

void SaveData(CancelTest& Test, TMDIMainF& Frame) {
    Test.WriteBytes("old.prn", "old");
    Test.Prompts_->ChooseSave(Test.PathOf("old.prn"));
    Test.Prompts_->Answers.push_back(MessageButton::Yes);
    Test.SpreadOf(Frame).SaveData();
}

void Fit(CancelTest& Test, TMDIMainF& Frame) {
    TSeriesMenus& Menus = Test.MenusOf(Frame);
    Test.WithDialog<TFitF>(
        [](TFitF& F) {
            CancelTest::ClickItem(F.Item(5));
            // Stopped, the explorer shows the choice it had.
            EXPECT_TRUE(F.Item(0)->isChecked());
            QTest::mouseClick(F.CancelBtn, Qt::LeftButton);
        },
        [&Menus] { Menus.Yfit1->trigger(); });
}

void FitEquation(CancelTest& Test, TMDIMainF& Frame) {
    TSeriesMenus& Menus = Test.MenusOf(Frame);
    Test.WithDialog<TFitF>(
        [](TFitF& F) {
            CancelTest::ClickItem(F.Item(TFitF::EquationItem));
            QTest::keyClicks(F.EquationBox->FormulaEdit, "a*x + b");
            QTest::mouseClick(F.EquationBox->FitBtn, Qt::LeftButton);
            // Stopped, the explorer shows the choice it had, without a fit.
            EXPECT_TRUE(F.Item(TFitF::EquationItem)->isChecked());
            EXPECT_TRUE(F.EquationBox->isVisible());
            QTest::mouseClick(F.CancelBtn, Qt::LeftButton);
        },
        [&Menus] { Menus.Yfit1->trigger(); });
}

void Math(CancelTest& Test, TMDIMainF& Frame) {
    QMenu* OnY = CancelTest::Submenu(Test.MenusOf(Frame).Math1, "Operate on &Y");
    ASSERT_NE(OnY, nullptr);
    QAction* Add = CancelTest::Entry(OnY, "&1   Y=Y+K");
    ASSERT_NE(Add, nullptr);
    Test.WithDialog<TConstantF>(
        [](TConstantF& C) {
            C.ConstantEdit->setText("2.5");
            QTest::mouseClick(C.OKBtn, Qt::LeftButton);
        },
        [Add] { Add->trigger(); });
}

void PrintData(CancelTest& Test, TMDIMainF& Frame) {
    QPrinter& Printer = ProgramPrinter();
    Printer.setOutputFormat(QPrinter::PdfFormat);
    Printer.setOutputFileName(Test.PathOf("data.pdf"));
    Test.Prompts_->PrintAnswers.push_back(true);
    // A job of that many pages is asked for first.
    Test.Prompts_->Answers.push_back(MessageButton::Yes);
    Test.SpreadOf(Frame).PrintData1->trigger();
    // Stopped, the job leaves no pages behind.
    EXPECT_FALSE(QFile::exists(Test.PathOf("data.pdf")));
    Printer.setOutputFileName(QString());
}

TEST_P(CancelTest, CancelPartWayLeavesEverythingAsItWas) {
    TMDIMainF& Frame = MakeChartFrame();
    const ChartState Before = StateOf(Frame);
    const QByteArray GraphBefore = ReadBytes("start.gra");
    CancelAt(QString::fromLatin1(GetParam().Work), GetParam().Share);
    GetParam().Run(*this, Frame);
    ProcessEvents();
    InstallProgressPolicy(nullptr);

    EXPECT_GT(Stopped, 0.0) << "never stopped part way";
    // The check counts a file's lines in parts at once and reports when they
    // are counted: its Cancel comes at the end, and must still change nothing.
    if (std::string_view(GetParam().Name) != "CheckGraph") {
        EXPECT_LT(Stopped, 1.0) << Stopped;
    }
    EXPECT_TRUE(Prompts_->StandardErrors.empty());
    EXPECT_TRUE(StateOf(Frame) == Before);
    EXPECT_EQ(Frame.Doc().SeriesList().size(), 1u);
    EXPECT_EQ(ReadBytes("start.gra"), GraphBefore);
    if (QFile::exists(PathOf("old.gra"))) {
        EXPECT_EQ(ReadBytes("old.gra"), "old");
    }
    if (QFile::exists(PathOf("old.prn"))) {
        EXPECT_EQ(ReadBytes("old.prn"), "old");
    }
    EXPECT_FALSE(SaveTempLeft());
    // The step before the command can still be undone.
    const std::string Edited = Frame.Doc().SeriesList().at(0)->DataCell(Series::ColY, 1);
    EXPECT_TRUE(Frame.Doc().Undo());
    EXPECT_NE(Frame.Doc().SeriesList().at(0)->DataCell(Series::ColY, 1), Edited);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CancelTest,
    ::testing::Values(CancelCase{"CheckGraph", "Checking", 0.3, CheckGraph},
                      CancelCase{"OpenGraph", "Opening", 0.4, OpenGraph},
                      CancelCase{"OpenData", "Opening", 0.6, OpenData},
                      CancelCase{"OpenText", "Opening", 0.5, OpenText},
                      CancelCase{"ImportTable", "Importing", 0.5, ImportTable},
                      CancelCase{"SaveGraphWhileWriting", "Saving", 0.75, SaveGraph},
                      CancelCase{"SaveDataWhileMaking", "Saving", 0.2, SaveData},
                      CancelCase{"Fit", "Fitting", 0.5, Fit},
                      // An iterative fit's bar is of its iteration limit:
                      // the line converges long before.
                      CancelCase{"FitEquation", "Fitting", 0.002, FitEquation},
                      CancelCase{"Math", "Computing", 0.5, Math},
                      CancelCase{"PrintData", "Printing", 0.01, PrintData}),
    [](const ::testing::TestParamInfo<CancelCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ProgressDialogTest, WindowsAnswerWhileABigGraphFileOpens) {
    TMDIMainF& Frame = MakeFrame(ProgramWindowHooks());
    constexpr int BigRows = 100000;
    WriteBytes("big.gra", QByteArray::fromStdString(BigChartText(BigRows, 21)));
    QString Label;
    int Reports = 0;
    bool CloseAccepted = true;
    WatchProgress([&](QProgressDialog& Bar, std::uint64_t, std::uint64_t) {
        Label = Bar.labelText();
        // The frame asked to close meanwhile stays, with all it holds.
        if (++Reports == 3) {
            QCloseEvent Close;
            QCoreApplication::sendEvent(&Frame, &Close);
            CloseAccepted = Close.isAccepted();
        }
    });
    int Ticks = 0;
    QTimer Clock;
    QObject::connect(&Clock, &QTimer::timeout, [&Ticks] { ++Ticks; });
    Clock.start(1);
    Frame.OpenGraphFile(PathOf("big.gra"));
    const int TicksDuringOpen = Ticks;
    Clock.stop();

    EXPECT_EQ(Label, "Opening BIG.GRA");
    EXPECT_GE(Reports, 21); // one a series at least
    EXPECT_GT(TicksDuringOpen, 0);
    EXPECT_FALSE(CloseAccepted);
    EXPECT_FALSE(Frame.Closing());
    ASSERT_EQ(Frame.Doc().SeriesList().size(), 21u);
    EXPECT_EQ(Frame.Doc().SeriesList().back()->MaxIndex, BigRows);
    EXPECT_EQ(Frame.SeriesList().size(), 21u);
    // The bar has gone with the open.
    EXPECT_EQ(Frame.findChildren<QProgressDialog*>().size(), 0);
}

} // namespace
} // namespace tessel::ui::test
