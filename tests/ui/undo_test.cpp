/*
 * Checks that chart commands enter the undo history as single named steps which Undo and Redo
 * reverse exactly. The main test runs a table of commands, each on a new frame, and compares a
 * text picture of the chart taken before the command, after it, after Undo and after Redo.
 * Commands go through the series menus, through dialogs filled in by a handler, or straight to the
 * zoom functions. The other tests check that commands without effect leave no step, and that menu
 * marks and the grid keep up with the history.
 */
#include "core/document.h"
#include "core/graph_file.h"
#include "device/qt_canvas.h"
#include "monkey_checks.h"
#include "render/chart_profile.h"
#include "render/redraw_graph.h"
#include "series_menus_fixture.h"
#include "test_document.h"
#include "ui/constant_dialog.h"
#include "ui/fit_dialog.h"
#include "ui/graph_zoom.h"
#include "ui/grid_dialog.h"
#include "ui/scale_dialog.h"
#include "ui/series_title_dialog.h"
#include "ui/title_dialogs.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <string>

namespace tessel::ui::test {
namespace {

// The helpers are public because the command lambdas call them through an UndoTest reference,
// which protected access would not allow from the test's derived class.
class UndoTest : public SeriesMenusTest {
public:
    // Everything a step may change, as the monkey pictures it.
    std::string Picture() const { return ChartPicture(*Frame_); }

    // The first function handles the dialog and the second opens it. The main test fits item 1 as
    // its starting point, so its first Fit case passes 2 to get a different fit.
    void LinearFit(MenuSeriesWindow& Window, int Item = 1) {
        WithDialog<TFitF>(
            [Item](TFitF& F) {
                ClickItem(F.Item(Item));
                QTest::mouseClick(F.OKBtn, Qt::LeftButton);
            },
            [&Window] { Window.Menus->Yfit1Click(); });
    }

    // The chart as a 640 x 480 graph window draws it.
    static RedrawResult DrawnChart() {
        // The image itself is thrown away. Callers want the returned layout, which tells them
        // where the plot lies in pixels. Picture is declared before Painter so that the painter is
        // destroyed first, as Qt requires of a paint device.
        QImage Picture(640, 480, QImage::Format_RGB32);
        QPainter Painter(&Picture);
        QtCanvas Surface(Painter, 96);
        ScreenSurface Screen;
        Screen.WindowWidth = Picture.width();
        Screen.WindowHeight = Picture.height();
        return ::tessel::RedrawGraph(Surface, Doc(), ChartProfile::ForScreen(Screen));
    }

    // Name Dialog at the call, as in Confirm<TGridF>: it cannot be deduced from a lambda passed as
    // a std::function. Fill runs before OK is clicked, so its entries are in place when the dialog
    // is accepted.
    template <class Dialog>
    void Confirm(const std::function<void(Dialog&)>& Fill, const std::function<void()>& Open) {
        WithDialog<Dialog>(
            [Fill](Dialog& D) {
                Fill(D);
                QTest::mouseClick(D.OKBtn, Qt::LeftButton);
            },
            Open);
    }
};

// Every command a user can take back: it changes the chart, Undo gives back
// exactly what was there (cells, fit, style, settings) and Redo what the
// command made; the Edit menus name the step.
TEST_F(UndoTest, EveryCommandIsOneStepUndoneAndRedoneExactly) {
    // Name is compared with the step's name in the history as well as shown in failures, so it
    // must match the program's text exactly. Two cases may share a name.
    struct Case {
        const char* Name;
        std::function<void(UndoTest&, MenuSeriesWindow&)> Command;
    };
    // The cases do not build on one another, so their order is free. A new command must change the
    // picture from the common starting chart, or the check that After differs from Before fails.
    const std::vector<Case> Cases = {
        {"Y=X+Y",
         [](UndoTest&, MenuSeriesWindow& W) {
             W.Menus->MathCommandClick({MathCommandKind::XAndY, 1});
         }},
        {"Y=Y+K",
         [](UndoTest& T, MenuSeriesWindow& W) {
             // 0.1 has no exact binary form, so taking it off again need not give the old number.
             // The picture has to match exactly after Undo.
             T.Confirm<TConstantF>([](TConstantF& C) { C.ConstantEdit->setText("0.1"); },
                                   [&W] {
                                       W.Menus->MathCommandClick({MathCommandKind::Y, 1});
                                   });
         }},
        {"Sort X Descending",
         [](UndoTest&, MenuSeriesWindow& W) {
             W.Menus->MathCommandClick({MathCommandKind::SortDescending, 0});
         }},
        {"Switch X & Y",
         [](UndoTest&, MenuSeriesWindow& W) {
             W.Menus->MathCommandClick({MathCommandKind::SwitchXY, 0});
         }},
        {"Fit", [](UndoTest& T, MenuSeriesWindow& W) { T.LinearFit(W, 2); }},
        {"Clear Fit", [](UndoTest&, MenuSeriesWindow& W) { W.Menus->clearFit1Click(); }},
        {"Fit Error %", [](UndoTest&, MenuSeriesWindow& W) { W.Menus->FitError1Click(); }},
        {"Residuals", [](UndoTest&, MenuSeriesWindow& W) { W.Menus->Residuals1Click(); }},
        {"Type", [](UndoTest&, MenuSeriesWindow& W) { W.Menus->StyleClick(StyleBar); }},
        {"Points", [](UndoTest&, MenuSeriesWindow& W) { W.Menus->SetShowPoints(false); }},
        {"Bands", [](UndoTest&, MenuSeriesWindow& W) { W.Menus->ShowBandsClick(true); }},
        {"Equations", [](UndoTest&, MenuSeriesWindow& W) { W.Menus->ShowEquationsClick(true); }},
        {"Fit",
         [](UndoTest& T, MenuSeriesWindow& W) {
             // Written out instead of using LinearFit because this case also ticks a box. The
             // choice of fit and the tick must come back together as one step.
             T.WithDialog<TFitF>(
                 [](TFitF& F) {
                     ClickItem(F.Item(FitQuad));
                     F.AccurateBox->setChecked(true);
                     QTest::mouseClick(F.OKBtn, Qt::LeftButton);
                 },
                 [&W] { W.Menus->Yfit1Click(); });
         }},
        {"Y Axis", [](UndoTest&, MenuSeriesWindow& W) { W.Menus->SetLeftAxis(false); }},
        {"Print Colour", [](UndoTest&, MenuSeriesWindow& W) { W.Menus->SetPrintColor(PrintRed); }},
        {"Series Title",
         [](UndoTest& T, MenuSeriesWindow& W) {
             T.Confirm<TTitleSerF>([](TTitleSerF& D) { D.TitSer1->setText("measured"); },
                                   [&W] { W.Menus->SeriesTitle1Click(); });
         }},
        {"Scale",
         [](UndoTest& T, MenuSeriesWindow& W) {
             // The X values run from 1 to 4, so a maximum of 50 is sure to differ from a scale
             // that follows the data.
             T.Confirm<TScaleF>([](TScaleF& D) { D.MaxX->setText("50"); },
                                [&W] { W.Menus->Scale2Click(); });
         }},
        {"Grid",
         [](UndoTest& T, MenuSeriesWindow& W) {
             T.Confirm<TGridF>([](TGridF& D) { D.XMajor->setText("5"); },
                               [&W] { W.Menus->Grid1Click(); });
         }},
        {"Auto Axes", [](UndoTest&, MenuSeriesWindow& W) { W.Menus->AutoAxes1->trigger(); }},
        {"Titles",
         [](UndoTest& T, MenuSeriesWindow& W) {
             T.Confirm<TTitleTF>([](TTitleTF& D) { D.TitTop1->setText("A chart"); },
                                 [&W] { W.Menus->Main1Click(); });
         }},
        {"Zoom",
         [](UndoTest&, MenuSeriesWindow& W) {
             // The corners are measured from the plot as just drawn, 10 pixels in at the top left
             // and 30 and 20 at the bottom right. They therefore stay inside the plot if the
             // margins change.
             const RedrawResult Chart = DrawnChart();
             const ChartLayout& L = Chart.Layout;
             ZoomChartToRect(W.MainF(), Chart, {L.PlotLeft + 10, L.PlotTop() + 10},
                             {L.PlotRight() - 30, L.PlotBottom - 20});
         }},
        {"Zoom",
         [](UndoTest&, MenuSeriesWindow& W) {
             const RedrawResult Chart = DrawnChart();
             const ChartLayout& L = Chart.Layout;
             // Zooms about a point near the lower left of the plot, so the two ends of an axis
             // move by different amounts.
             ZoomChartAbout(W.MainF(), Chart, {L.PlotLeft + 40, L.PlotBottom - 30}, 0.8);
         }},
        {"Full Range", [](UndoTest&, MenuSeriesWindow& W) { FullRangeChart(W.MainF()); }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TMDIMainF& Frame = MakeSeriesFrame();
        // X is out of order and one Y is blank. Sorting descending has work to do, from 1, 3, 2, 4
        // to 4, 3, 2, 1, and Undo has to bring back an empty cell as well as numbers.
        MenuSeriesWindow& W = AddSeries(Frame, {{"1", "3"}, {"3", "7.5"}, {"2", ""}, {"4", "9"}});
        AddSeries(Frame, {{"1", "1"}, {"2", "2"}});
        Activate(Frame, W);
        // Gives commands such as Clear Fit, Residuals and Bands a fit to work on.
        LinearFit(W);
        // The set-up leaves steps of its own. Without this the count of 1 below would include
        // them.
        Doc().History.Clear();
        const std::string Before = Picture();

        C.Command(*this, W);
        // Lets work the command left for the event loop finish, so that After is the settled
        // state.
        ProcessEvents();
        const std::string After = Picture();
        EXPECT_NE(After, Before);
        // Stops here if there is no step, since the names and the undo below depend on one.
        ASSERT_TRUE(Doc().History.CanUndo());
        EXPECT_EQ(Doc().History.UndoName(), C.Name);
        // A command that changes several things still has to be taken back in one go.
        EXPECT_EQ(Doc().History.UndoCount(), 1u);

        const int Redraws = this->Redraws();
        Frame.UndoStep();
        EXPECT_EQ(Picture(), Before);
        // One undo redraws an open graph once, however much it restores. With no graph window the
        // count must stay put.
        EXPECT_EQ(this->Redraws(), Redraws + (FrameGraph() ? 1 : 0));
        EXPECT_EQ(Doc().History.RedoName(), C.Name);
        Frame.RedoStep();
        EXPECT_EQ(Picture(), After);
        // Closes this frame before the next case makes its own.
        Frame_.reset();
    }
}

TEST_F(UndoTest, ACancelledDialogOrACommandThatChangesNothingIsNoStep) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& W = AddSeries(Frame);
    // Numbers as a file or a paste leaves them, in X order already.
    for (int Row = 1; Row <= 2; ++Row) {
        // Set directly on the record with no undo step around it, so the history is still empty
        // when the commands run. The rows become (1, 3) and (2, 5).
        W.Record.SetCellValue(Series::ColX, Row, Row);
        W.Record.SetCellValue(Series::ColY, Row, 2 * Row + 1);
    }
    Activate(Frame, W);
    WithDialog<TScaleF>([](TScaleF& D) { QTest::mouseClick(D.CancelBtn, Qt::LeftButton); },
                        [&W] { W.Menus->Scale2Click(); });
    W.Menus->SetShowPoints(true);                                   // shown already
    W.Menus->MathCommandClick({MathCommandKind::SortAscending, 0}); // sorted already
    // On failure the message names the step that should not be there.
    EXPECT_FALSE(Doc().History.CanUndo()) << Doc().History.UndoName();
}

// The views follow the document's notices: the check marks of both menus
// and the grid come back with the step undone, and go again with its redo.
TEST_F(UndoTest, TheMarksAndTheGridFollowUndoAndRedo) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& W = AddSeries(Frame, {{"1", "3"}, {"2", "5"}});
    Activate(Frame, W);
    // Two separate steps, hiding the points and changing the style, so that the redo below can
    // bring back the first without the second.
    W.Menus->Hide2->trigger();
    W.Menus->StyleClick(StyleBar);
    ASSERT_EQ(Doc().History.UndoCount(), 2u);
    Frame.UndoStep();
    Frame.UndoStep();
    EXPECT_TRUE(W.Menus->Show1->isChecked());
    EXPECT_TRUE(W.Menus->Show2->isChecked());
    // Styles count from 1 and the menu items from 0, hence the subtraction.
    EXPECT_TRUE(W.Menus->TypeItems1[StyleLine - 1]->isChecked());
    EXPECT_TRUE(W.Menus->TypeItems2[StyleLine - 1]->isChecked());
    // Taken after both undos, so that the comparison at the end covers the redo alone.
    const int Grid = W.GridChanges;
    // Redo starts with the step undone last, which is the hiding of the points. The style stays a
    // line.
    Frame.RedoStep();
    EXPECT_TRUE(W.Menus->Hide1->isChecked());
    EXPECT_FALSE(W.Menus->Show2->isChecked());
    // A redo of a step that changed no cells leaves the grid alone.
    EXPECT_EQ(W.GridChanges, Grid);
}

} // namespace
} // namespace tessel::ui::test
