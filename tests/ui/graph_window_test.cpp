/*
 * Drives the real graph window inside a main frame and checks what the user would see: captions,
 * menus, dialogs, drawn pixels, window size and place. A typical test makes a frame, adds series,
 * shows and redraws the graph, then compares pixels or state. Expected pixel positions come from
 * ScreenPlotArea, which reads the global MDIMainF, so a frame must exist before it is called.
 * Tests that measure the plot first fix both axes at 0 to 10, so that a value's place follows from
 * simple proportion. Dialog and prompt answers are set up before the command that needs them. The
 * later fixture replaces the fake series windows with the program's own.
 */
#include "core/document.h"
#include "core/graph_settings.h"
#include "dialog_test_support.h"
#include "graph_test_support.h"
#include "test_document.h"
#include "ui/fit_preferences.h"
#include "ui/main_window.h"
#include "ui/prefer_dialog.h"
#include "ui/program_state.h"
#include "ui/program_windows.h"
#include "ui/scale_dialog.h"
#include "ui/series_table_model.h"
#include "ui/spread_window.h"

#include <QAction>
#include <QCheckBox>
#include <QMdiArea>
#include <QMenuBar>
#include <QPrinter>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace tessel::ui::test {
namespace {

// Where the plot area of a chart without titles, with its series on a
// common left axis, lies in a window of Width x Height.
struct PlotArea {
    // Pixel coordinates with y growing downward, so Bottom is the larger y and Top() is found by
    // subtracting. Left, Right(), Top() and Bottom are the pixels on which the tests expect the
    // frame lines themselves.
    int Left, Width, Bottom, Height;
    int Right() const { return Left + Width; }
    int Top() const { return Bottom - Height; }
};

// Works in whole pixels and takes shares of the window in thousandths. A width of 350 gives Unit
// 21, Left 42, Width 287 and Right() 329.
PlotArea ScreenPlotArea(int Width, int Height) {
    // Two menu bar heights are taken off before the vertical shares are worked out, so the
    // vertical places depend on the frame's Screen() as well as on Height.
    const int Surface = Height - 2 * MDIMainF->Screen().MenuBarHeight;
    const int Unit = Width * 60 / 1000;
    PlotArea A;
    A.Left = 2 * Unit;
    A.Width = Width - A.Left - Unit;
    // Each product is divided by 1000 with truncation, so the order of the operations matters to
    // the pixel. A Surface of 260 gives 260 - 31 = 229 for Bottom and 260 - 40 = 220 for Height,
    // hence Top() 9.
    A.Bottom = Surface - 120 * Surface / 1000;
    A.Height = Surface - 156 * Surface / 1000;
    return A;
}

// qRgb sets alpha to 255, and QImage::pixel returns alpha too, so these match opaque pixels
// exactly. There is no tolerance: a blended edge pixel would fail the comparison.
const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(255, 255, 255);
const QRgb Green = qRgb(0, 255, 0);     // series 1 on screen
const QRgb Magenta = qRgb(255, 0, 255); // series 5

// One graph file name, with the exact window caption it must lead to.
struct CaptionCase {
    const char* FileName;
    const char* Caption;
};

class GraphCaptionTest : public GraphTest, public ::testing::WithParamInterface<CaptionCase> {};

// The file name is put into the document before ShowGraph, and the caption is then checked in
// three places: the Qt window title, the window's own Caption() and the frame's Window menu.
TEST_P(GraphCaptionTest, CaptionNamesTheGraphFileUnlessItIsTheNewChart) {
    TMDIMainF& Frame = MakeGraphFrame();
    AddSeries(Frame, {{"1", "1"}});
    Doc().GraphFileName = GetParam().FileName;
    Frame.ShowGraph();
    ProcessEvents();
    TGraphF* Graph = GraphWindow();
    ASSERT_NE(Graph, nullptr);
    EXPECT_EQ(Graph->windowTitle(), GetParam().Caption);
    EXPECT_EQ(Graph->Caption(), GetParam().Caption);
    // Emitting aboutToShow stands in for opening the menu, so that its entries are read as the
    // user would find them. The graph is expected as number 2, after the series window made before
    // it.
    emit Frame.WindowMenu()->aboutToShow();
    EXPECT_TRUE(Captions(Frame.WindowMenu()->actions())
                    .contains(QStringLiteral("&2 ") + GetParam().Caption));
}

// The cases show that folders are dropped and the name is put in capitals. Only the exact spelling
// NoName.gra counts as the new chart: noname.gra differs in case alone and is shown as a file.
INSTANTIATE_TEST_SUITE_P(FileNames, GraphCaptionTest,
                         ::testing::Values(CaptionCase{"NoName.gra", "Graph"},
                                           CaptionCase{"/data/run1.gra", "Graph   -   RUN1.GRA"},
                                           CaptionCase{"noname.gra", "Graph   -   NONAME.GRA"},
                                           CaptionCase{"/home/me/Charts 2/Mixed.Case.gra",
                                                       "Graph   -   MIXED.CASE.GRA"}));

TEST_F(GraphTest, GraphWindowBringsItsFileAndGraphMenusAndPopupMenu) {
    TMDIMainF& Frame = MakeGraphFrame();
    AddSeries(Frame, {{"1", "1"}});
    TGraphF* Graph = ShowAndDrawGraph(Frame);
    ASSERT_NE(Graph, nullptr);
    EXPECT_EQ(Frame.MdiArea()->currentSubWindow(), Graph);
    EXPECT_EQ(MenuBarCaptions(Frame),
              QStringList({"&File", "&Prefer", "&Graph", "&Window", "&Help"}));
    // Compares the action objects, not just the captions: another menu that is also called &File
    // or &Graph would pass the caption check above but fail here.
    EXPECT_EQ(Frame.menuBar()->actions().at(0), Graph->File1->menuAction());
    EXPECT_EQ(Frame.menuBar()->actions().at(2), Graph->Settings2->menuAction());
    EXPECT_EQ(Captions(Graph->File1->actions()),
              QStringList({"&New  Data", "New  &Text", "&Open", "Recent &Files", "&Save Graph",
                           "Save &Bitmap", "Copy &Graph", "&Close Graph", "-", "Print &Data",
                           "&Print Graph", "P&rint Setup...", "-", "E&xit"}));
    EXPECT_EQ(ActionNamed(Graph->File1, "&Open")->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(Captions(Graph->Settings2->actions()),
              QStringList({"&Scale", "&Grid", "&Log Scale", "&Auto Axes", "&Paper Colours",
                           "E&xport Figure...", "L&egend", "Show E&quations", "&Full Range"}));
    QMenu* Legend = ActionNamed(Graph->Settings2, "L&egend")->menu();
    ASSERT_NE(Legend, nullptr);
    EXPECT_EQ(Captions(Legend->actions()), QStringList({"&Main", "&X Axis", "&Y Axis"}));
    EXPECT_EQ(Captions(Graph->PopupMenu1->actions()),
              QStringList({"&Scale", "&Grid", "&Log Scale", "&Auto Axes", "&Preferences",
                           "&Main Titles", "&X Titles", "&Y Titles", "Sa&ve Graph", "Save &Bitmap",
                           "&Copy Graph", "&Full Range"}));
    EXPECT_EQ(Graph->Image1->contextMenuPolicy(), Qt::CustomContextMenu);

    struct Topic {
        QMenu* Menu;
        const char* Caption;
        int Context;
    };
    // A table of commands with their expected help contexts. The caption is printed on failure,
    // since all rows share one EXPECT_EQ and the number alone would not tell which row failed.
    for (const Topic& T : std::vector<Topic>{{Graph->File1, "&Save Graph", 500},
                                             {Graph->File1, "&Close Graph", 500},
                                             {Graph->File1, "Print &Data", 1300},
                                             {Graph->File1, "&Print Graph", 1300},
                                             {Graph->File1, "P&rint Setup...", 1300},
                                             {Graph->Settings2, "&Scale", 1500},
                                             {Graph->Settings2, "&Grid", 700},
                                             {Graph->Settings2, "&Log Scale", 1000},
                                             {Legend, "&Y Axis", 900},
                                             {Graph->PopupMenu1, "&Preferences", 1200},
                                             {Graph->PopupMenu1, "Sa&ve Graph", 500}})
        EXPECT_EQ(HelpContextOf(ActionNamed(T.Menu, T.Caption)), T.Context) << T.Caption;
    EXPECT_EQ(HelpContextOf(Graph), 550);
    EXPECT_EQ(HelpContextOf(Graph->Settings2), 550);
    EXPECT_EQ(HelpContextOf(Graph->PopupMenu1), 550);
}

// Which menu of the graph window holds a dialog's command.
enum class GraphMenu { Graph, Legend, Popup };

// One menu command, by menu and caption, with the object name of the dialog it must open. The same
// dialog can appear twice, since the popup menu repeats commands of the Graph menu under its own
// captions.
struct DialogCommandCase {
    GraphMenu Menu;
    const char* Caption;
    const char* Dialog;
};

class GraphDialogCommandTest : public GraphTest,
                               public ::testing::WithParamInterface<DialogCommandCase> {};

// Proves the redraw indirectly. The chart's title is changed in the document behind the window's
// back, so the picture can differ from Before only if the command draws the chart again.
TEST_P(GraphDialogCommandTest, ShowsItsDialogThenRedrawsAfterCancel) {
    TMDIMainF& Frame = MakeGraphFrame();
    AddSeries(Frame, {{"1", "1"}, {"2", "4"}});
    TGraphF* Graph = ShowAndDrawGraph(Frame);
    ASSERT_NE(Graph, nullptr);
    const QImage Before = Graph->Image1->Picture();
    Doc().GraphSettings.TitTop1 = "A title typed elsewhere";

    // The legend commands sit in a submenu of Settings2, so that case starts from Settings2 like
    // the Graph case and then steps down into L&egend.
    QMenu* Menu = GetParam().Menu == GraphMenu::Popup ? Graph->PopupMenu1 : Graph->Settings2;
    if (GetParam().Menu == GraphMenu::Legend)
        Menu = ActionNamed(Graph->Settings2, "L&egend")->menu();
    QString Shown;
    // Registered before trigger(), because a modal dialog keeps control until it closes. The
    // callback writes to the local Shown by reference, which is read only after trigger() has
    // returned.
    WhenModalShown([&Shown](QWidget* Dialog) { Shown = Dialog->objectName(); });
    ActionNamed(Menu, GetParam().Caption)->trigger();
    EXPECT_EQ(Shown, GetParam().Dialog);
    EXPECT_NE(Graph->Image1->Picture(), Before) << "not redrawn";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, GraphDialogCommandTest,
    ::testing::Values(DialogCommandCase{GraphMenu::Graph, "&Scale", "ScaleF"},
                      DialogCommandCase{GraphMenu::Graph, "&Grid", "GridF"},
                      DialogCommandCase{GraphMenu::Graph, "&Log Scale", "LogScaleF"},
                      DialogCommandCase{GraphMenu::Legend, "&Main", "TitleTF"},
                      DialogCommandCase{GraphMenu::Legend, "&X Axis", "TitleXF"},
                      DialogCommandCase{GraphMenu::Legend, "&Y Axis", "TitleYF"},
                      DialogCommandCase{GraphMenu::Popup, "&Scale", "ScaleF"},
                      DialogCommandCase{GraphMenu::Popup, "&Grid", "GridF"},
                      DialogCommandCase{GraphMenu::Popup, "&Log Scale", "LogScaleF"},
                      DialogCommandCase{GraphMenu::Popup, "&Preferences", "PreferF"},
                      DialogCommandCase{GraphMenu::Popup, "&Main Titles", "TitleTF"},
                      DialogCommandCase{GraphMenu::Popup, "&X Titles", "TitleXF"},
                      DialogCommandCase{GraphMenu::Popup, "&Y Titles", "TitleYF"}));

// Graph > Show Equations: a check mark that follows the chart, one undo step
// each way.
TEST_F(GraphTest, ShowEquationsTogglesTheChartsOption) {
    // Changes the option by both routes, the menu command and the document, and checks after each
    // that the other side agrees.
    TMDIMainF& Frame = MakeGraphFrame();
    AddSeries(Frame, {{"1", "1"}, {"2", "3"}});
    TGraphF* Graph = ShowAndDrawGraph(Frame);
    ASSERT_NE(Graph, nullptr);
    emit Graph->Settings2->aboutToShow();
    EXPECT_FALSE(Graph->ShowEquations2->isChecked());
    Graph->ShowEquations2->trigger();
    EXPECT_TRUE(Doc().GraphSettings.ShowEquations);
    EXPECT_EQ(Doc().History.UndoName(), "Equations");
    // A single Undo must take the option back, which shows that the command recorded one step for
    // it and not several.
    Doc().Undo();
    EXPECT_FALSE(Doc().GraphSettings.ShowEquations);
    // Set directly in the document, with no command involved, so the check mark can only be right
    // if aboutToShow reads the option afresh.
    Doc().GraphSettings.ShowEquations = true;
    emit Graph->Settings2->aboutToShow();
    EXPECT_TRUE(Graph->ShowEquations2->isChecked());
    Graph->ShowEquations2->trigger();
    EXPECT_FALSE(Doc().GraphSettings.ShowEquations);
}

// Turning on the fit statistics in Preferences draws the chart again with
// each coefficient's standard error on the equation line; the rest of the
// picture stays as it was, and turning them off gives the old picture back.
TEST_F(GraphTest, PreferencesPutTheStandardErrorsOnTheEquationLine) {
    // Turned off before anything is drawn, so that Plain is a picture without standard errors
    // whatever the preference was before.
    SetPrintFitStatistics(false);
    TMDIMainF& Frame = MakeGraphFrame();
    // The points do not lie on one line. Ordinary least squares gives y = 2.2 + 0.6x with squared
    // residuals adding up to 2.4, so the standard errors are not zero.
    Series& S = AddSeries(Frame, {{"1", "2"}, {"2", "4"}, {"3", "5"}, {"4", "4"}, {"5", "5"}});
    S.FitObj.FitType = FitLinear;
    S.Look.Style = StyleLineFit;
    // The fit type is chosen first, because RunFit works on the settings it finds. The fit must
    // also be there before the chart is drawn, or there would be no equation to show.
    S.FitObj.RunFit();
    Doc().GraphSettings.ShowEquations = true;
    TGraphF* Graph = ShowAndDrawGraph(Frame);
    ASSERT_NE(Graph, nullptr);
    // copy() makes a deep copy, so a later redraw cannot change the picture that both comparisons
    // below rely on.
    const QImage Plain = Frame.GraphBitmap().copy();
    // Goes through the Preferences dialog as a user would, by setting the check box and clicking
    // OK, so the redraw under test has to come from the dialog and not from the test.
    const auto Confirm = [&Frame](bool On) {
        TPreferF& D = TPreferF::Instance(Frame);
        D.show();
        ProcessEvents();
        D.FitStatistics1->setChecked(On);
        Click(D.OKBtn);
        ProcessEvents();
    };
    Confirm(true);
    const QImage WithErrors = Frame.GraphBitmap().copy();
    ASSERT_EQ(WithErrors.size(), Plain.size());
    // FirstRow starts one past the last row and sinks to the topmost row with a difference. If
    // nothing differed it would keep that value and pass the position check, so Changed is counted
    // and tested as well.
    int FirstRow = WithErrors.height(), Changed = 0;
    for (int Y = 0; Y < WithErrors.height(); ++Y)
        for (int X = 0; X < WithErrors.width(); ++X)
            if (WithErrors.pixel(X, Y) != Plain.pixel(X, Y)) {
                FirstRow = std::min(FirstRow, Y);
                ++Changed;
            }
    // Asks for more than a few stray pixels, as whole numbers are added to the line of text.
    EXPECT_GT(Changed, 50);
    // Only the equation line, under the plot, changes.
    EXPECT_GT(FirstRow, Graph->LastChart().Layout.PlotBottom);
    Confirm(false);
    EXPECT_EQ(Frame.GraphBitmap(), Plain);
}

// Closes and reopens the window twice, once from a normal state and once minimized. Graph is
// assigned again each time, since the old pointer must not be used after the window has closed.
TEST_F(GraphTest, WindowOpensWhereItWasLastClosed) {
    TMDIMainF& Frame = MakeGraphFrame();
    AddSeries(Frame, {{"1", "1"}});
    TGraphF* Graph = ShowAndDrawGraph(Frame);
    ASSERT_NE(Graph, nullptr);
    EXPECT_EQ(Graph->geometry(), QRect(100, 100, 350, 300));

    Graph->setGeometry(20, 30, 410, 330);
    ActionNamed(Graph->File1, "&Close Graph")->trigger();
    ProcessEvents();
    EXPECT_EQ(FrameGraph(), nullptr);
    // Closing the graph leaves the series window open, so there is still something to draw when
    // the graph is shown again.
    EXPECT_EQ(Frame.SeriesList().size(), 1u);

    Graph = ShowAndDrawGraph(Frame);
    ASSERT_NE(Graph, nullptr);
    EXPECT_EQ(Graph->geometry(), QRect(20, 30, 410, 330));

    // Closed while minimized, it comes back at its last normal place.
    Graph->showMinimized();
    ProcessEvents();
    Graph->close();
    ProcessEvents();
    Graph = ShowAndDrawGraph(Frame);
    ASSERT_NE(Graph, nullptr);
    EXPECT_EQ(Graph->geometry(), QRect(20, 30, 410, 330));
}

// Compares single pixels with places worked out from the window size. The series is level at 3 and
// runs over the whole x axis, so its line must cross the plot at three tenths of the height.
TEST_F(GraphTest, RedrawShowsTheChartInImage1) {
    TMDIMainF& Frame = MakeGraphFrame();
    UseFixedAxes();
    Series& S = AddSeries(Frame, {{"0", "3"}, {"10", "3"}});
    // Without point marks only the line is drawn, so no mark can cover the pixels that are
    // sampled.
    S.Look.ShowPoints = false;
    TGraphF* Graph = ShowAndDrawGraph(Frame);
    ASSERT_NE(Graph, nullptr);
    // An ASSERT, because ScreenPlotArea below is given 350 x 300 as fixed numbers and every
    // sampled position would be wrong for another size.
    ASSERT_EQ(Graph->size(), QSize(350, 300));

    const QImage Image = Shown(*Graph);
    const PlotArea A = ScreenPlotArea(350, 300);
    const int MiddleY = A.Bottom - A.Height / 2;
    // Multiplies before dividing. With a Height of 220 this gives 66 pixels above Bottom, while 3
    // / 10 on its own would be 0 in whole numbers.
    const int LineY = A.Bottom - A.Height * 3 / 10;
    EXPECT_EQ(Image.pixel(1, 1), Black);
    EXPECT_EQ(Image.pixel(A.Left + 5, MiddleY), Black);
    EXPECT_EQ(Image.pixel(A.Left, MiddleY), White) << "left edge of the frame";
    EXPECT_EQ(Image.pixel(A.Right(), MiddleY), White) << "right edge of the frame";
    EXPECT_EQ(Image.pixel(A.Left + A.Width / 2, A.Top()), White) << "top edge of the frame";
    EXPECT_EQ(Image.pixel(A.Left + A.Width / 2, A.Bottom), White) << "bottom edge";
    for (int X : {A.Left + A.Width / 4, A.Left + A.Width / 2, A.Left + 3 * A.Width / 4})
        EXPECT_EQ(Image.pixel(X, LineY), Green) << "series 1 at x " << X;
    // Two pixels above the line the background is back, so the line is thin and the area is not
    // filled.
    EXPECT_EQ(Image.pixel(A.Left + A.Width / 2, LineY - 2), Black);
    EXPECT_EQ(Frame.GraphPlace().Width, 350);
    EXPECT_EQ(Frame.GraphPlace().Height, 300);
}

// Series 1 is moved to 2 while the others stay at 7, so one pixel tests the first colour and
// another the colour of the series drawn last.
TEST_F(GraphTest, EverySeriesIsDrawnInItsColour) {
    TMDIMainF& Frame = MakeGraphFrame();
    UseFixedAxes();
    for (int I = 0; I < 5; ++I)
        AddSeries(Frame, {{"0", "7"}, {"10", "7"}}).Look.ShowPoints = false;
    // Cell rows count from 1, as in AddSeries, so rows 1 and 2 are the two points of the line.
    // Both are changed to keep it level.
    Frame.SeriesList().at(0)->SeriesRecord().SetCell(Series::ColY, 1, "2");
    Frame.SeriesList().at(0)->SeriesRecord().SetCell(Series::ColY, 2, "2");
    // Series 2 to 4 are hidden below series 5, the last one drawn.
    TGraphF* Graph = ShowAndDrawGraph(Frame);
    ASSERT_NE(Graph, nullptr);
    const QImage Image = Shown(*Graph);
    const PlotArea A = ScreenPlotArea(350, 300);
    EXPECT_EQ(Image.pixel(A.Left + A.Width / 2, A.Bottom - A.Height * 2 / 10), Green);
    EXPECT_EQ(Image.pixel(A.Left + A.Width / 2, A.Bottom - A.Height * 7 / 10), Magenta);
}

TEST_F(GraphTest, ResizeRedrawsUnlessTheGraphIsOpening) {
    TMDIMainF& Frame = MakeGraphFrame();
    UseFixedAxes();
    AddSeries(Frame, {{"0", "3"}, {"10", "3"}});
    Frame.ShowGraph();
    ProcessEvents();
    TGraphF* Graph = GraphWindow();
    ASSERT_NE(Graph, nullptr);
    // Shown by ShowGraph and activated: not drawn yet.
    EXPECT_FALSE(Frame.GraphOpening());
    EXPECT_TRUE(Graph->Image1->Picture().isNull());

    // With the opening flag set by hand, the resize must leave the picture null. The same kind of
    // resize with the flag cleared then has to draw, so the flag alone makes the difference.
    Frame.SetGraphOpening(true);
    Graph->resize(420, 320);
    ProcessEvents();
    EXPECT_TRUE(Graph->Image1->Picture().isNull());

    Frame.SetGraphOpening(false);
    Graph->resize(440, 330);
    ProcessEvents();
    ASSERT_FALSE(Graph->Image1->Picture().isNull());
    // Positions are worked out for the new size: a width of 440 gives Unit 26, Left 52 and Right()
    // 414. A chart still drawn for the old width would miss the frame line there.
    const PlotArea A = ScreenPlotArea(440, 330);
    const QImage Image = Shown(*Graph);
    EXPECT_EQ(Image.pixel(A.Right(), A.Bottom - A.Height / 2), White);
    EXPECT_EQ(Image.pixel(A.Left + A.Width / 2, A.Bottom - A.Height * 3 / 10), Green);
    EXPECT_EQ(Frame.GraphPlace().Width, 440);
    EXPECT_EQ(Frame.GraphPlace().Height, 330);
}

TEST_F(GraphTest, ActivationEndsTheOpening) {
    TMDIMainF& Frame = MakeGraphFrame();
    AddSeries(Frame, {{"1", "1"}});
    TGraphF* Graph = ShowAndDrawGraph(Frame);
    ASSERT_NE(Graph, nullptr);
    // Opens a text window to take the activation away from the graph. Without it the graph would
    // already be active, and activating it again would test nothing.
    Frame.NewText1Click();
    ProcessEvents();
    Frame.SetGraphOpening(true);
    Frame.MdiArea()->setActiveSubWindow(Graph);
    ProcessEvents();
    EXPECT_FALSE(Frame.GraphOpening());
    EXPECT_EQ(Frame.LastActiveChild(), Graph);
}

TEST_F(GraphTest, SmallWindowIsEnlargedByTheNextRedraw) {
    TMDIMainF& Frame = MakeGraphFrame();
    AddSeries(Frame, {{"1", "1"}});
    TGraphF* Graph = ShowAndDrawGraph(Frame);
    ASSERT_NE(Graph, nullptr);
    // The opening flag holds back the redraw that a resize would cause, so the window can stay at
    // 100 x 80 until RedrawGraphIfOpen is called.
    Frame.SetGraphOpening(true);
    Graph->resize(100, 80);
    EXPECT_EQ(Graph->size(), QSize(100, 80));
    Frame.RedrawGraphIfOpen();
    EXPECT_EQ(Graph->size(), QSize(160, 120));
    EXPECT_EQ(Frame.GraphPlace().Width, 160);
    EXPECT_EQ(Frame.GraphPlace().Height, 120);

    // The user's own resize redraws, and so enlarges at once.
    Frame.SetGraphOpening(false);
    // Width and height are raised separately: 150 becomes 160, while 200 is above the minimum of
    // 120 and stays.
    Graph->resize(150, 200);
    ProcessEvents();
    EXPECT_EQ(Graph->size(), QSize(160, 200));
}

// A redraw request must not restore or resize the minimized window, nor draw a chart at the size
// of its icon. The picture and the place kept by the frame must both be those from before.
TEST_F(GraphTest, MinimizedWindowKeepsItsChartAndSize) {
    TMDIMainF& Frame = MakeGraphFrame();
    UseFixedAxes();
    AddSeries(Frame, {{"0", "3"}, {"10", "3"}});
    TGraphF* Graph = ShowAndDrawGraph(Frame);
    ASSERT_NE(Graph, nullptr);
    const QImage Before = Graph->Image1->Picture();
    Graph->showMinimized();
    ProcessEvents();
    ASSERT_TRUE(Graph->isMinimized());
    // Taken after minimizing, because the size of a minimized window depends on the window style;
    // the test only asks that the redraw leaves it alone.
    const QSize Iconic = Graph->size();
    Frame.RedrawGraphIfOpen();
    EXPECT_TRUE(Graph->isMinimized());
    EXPECT_EQ(Graph->size(), Iconic);
    EXPECT_EQ(Frame.GraphPlace().Width, 350);
    EXPECT_EQ(Frame.GraphPlace().Height, 300);
    EXPECT_EQ(Graph->Image1->Picture(), Before);
}

TEST_F(GraphTest, CloseAllWindowsTakesTheGraphWindowToo) {
    TMDIMainF& Frame = MakeGraphFrame();
    AddSeries(Frame, {{"1", "1"}});
    ASSERT_NE(ShowAndDrawGraph(Frame), nullptr);
    // Marks the series as changed by the user, so that closing it asks a question. The answer is
    // queued before the command, which would otherwise find none.
    ChangeAsTheUser(Frame.SeriesList().front()->SeriesRecord());
    Prompts_->Answers.push_back(MessageButton::Yes);
    Frame.WindowCloseAll1Click();
    ProcessEvents();
    EXPECT_EQ(FrameGraph(), nullptr);
    EXPECT_TRUE(Frame.MdiArea()->subWindowList().isEmpty());
    // The &Graph menu goes with the window that brought it.
    EXPECT_EQ(MenuBarCaptions(Frame), QStringList({"&File", "&Prefer", "&Window", "&Help"}));
}

// The program's own series windows from here on.
class GraphWithSeriesWindowsTest : public GraphTest {
protected:
    TMDIMainF& MakeProgramFrame() { return MakeFrame(ProgramWindowHooks()); }

    // Gives null when the window at Index is not a TSpreadF, as would happen in a frame made with
    // the fake hooks.
    static TSpreadF* Spread(TMDIMainF& Frame, std::size_t Index) {
        return qobject_cast<TSpreadF*>(Frame.SeriesList().at(Index));
    }
};

// Series 1 lies at 3 and series 2 at 7, so each has its own pixel to sample. Closing series 2 must
// clear its line and keep the graph, and closing the last series must close the graph too.
TEST_F(GraphWithSeriesWindowsTest, ClosingASeriesRedrawsAndTheLastOneClosesTheGraph) {
    TMDIMainF& Frame = MakeProgramFrame();
    UseFixedAxes();
    Frame.NewData1Click();
    Frame.NewData1Click();
    ASSERT_EQ(Frame.SeriesList().size(), 2u);
    for (std::size_t I = 0; I < 2; ++I) {
        Series& S = Frame.SeriesList()[I]->SeriesRecord();
        S.SetCell(Series::ColX, 1, "0");
        S.SetCell(Series::ColY, 1, I == 0 ? "3" : "7");
        S.SetCell(Series::ColX, 2, "10");
        S.SetCell(Series::ColY, 2, I == 0 ? "3" : "7");
        S.Look.ShowPoints = false;
    }
    TGraphF* Graph = ShowAndDrawGraph(Frame);
    ASSERT_NE(Graph, nullptr);
    const PlotArea A = ScreenPlotArea(Graph->width(), Graph->height());
    const QPoint Second(A.Left + A.Width / 2, A.Bottom - A.Height * 7 / 10);
    EXPECT_EQ(Shown(*Graph).pixel(Second), qRgb(0, 255, 255)) << "series 2";

    // Filled by no command of the user's, the series close without a question.
    Spread(Frame, 1)->close();
    ProcessEvents();
    // Checks for the same window, not just any graph window, so closing a series may not replace
    // it with a new one.
    ASSERT_EQ(GraphWindow(), Graph);
    EXPECT_EQ(Shown(*Graph).pixel(Second), Black) << "series 2 is gone from the chart";
    EXPECT_EQ(Shown(*Graph).pixel(A.Left + A.Width / 2, A.Bottom - A.Height * 3 / 10), Green);

    Spread(Frame, 0)->close();
    ProcessEvents();
    EXPECT_TRUE(Prompts_->Messages.empty());
    EXPECT_TRUE(Frame.SeriesList().empty());
    EXPECT_EQ(FrameGraph(), nullptr);
    EXPECT_TRUE(Frame.MdiArea()->subWindowList().isEmpty());
}

TEST_F(GraphWithSeriesWindowsTest, OpenedGraphFileShowsItsCellsInTheSeriesWindows) {
    TMDIMainF& Frame = MakeProgramFrame();
    Frame.OpenFile(QStringLiteral(TESSEL_EXAMPLES_DIR "/climate.gra"), 2);
    ProcessEvents();
    EXPECT_TRUE(Prompts_->Messages.empty());
    ASSERT_EQ(Frame.SeriesList().size(), 2u);
    TSpreadF* Rain = Spread(Frame, 0);
    ASSERT_NE(Rain, nullptr);
    // The number comes from the opened file and not from the window's position: the first window
    // in the list holds series 2.
    EXPECT_EQ(Rain->SeriesRecord().SeriesNumber, 2);
    const QAbstractItemModel* Cells = Rain->StringGrid1->model();
    EXPECT_EQ(Cells->rowCount(), 12);
    EXPECT_EQ(Cells->data(Cells->index(0, 0)).toString(), "1");
    // Model indexes count from 0, unlike the rows of SetCell, so this is the sixth row of the
    // second column.
    EXPECT_EQ(Cells->data(Cells->index(5, 1)).toString(), "69");
    ASSERT_NE(GraphWindow(), nullptr);
    EXPECT_EQ(GraphWindow()->Caption(), "Graph   -   CLIMATE.GRA");

    // Print Data of the graph window prints the first series window's data.
    ProgramPrinter().setOutputFileName(PathOf("data.pdf"));
    Prompts_->PrintAnswers.push_back(true);
    ActionNamed(GraphWindow()->File1, "Print &Data")->trigger();
    ProgramPrinter().setOutputFileName(QString());
    // A PDF file begins with these four characters, so this shows that something was really
    // printed and not just an empty file made.
    EXPECT_TRUE(ReadBytes("data.pdf").startsWith("%PDF"));
    ASSERT_EQ(Prompts_->PrintRequests.size(), 1u);
    EXPECT_TRUE(Prompts_->PrintRequests[0].PageNumbers);
}

// How far the caption's pixels stand from the title bar behind them, in
// grey levels at most: the title bar with its caption against the same
// title bar without one.
int CaptionContrast(TGraphF& Graph) {
    // Image1 begins right below the title bar, so its top edge in window coordinates is the title
    // bar's height, whatever the style in use.
    const int TitleBarHeight = Graph.Image1->mapTo(&Graph, QPoint(0, 0)).y();
    const QRect TitleBar(0, 0, Graph.width(), TitleBarHeight);
    const QImage Shown = Graph.grab(TitleBar).toImage();
    const QString Title = Graph.windowTitle();
    // The title is taken away only for the second picture and put back at once, so the caller
    // finds the window as it was.
    Graph.setWindowTitle(QString());
    const QImage Bare = Graph.grab(TitleBar).toImage();
    Graph.setWindowTitle(Title);
    // Keeps the largest difference of any pixel. Text of grey 230 on a bar of grey 40 gives 190,
    // while pixels outside the letters give about 0, so an unreadable caption shows as a small
    // result.
    int Contrast = 0;
    for (int Y = 0; Y < Shown.height(); ++Y)
        for (int X = 0; X < Shown.width(); ++X)
            Contrast =
                std::max(Contrast, std::abs(qGray(Shown.pixel(X, Y)) - qGray(Bare.pixel(X, Y))));
    return Contrast;
}

TEST_F(GraphWithSeriesWindowsTest, CaptionIsReadableActiveOrNotAndTheChartStaysBlack) {
    TMDIMainF& Frame = MakeProgramFrame();
    UseFixedAxes();
    Frame.NewData1Click();
    TGraphF* Graph = ShowAndDrawGraph(Frame);
    ASSERT_NE(Graph, nullptr);
    struct Case {
        const char* State;
        QMdiSubWindow* Active;
    };
    // The graph is made active a second time to catch colours that change on losing the activation
    // and do not come back.
    for (const Case& C :
         {Case{"active", Graph}, Case{"inactive", Spread(Frame, 0)}, Case{"active again", Graph}}) {
        SCOPED_TRACE(C.State);
        Frame.MdiArea()->setActiveSubWindow(C.Active);
        ProcessEvents();
        ASSERT_EQ(Frame.MdiArea()->activeSubWindow(), C.Active);
        EXPECT_GE(CaptionContrast(*Graph), 100);
        // Outside the plot area the chart is black, in the window as in its
        // picture.
        const QImage Window = Graph->grab().toImage();
        // The same spot as pixel (1, 1) of Image1, turned into window coordinates, so the two
        // checks below look at one point by two routes.
        const QPoint Corner = Graph->Image1->mapTo(Graph, QPoint(1, 1));
        EXPECT_EQ(Window.pixel(Corner), Black);
        EXPECT_EQ(Shown(*Graph).pixel(1, 1), Black);
        EXPECT_EQ(Graph->Image1->palette().color(QPalette::Window), QColor(Qt::black));
    }
}

// Two frames side by side, each with its chart: each has its own graph
// window, picture, place and chart dialogs, and one going leaves the other's.
TEST_F(GraphTest, EachFrameKeepsItsOwnGraphWindowAndDialogs) {
    TMDIMainF& First = MakeGraphFrame();
    UseFixedAxes();
    AddSeries(First, {{"0", "3"}, {"10", "3"}});
    TGraphF* FirstGraph = ShowAndDrawGraph(First);
    ASSERT_NE(FirstGraph, nullptr);
    FirstGraph->resize(420, 320);
    ProcessEvents();
    // A deep copy taken before the second frame exists, for comparison with a redraw after that
    // frame is gone.
    const QImage FirstPicture = FirstGraph->Image1->Picture().copy();

    // Declared before Second, so on an early return from an ASSERT the frame is destroyed first
    // and never outlives its document.
    TDocument OtherChart;
    TWindowHooks Hooks = FakeHooks(Log_);
    Hooks.NewGraphWindow = NewGraphWindow;
    auto Second = std::make_unique<TMDIMainF>(OtherChart, std::move(Hooks));
    Second->show();
    ProcessEvents();
    AddSeries(*Second, {{"1", "1"}, {"2", "8"}, {"3", "2"}});
    TGraphF* SecondGraph = ShowAndDrawGraph(*Second);
    ASSERT_NE(SecondGraph, nullptr);

    EXPECT_NE(SecondGraph, FirstGraph);
    EXPECT_EQ(ui::GraphWindow(First), FirstGraph);
    EXPECT_EQ(&SecondGraph->MainF(), Second.get());
    EXPECT_EQ(First.GraphPlace().Width, 420);
    // Only the first graph was resized, so the second must still have the default width and not
    // the 420 of its neighbour.
    EXPECT_EQ(Second->GraphPlace().Width, DefaultGraphWidth);
    EXPECT_NE(SecondGraph->Image1->Picture(), FirstGraph->Image1->Picture());
    TScaleF& FirstScale = TScaleF::Instance(First);
    TScaleF& SecondScale = TScaleF::Instance(*Second);
    EXPECT_NE(&FirstScale, &SecondScale);
    EXPECT_EQ(&SecondScale.MainF(), Second.get());
    EXPECT_EQ(&TPreferF::Instance(*Second).MainF(), Second.get());

    Second.reset();
    // The global has to name a living frame again once Second is destroyed, since helpers such as
    // ScreenPlotArea read it without being given a frame.
    MDIMainF = &First;
    ProcessEvents();
    EXPECT_EQ(ui::GraphWindow(First), FirstGraph);
    EXPECT_EQ(&TScaleF::Instance(First), &FirstScale);
    // Drawing again must give the same pixels as before, which shows that neither the second chart
    // nor its removal changed what the first frame draws from.
    First.RedrawGraphIfOpen();
    EXPECT_EQ(FirstGraph->Image1->Picture(), FirstPicture);
}

} // namespace
} // namespace tessel::ui::test
