/*
 * Triggers the entries of a series window's menus and checks what they leave in the cells, the
 * fit, the drawing options, the marks of the menus and the recorded prompts. A test makes a frame,
 * adds series windows with rows of X and Y texts, and triggers an entry, passing WithDialog a
 * callback that works the dialog the entry opens. Where redraws are counted after a fit, the fit
 * is made first, then the graph is opened and the series window activated, so that the count
 * starts with the command under test. The math commands share the document's ConstantK, which the
 * constant dialog shows and OK stores.
 */
#include "core/column_math.h"
#include "series_menus_fixture.h"
#include "test_document.h"
#include "ui/constant_dialog.h"
#include "ui/help_window.h"
#include "ui/series_title_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>

namespace tessel::ui::test {
namespace {

class SeriesCommandsTest : public SeriesMenusTest {
protected:
    // The Math menu entry Caption (in Submenu when given).
    static QAction* MathEntry(MenuSeriesWindow& Window, const QString& SubmenuCaption,
                              const QString& Caption) {
        // An empty SubmenuCaption means the Math menu itself. Captions are matched as written,
        // with ampersands and runs of spaces: the Selection entries have two spaces after the
        // digit, the Y entries three. A submenu that is not found gives null.
        QMenu* Menu = Window.Menus->Math1;
        if (!SubmenuCaption.isEmpty()) Menu = Submenu(Menu, SubmenuCaption);
        return Menu ? Entry(Menu, Caption) : nullptr;
    }

    // Runs a Math entry whose constant dialog is answered with K and OK.
    static void RunWithK(MenuSeriesWindow& Window, const QString& SubmenuCaption,
                         const QString& Caption, const QString& K) {
        QAction* Action = MathEntry(Window, SubmenuCaption, Caption);
        // A fatal assertion leaves only this helper; the calling test goes on and fails at its own
        // checks.
        ASSERT_NE(Action, nullptr);
        WithDialog<TConstantF>(
            [K](TConstantF& C) {
                C.ConstantEdit->setText(K);
                QTest::mouseClick(C.OKBtn, Qt::LeftButton);
            },
            [Action] { Action->trigger(); });
    }

    // A fit that the command must clear: a straight line through the points.
    void Fit(MenuSeriesWindow& Window) {
        WithDialog<TFitF>(
            [](TFitF& F) {
                // Item 1 is the straight line, which the tests see as FitLinear; item 0 is what
                // the dialog shows for a series without a fit.
                ClickItem(F.Item(1));
                QTest::mouseClick(F.OKBtn, Qt::LeftButton);
            },
            [&Window] { Window.Menus->Yfit1->trigger(); });
        // A test that expects the fit to be cleared would pass for nothing if there had been none.
        ASSERT_TRUE(Window.Record.FitPresent);
    }

    // Compares the whole prompt record, so exactly one beep followed by one message may have come
    // since the events were last emptied. However many cells failed, the user is told once.
    static void ExpectUndefinedMessageOnce(const ScriptedPrompts& P) {
        ASSERT_EQ(P.Messages.size(), 1u);
        EXPECT_EQ(P.Messages[0].Text, "Undefined math operation.  Some cells may be incorrect.");
        EXPECT_EQ(P.Messages[0].Icon, MessageIcon::Error);
        EXPECT_EQ(P.Messages[0].Buttons, OkButton);
        EXPECT_EQ(P.Events, (std::vector<std::string>{"beep", "message"}));
    }

    // Turns the literals into the type that Column returns; "" stands for an empty cell.
    static std::vector<std::string> Texts(std::initializer_list<const char*> Cells) {
        return std::vector<std::string>(Cells.begin(), Cells.end());
    }
};

// ---- Menus -------------------------------------------------------------------

TEST_F(SeriesCommandsTest, SeriesWindowBringsItsMenusInGroupOrder) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame);
    // The Math, Regression, Graph and Type menus belong to the series window, so it has to be
    // active before the menu bar is read.
    Activate(Frame, Window);
    EXPECT_EQ(MenuBarCaptions(Frame), QStringList({"&File", "&Prefer", "&Math", "&Regression",
                                                   "&Graph", "&Type", "&Window", "&Help"}));
    TSeriesMenus& M = *Window.Menus;
    // "-" stands for a separator, and "&&" is how Qt writes an ampersand that is shown instead of
    // marking a shortcut.
    EXPECT_EQ(Captions(M.Math1->actions()),
              QStringList({"Operate on &Selection", "Operate on &X", "Operate on &Y",
                           "&Operate on X && Y", "&Index X...", "I&ndex Y...", "Sort X &Ascending",
                           "Sort X &Descending", "S&witch X && Y", "-", "Add Y &Errors...",
                           "Add X E&rrors...", "Re&move Errors"}));
    EXPECT_EQ(Captions(Submenu(M.Math1, "Operate on &Selection")->actions()),
              QStringList({"&1  S=S+K", "&2  S=S-K", "&3  S=S*K", "&4  S=S/K", "&5  S=S^K",
                           "&6  S=10^S", "&7  S=Log10(S)", "&8  S=1/S", "&9  S=Round(S)"}));
    EXPECT_EQ(Captions(Submenu(M.Math1, "Operate on &Y")->actions()),
              QStringList({"&1   Y=Y+K", "&2   Y=Y-K", "&3   Y=Y*K", "&4   Y=Y/K", "&5   Y=Y^K",
                           "&6   Y=10^Y", "&7   Y=Log10(Y)", "&8   Y=1/Y", "&9   Y=Round(Y)"}));
    EXPECT_EQ(Captions(Submenu(M.Math1, "&Operate on X && Y")->actions()),
              QStringList({"&1   Y=X+Y", "&2   Y=X-Y", "&3   Y=X*Y", "&4   Y=X/Y", "&5   Y=Y/X"}));
    EXPECT_EQ(Captions(M.Regression1->actions()),
              QStringList({"&Select  YFit", "&Clear YFit", "&Fit Error %", "&Residuals"}));
    EXPECT_EQ(Captions(M.Graph1->actions()),
              QStringList({"&View", "&Scale", "&Grid", "&Log Scale", "&Auto Axes", "L&egend",
                           "Show E&quations"}));
    EXPECT_EQ(Captions(M.Legend1->actions()),
              QStringList({"&Main", "&X Axis", "&Y Axis", "&Series"}));
    // Shared by the Type menu and the context menu, whose items must agree in number and order
    // because other tests pick them from TypeItems1 and TypeItems2 by the same index.
    const QStringList Styles = {"&Line",        "&Bar",         "&Fit",       "&None",
                                "L&ine && Bar", "Lin&e && Fit", "B&ar && Fit"};
    EXPECT_EQ(Captions(M.Type1->actions()),
              Styles + QStringList({"&Points", "Select  &Y  Axis", "&Show Bands", "E&rror Bars"}));
    EXPECT_EQ(Captions(M.Points1->actions()), QStringList({"&Show", "&Hide"}));
    EXPECT_EQ(Captions(M.YAxis1->actions()), QStringList({"&Left", "&Right"}));
    EXPECT_EQ(Captions(M.PopupMenu1->actions()),
              QStringList({"&Series Title", "&Type", "&Points", "Select  &Y  Axis", "Show &Bands",
                           "Print &Color", "Select  Y&Fit", "Sa&ve Data"}));
    EXPECT_EQ(Captions(M.Type2->actions()), Styles);
    EXPECT_EQ(Captions(M.PrintColor1->actions()),
              QStringList({"&Default", "Blac&k", "&Red", "&Green", "&Blue"}));
    EXPECT_EQ(HelpContextOf(M.Math1), 1100);
    EXPECT_EQ(HelpContextOf(M.Regression1), 1400);
    EXPECT_EQ(HelpContextOf(M.Yfit1), 1400);
    // A new series: Line, points shown, left axis, default print colour.
    for (QAction* Marked :
         {M.TypeItems1[0], M.TypeItems2[0], M.Show1, M.Show2, M.Left1, M.Left2, M.Default1})
        EXPECT_TRUE(Marked->isChecked()) << Marked->text().toStdString();
    for (QAction* Unmarked : {M.Hide1, M.Hide2, M.Right1, M.Right2, M.Black1, M.Red1})
        EXPECT_FALSE(Unmarked->isChecked()) << Unmarked->text().toStdString();
}

// ---- Type menu and context menu ------------------------------------------------

TEST_F(SeriesCommandsTest, EveryDrawingTypeIsMarkedInBothMenusAndRedraws) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, {{"1", "3"}, {"2", "5"}, {"3", "7"}});
    Fit(Window); // with an equation, the fit types ask for none
    FakeGraphWindow& Graph = OpenGraph(Frame);
    Activate(Frame, Window);
    TSeriesMenus& M = *Window.Menus;
    // The first round chooses from the Type menu, the second from the context menu. Either way
    // both menus must show the new mark.
    for (int From : {0, 1}) {
        for (int I = 0; I < TSeriesMenus::StyleCount; ++I) {
            QAction* Chosen =
                From == 0 ? M.TypeItems1[std::size_t(I)] : M.TypeItems2[std::size_t(I)];
            const int Before = Graph.Redraws;
            Chosen->trigger();
            // Styles are numbered from 1 and the items from 0, so Line at index 0 is style 1 and
            // Line && Fit at index 5 is style 6.
            EXPECT_EQ(Window.Record.Look.Style, I + 1);
            EXPECT_EQ(Graph.Redraws, Before + 1);
            for (int J = 0; J < TSeriesMenus::StyleCount; ++J) {
                EXPECT_EQ(M.TypeItems1[std::size_t(J)]->isChecked(), J == I) << I << " " << J;
                EXPECT_EQ(M.TypeItems2[std::size_t(J)]->isChecked(), J == I) << I << " " << J;
            }
        }
    }
    // Fourteen changes of type, in and out of the fit types, have left the equation alone.
    EXPECT_EQ(Window.Record.FitObj.FitType, FitLinear);
}

TEST_F(SeriesCommandsTest, LineAndFitWithoutAnEquationOpensTheExplorerAndCancelKeepsTheStyle) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, {{"1", "3"}, {"2", "5"}, {"3", "7"}});
    FakeGraphWindow& Graph = OpenGraph(Frame);
    Activate(Frame, Window);
    WithDialog<TFitF>(
        [&](TFitF& F) {
            EXPECT_EQ(F.ItemIndex(), 0);
            // The style is already changed while the dialog is open, so Cancel gives up only the
            // equation, and the series stays Line && Fit without a fit.
            EXPECT_EQ(Window.Record.Look.Style, StyleLineFit);
            QTest::mouseClick(F.CancelBtn, Qt::LeftButton);
        },
        [&] { Entry(Window.Menus->Type1, "Lin&e && Fit")->trigger(); });
    EXPECT_EQ(Window.Record.Look.Style, StyleLineFit);
    EXPECT_EQ(Window.Record.FitObj.FitType, FitNone);
    // Index 5 is Line && Fit. It was chosen from the Type menu, and the mark is checked in the
    // context menu.
    EXPECT_TRUE(Window.Menus->TypeItems2[5]->isChecked());
    // Only a lower bound: how often the style change and the dialog redraw between them is left
    // open.
    EXPECT_GE(Graph.Redraws, 1);
}

TEST_F(SeriesCommandsTest, AFitTypeChosenFromTheContextMenuTakesTheEquationPickedInTheExplorer) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, {{"1", "3"}, {"2", "5"}, {"3", "7"}});
    WithDialog<TFitF>(
        [](TFitF& F) {
            ClickItem(F.Item(1));
            QTest::mouseClick(F.OKBtn, Qt::LeftButton);
        },
        [&] { Entry(Window.Menus->Type2, "B&ar && Fit")->trigger(); });
    EXPECT_EQ(Window.Record.Look.Style, StyleBarFit);
    EXPECT_EQ(Window.Record.FitObj.FitType, FitLinear);
    // The points lie on Y = 2X + 1, so the fitted values in column 3 equal the Y cells: 3, 5 and
    // 7.
    EXPECT_EQ(Column(Window.Record, 3, 3), Texts({"3", "5", "7"}));
}

TEST_F(SeriesCommandsTest, PointsAndAxisChoicesMoveTheMarksInBothMenus) {
    struct Case {
        const char* Name;
        std::function<QAction*(TSeriesMenus&)> Chosen;
        bool ShowPoints, LeftAxis;
    };
    // The cases run in this order on one window, each starting from what the one before left.
    // "Type Right" expects points shown only because "Type Show" came just before it, so a case
    // cannot be moved or dropped without checking those after it.
    const std::vector<Case> Cases = {
        {"context Hide", [](TSeriesMenus& M) { return M.Hide2; }, false, true},
        {"Type Show", [](TSeriesMenus& M) { return M.Show1; }, true, true},
        {"Type Right", [](TSeriesMenus& M) { return M.Right1; }, true, false},
        {"context Left", [](TSeriesMenus& M) { return M.Left2; }, true, true},
        {"Type Hide", [](TSeriesMenus& M) { return M.Hide1; }, false, true},
        {"context Right", [](TSeriesMenus& M) { return M.Right2; }, false, false},
        // The item marked already keeps its mark.
        {"Type Right again", [](TSeriesMenus& M) { return M.Right1; }, false, false},
        {"context Hide again", [](TSeriesMenus& M) { return M.Hide2; }, false, false},
    };
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, {{"1", "3"}});
    FakeGraphWindow& Graph = OpenGraph(Frame);
    Activate(Frame, Window);
    TSeriesMenus& M = *Window.Menus;
    for (const Case& C : Cases) {
        const int Before = Graph.Redraws;
        C.Chosen(M)->trigger();
        EXPECT_EQ(Window.Record.Look.ShowPoints, C.ShowPoints) << C.Name;
        EXPECT_EQ(Window.Record.Look.LeftAxis, C.LeftAxis) << C.Name;
        // Holds for the last two cases as well: choosing an item that is already marked still
        // redraws.
        EXPECT_EQ(Graph.Redraws, Before + 1) << C.Name;
        EXPECT_EQ(M.Show1->isChecked(), C.ShowPoints) << C.Name;
        EXPECT_EQ(M.Show2->isChecked(), C.ShowPoints) << C.Name;
        EXPECT_EQ(M.Hide1->isChecked(), !C.ShowPoints) << C.Name;
        EXPECT_EQ(M.Hide2->isChecked(), !C.ShowPoints) << C.Name;
        EXPECT_EQ(M.Left1->isChecked(), C.LeftAxis) << C.Name;
        EXPECT_EQ(M.Left2->isChecked(), C.LeftAxis) << C.Name;
        EXPECT_EQ(M.Right1->isChecked(), !C.LeftAxis) << C.Name;
        EXPECT_EQ(M.Right2->isChecked(), !C.LeftAxis) << C.Name;
    }
}

TEST_F(SeriesCommandsTest, PrintColourIsMarkedAloneAndLeavesTheScreenGraphAlone) {
    struct Case {
        const char* Caption;
        std::int32_t Code;
    };
    // The codes do not follow the order of the menu, so each caption is paired with its own.
    // Default comes last because a new series already has it; here it has to win the mark back
    // from Blue.
    const std::vector<Case> Cases = {
        {"Blac&k", 0}, {"&Red", 3}, {"&Green", 1}, {"&Blue", 14}, {"&Default", 2}};
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, {{"1", "3"}});
    FakeGraphWindow& Graph = OpenGraph(Frame);
    Activate(Frame, Window);
    QMenu* Colours = Window.Menus->PrintColor1;
    for (const Case& C : Cases) {
        Entry(Colours, C.Caption)->trigger();
        EXPECT_EQ(Window.Record.Look.PrintColorCode, C.Code) << C.Caption;
        // Looks at all items, so a mark left behind on the previous colour is caught too.
        for (QAction* Item : Colours->actions())
            EXPECT_EQ(Item->isChecked(), Item->text() == C.Caption) << C.Caption;
    }
    // Covers the five choices together: none of them may redraw the graph on the screen.
    EXPECT_EQ(Graph.Redraws, 0);
}

TEST_F(SeriesCommandsTest, ActivationMarksTheSeriesOwnOptions) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& First = AddSeries(Frame, {{"1", "3"}});
    MenuSeriesWindow& Second = AddSeries(Frame, {{"1", "3"}});
    // Written straight into the record, past the menus, so the marks are out of date until the
    // window is activated.
    First.Record.Look.Style = StyleNone;
    First.Record.Look.ShowPoints = false;
    First.Record.Look.LeftAxis = false;
    First.Record.Look.PrintColorCode = PrintBlue;
    // Second is activated first, so that going to First is a real change of window; activating the
    // window that is already active need not tell it anything.
    Activate(Frame, Second);
    Activate(Frame, First);
    TSeriesMenus& M = *First.Menus;
    for (QAction* Marked :
         {M.TypeItems1[3], M.TypeItems2[3], M.Hide1, M.Hide2, M.Right1, M.Right2, M.Blue1})
        EXPECT_TRUE(Marked->isChecked()) << Marked->text().toStdString();
    for (QAction* Unmarked : {M.TypeItems1[0], M.Show1, M.Show2, M.Left1, M.Left2, M.Default1})
        EXPECT_FALSE(Unmarked->isChecked()) << Unmarked->text().toStdString();
}

TEST_F(SeriesCommandsTest, RightClickMakesTheWindowTheActiveSeriesAndSeriesTitleEditsIt) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& First = AddSeries(Frame, {{"1", "3"}});
    MenuSeriesWindow& Second = AddSeries(Frame, {{"1", "4"}});
    // Set behind the menus' back while the other window is active. The Bar mark at index 1,
    // checked below, shows that the right click brought the marks up to date before the menu
    // opened.
    First.Record.Look.Style = StyleBar;
    Activate(Frame, Second);
    ASSERT_EQ(Frame.LastActiveChild(), &Second);

    QWidget* Grid = First.widget();
    const QPoint Inside(20, 20);
    QContextMenuEvent Click(QContextMenuEvent::Mouse, Inside, Grid->mapToGlobal(Inside));
    // sendEvent delivers the event before it returns, so the results can be checked straight away.
    QApplication::sendEvent(Grid, &Click);
    EXPECT_EQ(Frame.MdiArea()->activeSubWindow(), &First);
    EXPECT_EQ(Frame.LastActiveChild(), &First);
    EXPECT_TRUE(First.Menus->PopupMenu1->isVisible());
    EXPECT_TRUE(First.Menus->TypeItems2[1]->isChecked());
    // An open popup takes mouse and keyboard input for itself, so it is closed before the dialog
    // is worked.
    First.Menus->PopupMenu1->hide();

    WithDialog<TTitleSerF>(
        [](TTitleSerF& T) {
            EXPECT_EQ(T.SeriesLabel->text(), "Series #1");
            // The double space is deliberate: the title must be stored exactly as typed.
            T.TitSer1->setText("Alpha  run");
            QTest::mouseClick(T.OKBtn, Qt::LeftButton);
        },
        [&] { First.Menus->SeriesTitle1->trigger(); });
    EXPECT_EQ(First.Record.Look.Title, "Alpha  run");
    EXPECT_EQ(Second.Record.Look.Title, "");
}

TEST_F(SeriesCommandsTest, SeriesTitleDialogShowsTheTitleAndOnlyOKStoresIt) {
    TMDIMainF& Frame = MakeSeriesFrame();
    // An empty series in front gives the tested one number 2, so that a label fixed at "Series #1"
    // would be noticed.
    AddSeries(Frame);
    MenuSeriesWindow& Window = AddSeries(Frame, {{"1", "3"}});
    Window.Record.Look.Title = "Old one";
    FakeGraphWindow& Graph = OpenGraph(Frame);
    Activate(Frame, Window);
    WithDialog<TTitleSerF>(
        [](TTitleSerF& T) {
            EXPECT_EQ(T.windowTitle(), "Input Series Title");
            EXPECT_EQ(T.SeriesLabel->text(), "Series #2");
            EXPECT_EQ(T.SeriesLabel->palette().color(QPalette::WindowText), QColor(0, 255, 255));
            EXPECT_EQ(T.TitleGroup->title(), "Series Title");
            EXPECT_EQ(T.TitSer1->text(), "Old one");
            EXPECT_EQ(T.TitSer1->selectedText(), "Old one");
            EXPECT_EQ(T.OKBtn->text(), "OK");
            EXPECT_EQ(T.CancelBtn->text(), "Cancel");
            EXPECT_EQ(T.HelpBtn->text(), "Help");
            EXPECT_EQ(T.AutoLabelBtn->text(), "Auto Label");
            // Help must leave the dialog usable: the text is typed and Cancel clicked after it.
            QTest::mouseClick(T.HelpBtn, Qt::LeftButton);
            ASSERT_NE(HelpWindow(), nullptr);
            EXPECT_EQ(HelpWindow()->Topic(), 900);
            T.TitSer1->setText("New one");
            QTest::mouseClick(T.CancelBtn, Qt::LeftButton);
        },
        [&] { Window.Menus->Series2->trigger(); });
    EXPECT_EQ(Window.Record.Look.Title, "Old one");
    // One redraw although nothing was stored: the command redraws after Cancel too.
    EXPECT_EQ(Graph.Redraws, 1);
}

// Auto Label writes the titles into the records on the click itself, unlike a typed title, which
// waits for OK. Cancel therefore has nothing to hold back. Existing titles such as "first" and
// "third" are replaced, and the edit box shows the new title of its own series.
TEST_F(SeriesCommandsTest, AutoLabelTitlesEverySeriesAtOnceAndCancelKeepsIt) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& One = AddSeries(Frame);
    MenuSeriesWindow& Two = AddSeries(Frame);
    MenuSeriesWindow& Three = AddSeries(Frame);
    One.Record.Look.Title = "first";
    Three.Record.Look.Title = "third";
    Activate(Frame, Two);
    WithDialog<TTitleSerF>(
        [&](TTitleSerF& T) {
            QTest::mouseClick(T.AutoLabelBtn, Qt::LeftButton);
            EXPECT_EQ(T.TitSer1->text(), "Series #2");
            EXPECT_EQ(One.Record.Look.Title, "Series #1");
            QTest::mouseClick(T.CancelBtn, Qt::LeftButton);
        },
        [&] { Two.Menus->SeriesTitle1->trigger(); });
    EXPECT_EQ(One.Record.Look.Title, "Series #1");
    EXPECT_EQ(Two.Record.Look.Title, "Series #2");
    EXPECT_EQ(Three.Record.Look.Title, "Series #3");
}

TEST_F(SeriesCommandsTest, ContextMenuSavesDataAndSelectsTheFit) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, {{"1", "3"}, {"2", "5"}});
    Window.Menus->SaveData2->trigger();
    EXPECT_EQ(Window.Saves, 1);
    WithDialog<TFitF>(
        [](TFitF& F) {
            ClickItem(F.Item(1));
            QTest::mouseClick(F.OKBtn, Qt::LeftButton);
        },
        [&] { Window.Menus->FitY1->trigger(); });
    EXPECT_EQ(Window.Record.FitObj.FitType, FitLinear);
}

TEST_F(SeriesCommandsTest, ViewShowsTheGraphAndDrawsIt) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, {{"1", "3"}});
    // The graph must not exist yet, or finding it afterwards would say nothing about View.
    ASSERT_EQ(FrameGraph(), nullptr);
    Window.Menus->View1->trigger();
    ProcessEvents();
    ASSERT_NE(FrameGraph(), nullptr);
    EXPECT_EQ(Redraws(), 1);
}

TEST_F(SeriesCommandsTest, ChartDialogsOfTheGraphMenuRedrawAfterCancel) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, {{"1", "3"}, {"2", "5"}});
    FakeGraphWindow& Graph = OpenGraph(Frame);
    Activate(Frame, Window);
    TSeriesMenus& M = *Window.Menus;
    int Expected = 0;
    for (QAction* Item : {M.Scale2, M.Grid1, M.LogScale, M.Main1, M.XAxis2, M.YAxis2}) {
        // Six different dialogs are handled alike, since rejecting needs no more than QDialog. The
        // expected count rises by exactly one for each, so a dialog that redraws twice or not at
        // all is named by its caption.
        WithDialog<QDialog>([](QDialog& D) { D.reject(); }, [Item] { Item->trigger(); });
        EXPECT_EQ(Graph.Redraws, ++Expected) << Item->text().toStdString();
    }
}

// ---- Math menu -------------------------------------------------------------------

TEST_F(SeriesCommandsTest, ConstantDialogShowsTheSeriesTheOperationAndK) {
    struct Case {
        Extended K;
        QString Shown;
    };
    // K is shown with up to fifteen significant digits: 2/3 becomes 0.666666666666667, and
    // 123456789012345 just fits without an exponent. Unlike the cell format, it has a zero before
    // the point. The small values show where the exponent sets in: -0.00001 is written out, 1E-10
    // is not.
    const std::vector<Case> Cases = {{0, "0"},
                                     {2.5L, "2.5"},
                                     {1E-10L, "1E-10"},
                                     {-0.00001L, "-0.00001"},
                                     {123456789012345.0L, "123456789012345"},
                                     {1.5E20L, "1.5E20"},
                                     {2.0L / 3.0L, "0.666666666666667"}};
    TMDIMainF& Frame = MakeSeriesFrame();
    AddSeries(Frame);
    MenuSeriesWindow& Window = AddSeries(Frame, {{"1", "3"}});
    for (const Case& C : Cases) {
        // Set directly, as a command run earlier would have left it; the dialog offers the last K
        // again.
        Doc().ConstantK = C.K;
        WithDialog<TConstantF>(
            [&](TConstantF& D) {
                EXPECT_EQ(D.windowTitle(), "Input Constant \"K\"");
                EXPECT_EQ(D.SeriesLabel->text(), "Series Number  2");
                EXPECT_EQ(D.CommandLabel->text(), "Y = Y^K");
                EXPECT_EQ(D.PromptLabel->text(), "Input value for \"K\"");
                EXPECT_EQ(D.ConstantEdit->text(), C.Shown);
                EXPECT_EQ(D.ConstantEdit->selectedText(), C.Shown);
                EXPECT_EQ(D.palette().color(QPalette::Window), QColor(0, 255, 255));
                EXPECT_EQ(D.SeriesLabel->palette().color(QPalette::WindowText), QColor(Qt::black));
                EXPECT_EQ(D.OKBtn->text(), "OK");
                EXPECT_TRUE(D.OKBtn->isDefault());
                EXPECT_EQ(D.CancelBtn->text(), "Cancel");
                EXPECT_EQ(D.HelpBtn->text(), "Help");
                QTest::mouseClick(D.CancelBtn, Qt::LeftButton);
            },
            [&] { MathEntry(Window, "Operate on &Y", "&5   Y=Y^K")->trigger(); });
    }
    // Seven dialogs were cancelled by now, and the cell still holds what it was given.
    EXPECT_EQ(Window.Record.DataCell(2, 1), "3");
    WithDialog<TConstantF>(
        [](TConstantF& D) {
            QTest::mouseClick(D.HelpBtn, Qt::LeftButton);
            ASSERT_NE(HelpWindow(), nullptr);
            EXPECT_EQ(HelpWindow()->Topic(), 1100);
            // Opening the help must not close the dialog.
            EXPECT_TRUE(D.isVisible());
        },
        [&] { MathEntry(Window, "Operate on &X", "&1   X=X+K")->trigger(); });
}

TEST_F(SeriesCommandsTest, ConstantDialogTextsStayReadableOnADarkSeriesColour) {
    TMDIMainF& Frame = MakeSeriesFrame();
    // The window colour follows the series number. Five empty series come first so that the next
    // one is number 6, which has a dark colour and needs white text, where series 2 has black text
    // on cyan.
    for (int I = 0; I < 5; ++I)
        AddSeries(Frame);
    MenuSeriesWindow& Window = AddSeries(Frame, {{"1", "3"}});
    ASSERT_EQ(Window.Record.SeriesNumber, 6);
    WithDialog<TConstantF>(
        [](TConstantF& D) {
            EXPECT_EQ(D.palette().color(QPalette::Window), QColor(127, 0, 127));
            EXPECT_EQ(D.SeriesLabel->palette().color(QPalette::WindowText), QColor(Qt::white));
            EXPECT_EQ(D.SeriesLabel->text(), "Series Number  6");
        },
        [&] { MathEntry(Window, "Operate on &X", "&3   X=X*K")->trigger(); });
    EXPECT_EQ(Window.Record.DataCell(1, 1), "1");
}

TEST_F(SeriesCommandsTest, DivisionByAZeroKRewritesTheCellsUnchangedWithOneMessage) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window =
        AddSeries(Frame, {{"1", "2.50"}, {"2", "-3"}, {"3", "4"}, {"4", ""}});
    Fit(Window);
    FakeGraphWindow& Graph = OpenGraph(Frame);
    Activate(Frame, Window);
    // Written as typed, not as the grid would show it.
    Window.Record.SetCell(2, 1, "2.50");
    // The message check compares the complete list of events, so whatever the set-up recorded is
    // dropped first.
    Prompts_->Events.clear();
    RunWithK(Window, "Operate on &Y", "&4   Y=Y/K", "0");
    // "2.50" comes back as "2.5": the cell was read as a number and written again with its value
    // unchanged, not skipped. The empty cell stays empty and does not turn into 0.
    EXPECT_EQ(Column(Window.Record, 2, 4), Texts({"2.5", "-3", "4", ""}));
    ExpectUndefinedMessageOnce(*Prompts_);
    EXPECT_FALSE(Window.Record.FitPresent);
    // A vector of four empty strings: the fit column is blank in all four rows, the one without a
    // Y included.
    EXPECT_EQ(Column(Window.Record, 3, 4), std::vector<std::string>(4));
    // One redraw for the whole command, not one for each cell.
    EXPECT_EQ(Graph.Redraws, 1);
}

TEST_F(SeriesCommandsTest, Log10OfYLeavesZeroNegativeAndEmptyCellsWithOneMessage) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, {{"1", "100"}, {"2", "0"}, {"3", "-5"}, {"4", ""}});
    QAction* Log = MathEntry(Window, "Operate on &Y", "&7   Y=Log10(Y)");
    ASSERT_NE(Log, nullptr);
    Log->trigger(); // no K: no dialog
    // Only 100 has a logarithm, 2. The cells with 0 and -5 keep their text, and the two failures
    // share one message.
    EXPECT_EQ(Column(Window.Record, 2, 4), Texts({"2", "0", "-5", ""}));
    ExpectUndefinedMessageOnce(*Prompts_);
}

// K is the number of decimals, and a negative K rounds to tens and beyond. The results are those
// of adding a half and cutting off the fraction. For 2.27 with K = 1, 22.7 + 0.5 = 23.2 gives 23,
// so 2.3; for -2.27, -22.7 + 0.5 = -22.2 gives -22, so -2.2. In the same way -2.7 with K = 0
// becomes -2, and 125 with K = -1 becomes 130.
TEST_F(SeriesCommandsTest, RoundOfXHalvesUpAndNegativesTowardZero) {
    struct Case {
        const char* K;
        std::vector<std::string> Before, After;
    };
    const std::vector<Case> Cases = {
        {"1", {"2.27", "-2.27"}, {"2.3", "-2.2"}},
        {"0", {"2.5", "-2.5"}, {"3", "-2"}},
        {"0", {"2.4", "-2.7"}, {"2", "-2"}},
        {"-1", {"123", "125"}, {"120", "130"}},
    };
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame);
    for (const Case& C : Cases) {
        // Both cells are rewritten for each case, because the previous one left its rounded values
        // in them.
        Window.Record.SetCell(1, 1, C.Before[0]);
        Window.Record.SetCell(1, 2, C.Before[1]);
        RunWithK(Window, "Operate on &X", "&9   X=Round(X)", C.K);
        EXPECT_EQ(Column(Window.Record, 1, 2), C.After) << "K = " << C.K;
    }
    EXPECT_TRUE(Prompts_->Messages.empty());
}

TEST_F(SeriesCommandsTest, IndexXFillsTheEmptyXCellsUpToK) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame);
    Series& S = Window.Record;
    // The dialog below is expected to offer this row count, so it is settled first.
    ASSERT_EQ(S.MaxIndex, 10);
    S.SetCell(1, 2, "7");
    S.SetCell(1, 4, "9");
    S.SetCell(2, 7, "3");
    WithDialog<TConstantF>(
        [](TConstantF& D) {
            EXPECT_EQ(D.CommandLabel->text(), "Index X: 1=>K");
            // Index X offers the number of rows as K, not the K used last.
            EXPECT_EQ(D.ConstantEdit->text(), "10");
            D.ConstantEdit->setText("5");
            QTest::mouseClick(D.OKBtn, Qt::LeftButton);
        },
        [&] { Entry(Window.Menus->Math1, "&Index X...")->trigger(); });
    // Rows 1, 3 and 5 were empty and get their own row number; 7 and 9 keep their places and do
    // not shift the count. Row 7 has a Y value but lies beyond K = 5, so its X stays empty.
    EXPECT_EQ(Column(S, 1, 10), Texts({"1", "7", "3", "9", "5", "", "", "", "", ""}));
    EXPECT_EQ(Column(S, 2, 10), Texts({"", "", "", "", "", "", "3", "", "", ""}));
    EXPECT_EQ(Doc().ConstantK, 5);
}

TEST_F(SeriesCommandsTest, IndexYWithNoPositiveKFillsNothingButClearsTheFit) {
    for (const char* K : {"0", "-3"}) {
        TMDIMainF& Frame = MakeSeriesFrame();
        // Row 4 has an X but no Y, so it is the cell that a K of 4 or more would fill.
        MenuSeriesWindow& Window =
            AddSeries(Frame, {{"1", "3"}, {"2", "5"}, {"3", "7"}, {"4", ""}});
        Fit(Window);
        FakeGraphWindow& Graph = OpenGraph(Frame);
        Activate(Frame, Window);
        RunWithK(Window, "", "I&ndex Y...", K);
        EXPECT_EQ(Column(Window.Record, 2, 4), Texts({"3", "5", "7", ""})) << K;
        // The fit goes although no cell has changed: confirming the dialog is enough.
        EXPECT_FALSE(Window.Record.FitPresent) << K;
        EXPECT_EQ(Column(Window.Record, 3, 4), std::vector<std::string>(4)) << K;
        EXPECT_EQ(Graph.Redraws, 1) << K;
        // Each K gets a new frame. Frame, Window and Graph refer to objects of the old one and
        // must not be used after this.
        Frame_.reset();
        ProcessEvents();
    }
}

TEST_F(SeriesCommandsTest, CancellingIndexXLeavesKAtTheRowCountAndTheCellsAlone) {
    TMDIMainF& Frame = MakeSeriesFrame();
    // The first X is empty beside a Y, so OK would have put a 1 there.
    MenuSeriesWindow& Window = AddSeries(Frame, {{"", "3"}});
    Doc().ConstantK = 2.5L;
    WithDialog<TConstantF>([](TConstantF& D) { QTest::mouseClick(D.CancelBtn, Qt::LeftButton); },
                           [&] { Entry(Window.Menus->Math1, "&Index X...")->trigger(); });
    // K is 10 and not 2.5: the command puts the row count into ConstantK before it opens the
    // dialog, and Cancel does not restore the old value.
    EXPECT_EQ(Doc().ConstantK, 10);
    EXPECT_EQ(Window.Record.DataCell(1, 1), "");
}

// A K that cannot be read ends the command as Cancel would: ConstantK, the cells and the fit all
// stay. The second run shows that the same entry works with a proper number: 1.5e1 is 15, so 3, 5
// and 7 become 18, 20 and 22.
TEST_F(SeriesCommandsTest, AKThatIsNoNumberBeepsAndTheCommandDoesNothing) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, {{"1", "3"}, {"2", "5"}, {"3", "7"}});
    Fit(Window);
    Doc().ConstantK = 4;
    const int Beeps = Prompts_->Beeps;
    RunWithK(Window, "Operate on &Y", "&1   Y=Y+K", "abc");
    EXPECT_EQ(Prompts_->Beeps, Beeps + 1);
    EXPECT_EQ(Doc().ConstantK, 4);
    EXPECT_EQ(Column(Window.Record, 2, 3), Texts({"3", "5", "7"}));
    EXPECT_TRUE(Window.Record.FitPresent);
    RunWithK(Window, "Operate on &Y", "&1   Y=Y+K", "1.5e1");
    EXPECT_EQ(Column(Window.Record, 2, 3), Texts({"18", "20", "22"}));
    EXPECT_EQ(Doc().ConstantK, 15);
}

TEST_F(SeriesCommandsTest, SortXAscendingKeepsIncompleteRowsAfterThePoints) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, {{"3", "30"}, {"1", ""}, {"2", "20"}, {"", "7"}});
    FakeGraphWindow& Graph = OpenGraph(Frame);
    Activate(Frame, Window);
    Entry(Window.Menus->Math1, "Sort X &Ascending")->trigger();
    // Only rows with both X and Y are sorted: (3, 30) and (2, 20) change places. The row with X =
    // 1 has no Y, so it follows them although its X is the smallest, and the row without an X
    // keeps its place behind it.
    EXPECT_EQ(Column(Window.Record, 1, 4), Texts({"2", "3", "1", ""}));
    EXPECT_EQ(Column(Window.Record, 2, 4), Texts({"20", "30", "", "7"}));
    // Sorting must tell the grid that its cells have changed, but it does not redraw the graph.
    EXPECT_EQ(Graph.Redraws, 0);
    EXPECT_GT(Window.GridChanges, 0);
}

TEST_F(SeriesCommandsTest, OperateOnXAndYClearsTheFitAndRedraws) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, {{"1", "3"}, {"2", "5"}, {"3", "8"}});
    Fit(Window);
    FakeGraphWindow& Graph = OpenGraph(Frame);
    Activate(Frame, Window);
    MathEntry(Window, "&Operate on X && Y", "&3   Y=X*Y")->trigger();
    // Each row is multiplied by itself: 1*3, 2*5 and 3*8.
    EXPECT_EQ(Column(Window.Record, 2, 3), Texts({"3", "10", "24"}));
    EXPECT_FALSE(Window.Record.FitPresent);
    EXPECT_EQ(Column(Window.Record, 3, 3), std::vector<std::string>(3));
    // Row 0 is the heading. Once the fit is cleared it must read exactly this, leading spaces
    // included.
    EXPECT_EQ(Window.Record.Cell(3, 0), "          Y1 Fit");
    EXPECT_EQ(Graph.Redraws, 1);
}

TEST_F(SeriesCommandsTest, SwitchAndXPlusYTreatEmptyValuesAsTheyShould) {
    struct Case {
        const char *Submenu, *Caption;
        Row Before, After;
    };
    // Switch carries an empty cell over as empty, while X+Y counts it as 0, so 3 and nothing give
    // 3. Y/X with X = 0 leaves the 6 as it is and, as the check after the loop shows, without a
    // message, whereas dividing by a zero K does report one.
    const std::vector<Case> Cases = {
        {"", "S&witch X && Y", {"4", ""}, {"", "4"}},
        {"&Operate on X && Y", "&1   Y=X+Y", {"3", ""}, {"3", "3"}},
        {"&Operate on X && Y", "&5   Y=Y/X", {"0", "6"}, {"0", "6"}},
    };
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame);
    for (const Case& C : Cases) {
        Window.Record.SetCell(1, 1, C.Before.X);
        Window.Record.SetCell(2, 1, C.Before.Y);
        QAction* Action = MathEntry(Window, C.Submenu, C.Caption);
        ASSERT_NE(Action, nullptr);
        Action->trigger();
        EXPECT_EQ(Window.Record.DataCell(1, 1), C.After.X) << C.Caption;
        EXPECT_EQ(Window.Record.DataCell(2, 1), C.After.Y) << C.Caption;
    }
    EXPECT_TRUE(Prompts_->Messages.empty());
}

TEST_F(SeriesCommandsTest, SelectionCommandsWorkOnTheSelectionAndNeverOnTheYFitColumn) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, {{"1", "3"}, {"2", "5"}, {"3", "7"}});
    Series& S = Window.Record;
    // The numbers are first column, first row, last column, last row. This is columns 1 to 2 of
    // rows 2 to 3, so row 1 must stay as it was.
    Window.Selection = {1, 2, 2, 3};
    Window.CurrentCol = 2;
    RunWithK(Window, "Operate on &Selection", "&3  S=S*K", "10");
    EXPECT_EQ(Column(S, 1, 3), Texts({"1", "20", "30"}));
    EXPECT_EQ(Column(S, 2, 3), Texts({"3", "50", "70"}));

    Fit(Window);
    // Read before the command, as the cells are blank afterwards; the ASSERT_NE below uses it to
    // prove that there was something to clear.
    const std::vector<std::string> Fitted = Column(S, 3, 3);
    FakeGraphWindow& Graph = OpenGraph(Frame);
    Activate(Frame, Window);
    // The selection covers the X and Y columns too, but the current column is the fit column, and
    // that alone keeps the command from changing a single cell.
    Window.Selection = {1, 1, 3, 3};
    Window.CurrentCol = 3;
    // The dialog still asks for K, and the fit still goes.
    RunWithK(Window, "Operate on &Selection", "&1  S=S+K", "1");
    EXPECT_EQ(Column(S, 1, 3), Texts({"1", "20", "30"}));
    EXPECT_EQ(Column(S, 2, 3), Texts({"3", "50", "70"}));
    ASSERT_NE(Fitted, std::vector<std::string>(3));
    EXPECT_FALSE(S.FitPresent);
    EXPECT_EQ(Column(S, 3, 3), std::vector<std::string>(3));
    EXPECT_EQ(Graph.Redraws, 1);
}

// A power that cannot be computed raises an error, unlike a logarithm of 0, which is passed over
// with a message. Rows are worked from the top: 4^0.5 is stored as 2, -4 fails and keeps its text,
// and 9 is never reached. What was written before the failure stays.
TEST_F(SeriesCommandsTest, AFloatingPointFailureStopsAtTheCellWithTheStandardErrorBox) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, {{"1", "4"}, {"2", "-4"}, {"3", "9"}});
    Fit(Window);
    FakeGraphWindow& Graph = OpenGraph(Frame);
    Activate(Frame, Window);
    RunWithK(Window, "Operate on &Y", "&5   Y=Y^K", "0.5");
    EXPECT_EQ(Prompts_->StandardErrors, std::vector<QString>{"Invalid floating point operation"});
    EXPECT_EQ(Column(Window.Record, 2, 3), Texts({"2", "-4", "9"}));
    // Clearing the fit and redrawing come after the cells, so the failure keeps both from
    // happening.
    EXPECT_TRUE(Window.Record.FitPresent);
    EXPECT_EQ(Graph.Redraws, 0);
}

} // namespace
} // namespace tessel::ui::test
