/*
 * Drives the regression explorer and the fit commands of the series menu on real series, with a
 * fake graph window that counts its redraws. A click on an equation refits the series at once, so
 * the tests look at the dialog's labels and at the series record while the dialog is still open,
 * and at the record again after it has closed. OK keeps an accepted fit, while the other ways out
 * put back what the series held when the dialog opened. The later tests cover clearing a fit and
 * listing its percentage errors, which refits before it lists.
 */
#include "core/fit_equations.h"
#include "core/number_parser.h"
#include "core/number_text.h"
#include "series_menus_fixture.h"
#include "ui/help_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <array>

namespace tessel::ui::test {
namespace {

// One explorer serves all series of a frame, so the tests reach it through the menu of a series
// window and not by building one of their own.
class FitDialogTest : public SeriesMenusTest {
protected:
    // The Regression menu's "&Select  YFit" of Window, with Steps run in the explorer.
    void InFitExplorer(MenuSeriesWindow& Window, const std::function<void(TFitF&)>& Steps) {
        // The command is handed over as a function because Steps has to run while the dialog it
        // opens is up. Code after this call sees the series as the closed dialog left it.
        WithDialog<TFitF>(Steps, [&Window] { Window.Menus->Yfit1->trigger(); });
    }

    // Chooses equation Item in the explorer and keeps it with OK.
    void ChooseFit(MenuSeriesWindow& Window, int Item) {
        // Item counts the buttons from 0 for None and equals the FitType it sets. Since this takes
        // the user's way, the style changes along with the fit; a refused equation would leave the
        // series as it was, because OK then cancels.
        InFitExplorer(Window, [Item](TFitF& F) {
            ClickItem(F.Item(Item));
            QTest::mouseClick(F.OKBtn, Qt::LeftButton);
        });
    }

    // The order is that of FitObj.Coef: A to F at 0 to 5 and R^2 at 6, so a text and its number
    // share an index.
    static std::array<QString, 7> CoefficientTexts(const TFitF& F) {
        return {F.CoefficientLabels[0]->text(),
                F.CoefficientLabels[1]->text(),
                F.CoefficientLabels[2]->text(),
                F.CoefficientLabels[3]->text(),
                F.CoefficientLabels[4]->text(),
                F.CoefficientLabels[5]->text(),
                F.R2Label->text()};
    }
};

// Exactly Y = 1 + 2*X, so a linear fit gives whole numbers and R^2 = 1.
const std::vector<Row> LineData = {{"1", "3"}, {"2", "5"}, {"3", "7"}};
// Positive, not on any of the nine curves, enough points for order 5.
const std::vector<Row> CurvedData = {{"1", "1.5"},  {"2", "2.9"},  {"3", "5.2"}, {"4", "8.8"},
                                     {"5", "13.1"}, {"6", "18.7"}, {"7", "25"}};

QColor TextColour(const QLabel* Label) {
    return Label->palette().color(QPalette::WindowText);
}

TEST_F(FitDialogTest, ShowsItsControlsAndOnASeriesWithoutFitSelectsNoneAndChangesNothing) {
    TMDIMainF& Frame = MakeSeriesFrame();
    // The rows are out of order and one lacks its Y. A fit would sort them and drop the incomplete
    // one, so unchanged columns show that opening on None fits nothing.
    MenuSeriesWindow& Window = AddSeries(Frame, {{"3", "30"}, {"1", "10"}, {"5", ""}, {"2", "20"}});
    FakeGraphWindow& Graph = OpenGraph(Frame);
    Activate(Frame, Window);
    // Five rows are read though four were given, so that a value appearing below the data would be
    // noticed too.
    const std::vector<std::string> X = Column(Window.Record, 1, 5);
    const std::vector<std::string> Y = Column(Window.Record, 2, 5);

    InFitExplorer(Window, [&](TFitF& F) {
        EXPECT_EQ(F.windowTitle(), "Try Out Various Y Fits!");
        EXPECT_EQ(F.size(), QSize(452, TFitF::DialogHeight));
        EXPECT_EQ(F.SeriesLabel->text(), "Series # 1");
        EXPECT_EQ(TextColour(F.SeriesLabel), QColor(0, 255, 0));
        EXPECT_EQ(TextColour(F.SampleLabel), QColor(0, 255, 0));
        EXPECT_EQ(F.OKBtn->text(), "OK");
        EXPECT_TRUE(F.OKBtn->isDefault());
        EXPECT_EQ(F.CancelBtn->text(), "Cancel");
        EXPECT_EQ(F.HelpBtn->text(), "Help");
        EXPECT_EQ(F.EquationGroup->title(), "Regression Equation");
        EXPECT_EQ(F.CoefficientGroup->title(), "Coefficients");
        EXPECT_EQ(F.DeterminationGroup->title(), "Determination");
        EXPECT_EQ(F.SampleGroup->title(), "Sample Equation");
        const QStringList Items = {"None",
                                   "1st  Order Polynomial",
                                   "2nd Order Polynomial",
                                   "3rd  Order Polynomial",
                                   "4th  Order Polynomial",
                                   "5th  Order Polynomial",
                                   "Power Fit",
                                   "Exponential Fit",
                                   "Natural Log Fit",
                                   "Equation..."};
        // The index serves both as button number and as place in Items, which must therefore hold
        // a caption for each button.
        for (int I = 0; I < TFitF::ItemCount; ++I) {
            EXPECT_EQ(F.Item(I)->text(), Items[I]);
            EXPECT_TRUE(F.Item(I)->isVisible());
        }
        EXPECT_EQ(F.ItemIndex(), 0);
        EXPECT_TRUE(F.Item(0)->isChecked());
        for (const QString& Text : CoefficientTexts(F))
            EXPECT_TRUE(Text.isEmpty()) << Text.toStdString();
        EXPECT_TRUE(F.SampleLabel->text().isEmpty());
        EXPECT_EQ(Window.Record.Cell(3, 0), "          Y1 Fit");
        EXPECT_EQ(Column(Window.Record, 1, 5), X);
        EXPECT_EQ(Column(Window.Record, 2, 5), Y);
        QTest::mouseClick(F.CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(Column(Window.Record, 1, 5), X);
    EXPECT_EQ(Column(Window.Record, 2, 5), Y);
    EXPECT_EQ(Window.Record.Look.Style, StyleLine);
    EXPECT_EQ(Window.Record.FitObj.FitType, FitNone);
    EXPECT_FALSE(Window.Record.FitPresent);
    // The choice redrew the graph behind the dialog, the command once more after it.
    EXPECT_EQ(Graph.Redraws, 2);
    EXPECT_EQ(Prompts_->Beeps, 0);
}

// The dialog's outer frame stands 30 pixels in from the left and bottom edges of the main
// window's. In the second case the main window is at the top of the screen and too low for the
// dialog, so the computed top would lie above the usable area and is held at its edge.
TEST_F(FitDialogTest, ComesUpAtTheLowerLeftOfTheFrameButNeverAboveTheScreen) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, LineData);
    const QRect Usable = Frame.screen()->availableGeometry();
    struct Case {
        QRect Place;
        bool Clamped;
    };
    for (const Case& C : {Case{QRect(120, 90, 900, 700), false},
                          Case{QRect(Usable.left(), Usable.top(), 596, 399), true}}) {
        Frame.setGeometry(C.Place);
        // The window system may apply the new geometry only once events are handled, and the
        // dialog takes its place from the frame's outer rectangle.
        ProcessEvents();
        InFitExplorer(Window, [&](TFitF& F) {
            // frameGeometry includes title bar and borders, which setGeometry leaves out, so the
            // expected place is computed from the outer rectangles and not from C.Place.
            const QRect Outer = Frame.frameGeometry(), Box = F.frameGeometry();
            EXPECT_EQ(Box.left(), Outer.left() + 30);
            EXPECT_EQ(Box.top(),
                      C.Clamped ? Usable.top() : Outer.top() + Outer.height() - Box.height() - 30);
        });
    }
}

// Its first showing in a run has no frame of its own yet; every showing
// comes up at the same place all the same.
TEST_F(FitDialogTest, ComesUpAtTheSamePlaceEveryTime) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, LineData);
    Frame.setGeometry(QRect(120, 90, 900, 700));
    ProcessEvents();
    const QRect Outer = Frame.frameGeometry();
    for (int Showing = 1; Showing <= 3; ++Showing) {
        InFitExplorer(Window, [&](TFitF& F) {
            ProcessEvents();
            const QRect Box = F.frameGeometry();
            // size() leaves the window frame out, so a difference proves that the dialog has one
            // by now. Without it the places compared below would say nothing about the frame's
            // height.
            EXPECT_NE(Box.size(), F.size()) << "the dialog has a frame";
            EXPECT_EQ(Box.left(), Outer.left() + 30) << "showing " << Showing;
            // QRect's bottom is top + height - 1 on both sides, so the gap is exactly 30: an outer
            // top of 90 and height of 700 give a bottom of 789 and put the dialog's at 759.
            EXPECT_EQ(Box.bottom(), Outer.bottom() - 30) << "showing " << Showing;
        });
    }
}

TEST_F(FitDialogTest, EveryChoiceRefitsAtOnceShowsItsLabelsAndRedrawsTheGraph) {
    struct Case {
        int Item;
        QString Equation;
        int Filled; // labels A.. filled besides R^2
    };
    // The order matters: the power fit with two labels follows the fifth order with six, so texts
    // left over in C to F would show, and None comes last to clear a fit that is there.
    const std::vector<Case> Cases = {
        {1, "Y = A + B*X", 2},
        {2, "Y = A + B*X + C*X^2", 3},
        {3, "Y = A + B*X + C*X^2 + D*X^3", 4},
        {4, "Y = A + B*X + C*X^2 + D*X^3 + E*X^4", 5},
        {5, "Y = A + B*X + C*X^2 + D*X^3 + E*X^4 + F*X^5", 6},
        {6, "Y = A*X^B", 2},
        {7, "Y = A*e^(B*X)", 2},
        {8, "Y = A + B*Ln(X)", 2},
        {0, "", 0},
    };
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, CurvedData);
    FakeGraphWindow& Graph = OpenGraph(Frame);
    Activate(Frame, Window);
    const Series& S = Window.Record;
    InFitExplorer(Window, [&](TFitF& F) {
        for (const Case& C : Cases) {
            // Taken afresh for each equation, because the count runs on through the whole dialog
            // and opening it has already redrawn the graph.
            const int Before = Graph.Redraws;
            ClickItem(F.Item(C.Item));
            EXPECT_EQ(F.ItemIndex(), C.Item);
            EXPECT_EQ(S.FitObj.FitType, C.Item);
            EXPECT_EQ(Graph.Redraws, Before + 1) << C.Item;
            EXPECT_EQ(F.SampleLabel->text(), C.Equation);
            const std::array<QString, 7> Texts = CoefficientTexts(F);
            const char* Prefixes[] = {"A = ", "B = ", "C = ", "D = ", "E = ", "F = "};
            // All six labels are checked, those past C.Filled for being empty, so that an unused
            // coefficient is not shown as a zero.
            for (int L = 0; L < 6; ++L) {
                const QString Expected =
                    L < C.Filled ? QString::fromLatin1(Prefixes[L]) +
                                       QString::fromStdString(FormatCell(S.FitObj.Coef[L]))
                                 : QString();
                EXPECT_EQ(Texts[std::size_t(L)], Expected) << C.Item << " label " << L + 1;
            }
            EXPECT_EQ(Texts[6],
                      C.Filled ? "R^2 = " + QString::fromStdString(FormatCell(S.FitObj.Coef[6]))
                               : QString());
            // The Y Fit column shows the fit chosen, at once.
            EXPECT_EQ(S.FitPresent, C.Item != 0);
            // Row 1 can be compared with Points[0] because CurvedData is already in ascending X;
            // the fit would otherwise have moved the rows.
            EXPECT_EQ(S.DataCell(3, 1), C.Item ? FormatCell(S.Points[0].YFit) : "");
        }
    });
    EXPECT_EQ(Prompts_->Beeps, 0);
}

TEST_F(FitDialogTest, ExactLineShowsItsCoefficients) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, LineData);
    InFitExplorer(Window, [&](TFitF& F) {
        ClickItem(F.Item(1));
        EXPECT_EQ(CoefficientTexts(F),
                  (std::array<QString, 7>{"A = 1", "B = 2", "", "", "", "", "R^2 = 1"}));
        // The fourth row lies below the three points and must stay empty.
        EXPECT_EQ(Column(Window.Record, 3, 4), (std::vector<std::string>{"3", "5", "7", ""}));
        QTest::mouseClick(F.OKBtn, Qt::LeftButton);
        EXPECT_EQ(F.result(), QDialog::Accepted);
    });
    EXPECT_EQ(Window.Record.FitObj.FitType, FitLinear);
    EXPECT_EQ(Window.Record.Look.Style, StyleFit);
    EXPECT_TRUE(Window.Record.FitPresent);
}

// A cubic of ten points at x = 1000..1009: the normal equations' result
// is flagged under the statistics; the accurate solver, taken from the
// warning, replaces it; Cancel puts the solver back as it was.
TEST_F(FitDialogTest, StatisticsTheWarningAndTheAccurateSolver) {
    // The alternating 0.01 keeps the points off an exact cubic: at x = 1000, t = -5, the formula
    // gives 2 - 5 - 12.5 - 31.25 = -46.75, and the row holds -46.74. X values this far from zero
    // and this close together make powers of X nearly proportional, which costs the normal
    // equations their precision.
    TMDIMainF& Frame = MakeSeriesFrame();
    // y = 2 + t - t^2 / 2 + t^3 / 4 +- 0.01 at t = x - 1005.
    const std::vector<Row> Offset = {{"1000", "-46.74"}, {"1001", "-26.01"}, {"1002", "-12.24"},
                                     {"1003", "-4.01"},  {"1004", ".26"},    {"1005", "1.99"},
                                     {"1006", "2.76"},   {"1007", "3.99"},   {"1008", "7.26"},
                                     {"1009", "13.99"}};
    MenuSeriesWindow& Window = AddSeries(Frame, Offset);
    Series& S = Window.Record;
    InFitExplorer(Window, [&](TFitF& F) {
        // isVisibleTo asks whether the label is shown within the dialog, whatever the state of the
        // dialog's own window.
        EXPECT_FALSE(F.WarningLabel->isVisibleTo(&F));
        EXPECT_TRUE(F.ErrorsLabel->text().isEmpty());
        ClickItem(F.Item(FitCubic));
        EXPECT_TRUE(F.WarningLabel->isVisibleTo(&F));
        EXPECT_TRUE(F.UseAccurateBtn->isVisibleTo(&F));
        EXPECT_TRUE(F.WarningLabel->text().startsWith(
            "Warning: the result is inaccurate; the accurate solver gives R^2 = .99999"))
            << F.WarningLabel->text().toStdString();
        EXPECT_TRUE(F.ErrorsLabel->text().startsWith("SE A = "))
            << F.ErrorsLabel->text().toStdString();
        // Three line breaks part four standard errors, one each for A to D.
        EXPECT_EQ(F.ErrorsLabel->text().count('\n'), 3);
        // Ten points less the four coefficients of a cubic leave 6 degrees of freedom.
        EXPECT_TRUE(F.SpreadLabel->text().endsWith(
            QStringLiteral("degrees of freedom = %1").arg(S.ValidCount - 4)))
            << F.SpreadLabel->text().toStdString();
        // The button does three things at once: it ticks the box, sets the series' solver and
        // refits, after which the warning has nothing left to report.
        QTest::mouseClick(F.UseAccurateBtn, Qt::LeftButton);
        EXPECT_TRUE(F.AccurateBox->isChecked());
        EXPECT_TRUE(S.FitObj.Accurate);
        EXPECT_FALSE(F.WarningLabel->isVisibleTo(&F));
        EXPECT_TRUE(F.R2Label->text().startsWith("R^2 = .99999"))
            << F.R2Label->text().toStdString();
        QTest::mouseClick(F.CancelBtn, Qt::LeftButton);
    });
    // Cancel undoes the solver as well as the fit, so the solver belongs to what the dialog saves
    // when it opens.
    EXPECT_FALSE(S.FitObj.Accurate);
    EXPECT_EQ(S.FitObj.FitType, FitNone);

    InFitExplorer(Window, [&](TFitF& F) {
        EXPECT_FALSE(F.AccurateBox->isChecked());
        // A check box takes clicks on its mark and text only, and the middle of a wide one can lie
        // beyond them, so the click is aimed near the left edge.
        QTest::mouseClick(F.AccurateBox, Qt::LeftButton, Qt::NoModifier, QPoint(6, 11));
        ClickItem(F.Item(FitExponential));
        // Refused (a Y is not positive): no statistics for the old coefficients.
        EXPECT_FALSE(S.FitObj.FitOk);
        EXPECT_TRUE(F.ErrorsLabel->text().isEmpty());
        // An accepted equation after the refused one brings the statistics back, so the refusal
        // does not leave them switched off.
        ClickItem(F.Item(FitLinear));
        EXPECT_FALSE(F.ErrorsLabel->text().isEmpty());
        QTest::mouseClick(F.OKBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(S.FitObj.Accurate);
    EXPECT_EQ(S.FitObj.FitType, FitLinear);
    // Shown again, the explorer shows the series' solver.
    InFitExplorer(Window, [&](TFitF& F) {
        EXPECT_TRUE(F.AccurateBox->isChecked());
        QTest::mouseClick(F.CancelBtn, Qt::LeftButton);
    });
}

// A Y of 0.1 throughout: the normal equations' R^2 of 0 is flagged, and the
// accurate solver shows no R^2, nor an adjusted one.
TEST_F(FitDialogTest, AConstantYHasNoRSquared) {
    // R^2 relates the variation left over to the total variation of Y, which is zero here, so the
    // quotient has no value.
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window =
        AddSeries(Frame, {{"1", ".1"}, {"2", ".1"}, {"3", ".1"}, {"4", ".1"}, {"5", ".1"}});
    InFitExplorer(Window, [&](TFitF& F) {
        ClickItem(F.Item(FitLinear));
        EXPECT_EQ(F.R2Label->text(), "R^2 = 0");
        EXPECT_EQ(F.WarningLabel->text(),
                  "Warning: the result is inaccurate; the accurate solver gives R^2 = undefined");
        // The adjusted R^2 already reads undefined while the plain one still shows the 0 of the
        // normal equations; after the switch both do.
        EXPECT_TRUE(F.SpreadLabel->text().contains("adjusted R^2 = undefined"))
            << F.SpreadLabel->text().toStdString();
        QTest::mouseClick(F.UseAccurateBtn, Qt::LeftButton);
        EXPECT_EQ(F.R2Label->text(), "R^2 = undefined");
        EXPECT_FALSE(F.WarningLabel->isVisibleTo(&F));
        EXPECT_TRUE(F.SpreadLabel->text().contains("adjusted R^2 = undefined"));
        QTest::mouseClick(F.CancelBtn, Qt::LeftButton);
    });
}

// The transformed fits say what their statistics describe.
TEST_F(FitDialogTest, TransformedFitsNameTheirLine) {
    // The power fit is a straight line in logarithms, ln Y = ln A + B * ln X, so the error belongs
    // to ln A and not to A. The second order fit that follows needs no transformation, and the
    // remark must go again.
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, CurvedData);
    InFitExplorer(Window, [&](TFitF& F) {
        ClickItem(F.Item(FitPower));
        EXPECT_TRUE(F.ErrorsLabel->text().startsWith("SE ln A = "));
        EXPECT_TRUE(F.SpreadLabel->text().endsWith("(of the line fitted to ln X and ln Y)"))
            << F.SpreadLabel->text().toStdString();
        ClickItem(F.Item(FitQuad));
        EXPECT_FALSE(F.SpreadLabel->text().contains("line fitted"));
        QTest::mouseClick(F.CancelBtn, Qt::LeftButton);
    });
}

TEST_F(FitDialogTest, OnSeriesThreeAfterSeriesOneShowsSeriesThreesCoefficients) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& One = AddSeries(Frame, LineData);
    // An empty series takes number 2, so the next one becomes the third. Number, colour and column
    // header below all follow from that.
    AddSeries(Frame);
    MenuSeriesWindow& Three = AddSeries(Frame, {{"1", "1"}, {"2", "4"}, {"3", "7"}});
    ASSERT_EQ(Three.Record.SeriesNumber, 3);
    Activate(Frame, One);
    ChooseFit(One, 1);
    Activate(Frame, Three);
    TFitF* Used = nullptr;
    InFitExplorer(Three, [&](TFitF& F) {
        // The address is kept only to be compared afterwards with the frame's one explorer.
        Used = &F;
        EXPECT_EQ(F.SeriesLabel->text(), "Series # 3");
        EXPECT_EQ(TextColour(F.SeriesLabel), QColor(255, 0, 0));
        EXPECT_EQ(TextColour(F.SampleLabel), QColor(255, 0, 0));
        EXPECT_EQ(Three.Record.Cell(3, 0), "          Y3 Fit");
        ClickItem(F.Item(1));
        EXPECT_EQ(F.CoefficientLabels[0]->text(), "A = -2");
        EXPECT_EQ(F.CoefficientLabels[1]->text(), "B = 3");
        EXPECT_EQ(F.R2Label->text(), "R^2 = 1");
    });
    // One dialog serves every series.
    EXPECT_EQ(Used, &FitF(Frame));
    // LineData has A = 1, while the third series was just given A = -2. The shared dialog must not
    // have written into the series it served before.
    EXPECT_EQ(One.Record.FitObj.Coef[0], 1);
}

// Style and fit are made to disagree first: the series holds a linear fit but is drawn as a line.
// Cancel has to bring back exactly this pair, and not a style derived from the fit.
TEST_F(FitDialogTest, SecondOrderOnALineSeriesDrawsTheFitAtOnceAndCancelPutsBackLineAndTheOldFit) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, CurvedData);
    Series& S = Window.Record;
    ChooseFit(Window, 1);
    // A copy, since the explorer overwrites the coefficients in place at the next click.
    const auto LinearCoef = S.FitObj.Coef;
    const std::vector<std::string> LinearColumn = Column(S, 3, 8);
    Window.Menus->TypeItems1[0]->trigger(); // "&Line": the fit stays
    ASSERT_EQ(S.Look.Style, StyleLine);
    ASSERT_EQ(S.FitObj.FitType, FitLinear);
    FakeGraphWindow& Graph = OpenGraph(Frame);
    Activate(Frame, Window);

    InFitExplorer(Window, [&](TFitF& F) {
        ClickItem(F.Item(2));
        EXPECT_EQ(S.Look.Style, StyleFit);
        EXPECT_EQ(S.FitObj.FitType, FitQuad);
        // The X^2 coefficient tells the new fit from the old, as a straight line has none.
        EXPECT_NE(S.FitObj.Coef[2], 0);
        EXPECT_NE(Column(S, 3, 8), LinearColumn);
        // One redraw comes from opening the explorer and one from the click.
        EXPECT_GE(Graph.Redraws, 2);
        QTest::mouseClick(F.CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(S.Look.Style, StyleLine);
    EXPECT_EQ(S.FitObj.FitType, FitLinear);
    EXPECT_EQ(S.FitObj.Coef, LinearCoef);
    EXPECT_EQ(Column(S, 3, 8), LinearColumn);
}

// A choice the engine refuses, whether before computing (a value outside the
// domain) or after (a result beyond the extended range), beeps, keeps the
// coefficients and fitted values on display, and OK then acts as Cancel.
TEST_F(FitDialogTest, ARefusedChoiceBeepsKeepsTheShownFitAndOKActsAsCancel) {
    struct Case {
        const char* Name;
        std::vector<Row> Data;
        int Item;
        QString Equation;
    };
    // Both refusals start from data that a straight line can fit. The power fit needs ln X, which
    // -1 does not have. The fifth order sums X^10, and (1E500)^10 = 1E5000 is past the extended
    // range, which ends near 1.2E4932, while the line needs only squares of about 1E1000.
    const std::vector<Case> Cases = {
        {"power fit on a negative X",
         {{"-1", "2"}, {"1", "3"}, {"2", "5"}, {"3", "8"}},
         6,
         "Y = A*X^B"},
        {"fifth order on X near 1E500, whose tenth powers overflow",
         {{"1e500", "1"},
          {"2e500", "2"},
          {"3e500", "4"},
          {"4e500", "3"},
          {"5e500", "6"},
          {"6e500", "5"}},
         5,
         "Y = A + B*X + C*X^2 + D*X^3 + E*X^4 + F*X^5"},
    };
    for (const Case& C : Cases) {
        TMDIMainF& Frame = MakeSeriesFrame();
        MenuSeriesWindow& Window = AddSeries(Frame, C.Data);
        Series& S = Window.Record;
        const int Rows = int(C.Data.size());
        ChooseFit(Window, 1);
        ASSERT_TRUE(S.FitObj.FitOk) << C.Name;
        const auto LinearCoef = S.FitObj.Coef;
        const std::vector<std::string> LinearColumn = Column(S, 3, Rows);
        // A column that was empty from the start would make the later comparisons pass without a
        // fitted value being kept.
        ASSERT_NE(LinearColumn, std::vector<std::string>(std::size_t(Rows))) << C.Name;
        // The count runs on over both cases, so the one beep expected is measured from here.
        const int BeepsBefore = Prompts_->Beeps;
        InFitExplorer(Window, [&](TFitF& F) {
            const std::array<QString, 7> Shown = CoefficientTexts(F);
            ASSERT_EQ(Shown[0], "A = " + QString::fromStdString(FormatCell(LinearCoef[0])));
            ClickItem(F.Item(C.Item));
            EXPECT_EQ(Prompts_->Beeps, BeepsBefore + 1) << C.Name;
            // The line's A, B and R^2; a longer equation shows its zero C to F.
            const std::array<QString, 7> Now = CoefficientTexts(F);
            for (std::size_t I : {0u, 1u, 6u})
                EXPECT_EQ(Now[I], Shown[I]) << C.Name;
            EXPECT_EQ(S.FitObj.Coef, LinearCoef) << C.Name;
            EXPECT_EQ(F.SampleLabel->text(), C.Equation) << C.Name;
            // The coefficients on display are still the line's, so this flag alone tells that the
            // chosen equation has no result. The click on OK below ends as Rejected on that
            // account.
            EXPECT_FALSE(S.FitObj.FitOk) << C.Name;
            EXPECT_EQ(Column(S, 3, Rows), LinearColumn) << C.Name;
            QTest::mouseClick(F.OKBtn, Qt::LeftButton);
            EXPECT_FALSE(F.isVisible()) << C.Name;
            EXPECT_EQ(F.result(), QDialog::Rejected) << C.Name;
        });
        EXPECT_EQ(S.FitObj.FitType, FitLinear) << C.Name;
        // FitOk is true again after the dialog, so it comes back together with the type,
        // coefficients and fitted values of the earlier fit.
        EXPECT_TRUE(S.FitObj.FitOk) << C.Name;
        EXPECT_EQ(S.FitObj.Coef, LinearCoef) << C.Name;
        EXPECT_EQ(S.Look.Style, StyleFit) << C.Name;
        EXPECT_EQ(Column(S, 3, Rows), LinearColumn) << C.Name;
        // The next case makes a frame of its own, so this one is destroyed first and its pending
        // events are run.
        Frame_.reset();
        ProcessEvents();
    }
}

// None is an accepted choice, unlike a refused equation: OK keeps it, and the series loses its fit
// for good. The bar style shows that only the fit part of the style goes.
TEST_F(FitDialogTest, NoneWithOKAfterAFitLeavesNoFitAStyleWithoutFitAndAnEmptyColumn) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, CurvedData);
    Series& S = Window.Record;
    Window.Menus->TypeItems1[1]->trigger(); // "&Bar"
    ChooseFit(Window, 3);
    ASSERT_EQ(S.Look.Style, StyleBarFit);
    // A listing of errors first, so that the header has something to go back from.
    Window.Menus->FitError1->trigger();
    ASSERT_EQ(S.Cell(3, 0), "   % Error YFit");
    InFitExplorer(Window, [&](TFitF& F) {
        // Opening the explorer alone turns the error listing back into the fit column, before an
        // equation is clicked.
        EXPECT_EQ(S.Cell(3, 0), "          Y1 Fit");
        ClickItem(F.Item(0));
        QTest::mouseClick(F.OKBtn, Qt::LeftButton);
        EXPECT_EQ(F.result(), QDialog::Accepted);
    });
    EXPECT_EQ(S.FitObj.FitType, FitNone);
    EXPECT_FALSE(S.FitPresent);
    EXPECT_EQ(S.Look.Style, StyleBar);
    EXPECT_EQ(S.Cell(3, 0), "          Y1 Fit");
    EXPECT_EQ(Column(S, 3, 8), std::vector<std::string>(8));
    // All seven values are zero again, R^2 included, so nothing of the third order fit remains for
    // later use.
    EXPECT_EQ(S.FitObj.Coef, (std::array<Extended, 7>{}));
}

TEST_F(FitDialogTest, EveryWayOutButAnAcceptedOKPutsTheSeriesBack) {
    struct Way {
        const char* Name;
        std::function<void(TFitF&)> Close;
    };
    // Three separate routes through the dialog. They share the expectations below, so a further
    // way of closing needs only an entry here.
    const std::vector<Way> Ways = {
        {"Cancel", [](TFitF& F) { QTest::mouseClick(F.CancelBtn, Qt::LeftButton); }},
        {"Esc", [](TFitF& F) { QTest::keyClick(&F, Qt::Key_Escape); }},
        {"close box", [](TFitF& F) { F.close(); }},
    };
    for (const Way& W : Ways) {
        TMDIMainF& Frame = MakeSeriesFrame();
        MenuSeriesWindow& Window = AddSeries(Frame, CurvedData);
        Series& S = Window.Record;
        ChooseFit(Window, 1);
        const auto Coef = S.FitObj.Coef;
        const std::vector<std::string> Fitted = Column(S, 3, 8);
        InFitExplorer(Window, [&](TFitF& F) {
            // The fifth order is already in the series when the dialog closes, so leaving it is an
            // undo and not merely a choice that was not applied.
            ClickItem(F.Item(5));
            // A failed ASSERT leaves only the lambda, in which case the dialog is not closed by
            // W.Close and the checks after it still run.
            ASSERT_EQ(S.FitObj.FitType, FitFifth);
            W.Close(F);
            EXPECT_FALSE(F.isVisible()) << W.Name;
            EXPECT_EQ(F.result(), QDialog::Rejected) << W.Name;
        });
        EXPECT_EQ(S.FitObj.FitType, FitLinear) << W.Name;
        EXPECT_EQ(S.FitObj.Coef, Coef) << W.Name;
        EXPECT_EQ(Column(S, 3, 8), Fitted) << W.Name;
        EXPECT_EQ(S.Look.Style, StyleFit) << W.Name;
        Frame_.reset();
        ProcessEvents();
    }
}

TEST_F(FitDialogTest, HelpOpensTheRegressionTopic) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, LineData);
    InFitExplorer(Window, [](TFitF& F) {
        QTest::mouseClick(F.HelpBtn, Qt::LeftButton);
        // Checked fatally because the lines below use the pointer. The explorer has to stay open
        // beside the help window, as the last check asks.
        ASSERT_NE(HelpWindow(), nullptr);
        EXPECT_TRUE(HelpWindow()->isVisible());
        EXPECT_EQ(HelpWindow()->Topic(), 1400);
        EXPECT_TRUE(F.isVisible());
    });
}

// Many refits and a final None come between the saved fit and Cancel, so what is put back must be
// the state at opening and not that before the last click.
TEST_F(FitDialogTest, TryingEveryEquationThenCancelFindsTheOldFitBack) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, {{"4", "8.8"},
                                                 {"1", "1.5"},
                                                 {"", "3"},
                                                 {"7", "25"},
                                                 {"2", "2.9"},
                                                 {"5", "13.1"},
                                                 {"3", "5.2"},
                                                 {"6", "18.7"}});
    Series& S = Window.Record;
    Window.Menus->TypeItems1[1]->trigger(); // "&Bar"
    ChooseFit(Window, 2);
    ASSERT_EQ(S.Look.Style, StyleBarFit);
    // The fit sorted the complete points and dropped the row without X.
    ASSERT_EQ(Column(S, 1, 8), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", ""}));
    const auto Coef = S.FitObj.Coef;
    // Read after the first fit, so Cancel is expected to restore the sorted rows and not the order
    // in which they were given.
    const std::vector<std::string> X = Column(S, 1, 8), Y = Column(S, 2, 8),
                                   Fitted = Column(S, 3, 8);
    FakeGraphWindow& Graph = OpenGraph(Frame);
    Activate(Frame, Window);

    InFitExplorer(Window, [&](TFitF& F) {
        // The explorer opens on the equation the series already has and shows its coefficients
        // without a click.
        EXPECT_EQ(F.ItemIndex(), 2);
        EXPECT_EQ(F.CoefficientLabels[2]->text(),
                  "C = " + QString::fromStdString(FormatCell(Coef[2])));
        // Item 2 is left out because it is the fit in place, whose coefficients would equal the
        // saved ones. None goes last, since it clears them.
        for (int Item : {1, 3, 4, 5, 6, 7, 8, 0}) {
            const int Before = Graph.Redraws;
            ClickItem(F.Item(Item));
            EXPECT_EQ(S.FitObj.FitType, Item);
            EXPECT_EQ(F.SampleLabel->text(), SampleEquation(Item));
            EXPECT_EQ(Graph.Redraws, Before + 1);
            if (Item != 0) {
                EXPECT_EQ(S.Look.Style, StyleBarFit);
                EXPECT_NE(S.FitObj.Coef, Coef) << Item;
            } else {
                EXPECT_EQ(S.Look.Style, StyleBar);
                EXPECT_EQ(Column(S, 3, 8), std::vector<std::string>(8));
            }
        }
        QTest::mouseClick(F.CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(S.FitObj.FitType, FitQuad);
    EXPECT_EQ(S.FitObj.Coef, Coef);
    EXPECT_EQ(S.Look.Style, StyleBarFit);
    EXPECT_TRUE(S.FitPresent);
    EXPECT_EQ(S.Cell(3, 0), "          Y1 Fit");
    EXPECT_EQ(Column(S, 1, 8), X);
    EXPECT_EQ(Column(S, 2, 8), Y);
    EXPECT_EQ(Column(S, 3, 8), Fitted);
    // X and Y are positive in all complete rows, so the logarithms of the power, exponential and
    // log fits exist and no equation is refused.
    EXPECT_EQ(Prompts_->Beeps, 0);
}

// The entry number is stored directly as the style, so the table rests on styles and Type menu
// entries sharing their numbers from 1. A style without a fit part stays as it is, yet the graph
// is redrawn all the same.
TEST_F(FitDialogTest, ClearYFitDropsTheFitPartOfTheStyleAndRedraws) {
    struct Case {
        int ItemFromOne; // Type menu entry, 1..7
        std::int32_t After;
    };
    const std::vector<Case> Cases = {{1, StyleLine}, {2, StyleBar},     {3, StyleLine},
                                     {4, StyleNone}, {5, StyleLineBar}, {6, StyleLine},
                                     {7, StyleBar}};
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, LineData);
    Series& S = Window.Record;
    FakeGraphWindow& Graph = OpenGraph(Frame);
    Activate(Frame, Window);
    for (const Case& C : Cases) {
        // Without a fit, the style alone is what the command changes.
        S.Look.Style = C.ItemFromOne;
        // No fit is present in this loop, so the command may change the style but has no column to
        // empty.
        const std::vector<std::string> Cells = Column(S, 3, 4);
        const int Before = Graph.Redraws;
        Window.Menus->clearFit1->trigger();
        EXPECT_EQ(S.Look.Style, C.After) << C.ItemFromOne;
        EXPECT_EQ(Graph.Redraws, Before + 1);
        EXPECT_EQ(Column(S, 3, 4), Cells);
    }
    // A fit on the line and bar style gives bars with a fit, so clearing it leads to StyleBar: the
    // line part went when the fit was chosen and does not come back.
    S.Look.Style = StyleLineBar;
    ChooseFit(Window, 1);
    ASSERT_TRUE(S.FitPresent);
    ASSERT_EQ(S.Look.Style, StyleBarFit);
    Window.Menus->clearFit1->trigger();
    EXPECT_FALSE(S.FitPresent);
    EXPECT_EQ(S.FitObj.FitType, FitNone);
    EXPECT_EQ(S.Look.Style, StyleBar);
    EXPECT_EQ(Column(S, 3, 4), std::vector<std::string>(4));
}

TEST_F(FitDialogTest, FitErrorListsThePercentageEachFittedValueMisses) {
    // Three points whose straight line is flat at Fit: the middle point's
    // error is the case; the row with X alone is dropped by the refit.
    struct Case {
        const char *Outer, *Middle;
        std::string Shown;
    };
    // With X at 0, 1 and 2 and equal outer values, the line is flat at the mean: (5.5 + 4 + 5.5) /
    // 3 = 5, which misses 4 by 1, or 25 percent. The percentage is taken of the data value with
    // its sign, so -5 against -4 is +25 as well. A data value of zero cannot be divided by, and
    // 1E1000 stands in with the sign of the fitted value, positive when that is zero too.
    const std::vector<Case> Cases = {
        {"5.5", "4", "25"},            // Y = 4, fitted 5
        {"-5.5", "-4", "25"},          // Y = -4, fitted -5
        {"-3", "0", "-1.00000E+1000"}, // Y = 0, fitted -2
        {"0", "0", "1.00000E+1000"},   // Y = 0, fitted 0
    };
    TMDIMainF& Frame = MakeSeriesFrame();
    for (const Case& C : Cases) {
        // The row with X = 9 and no Y is given second. Once the refit has dropped it, the middle
        // point is in row 2 and row 4 is empty, which are the two cells read below.
        MenuSeriesWindow& Window =
            AddSeries(Frame, {{"0", C.Outer}, {"9", ""}, {"1", C.Middle}, {"2", C.Outer}});
        Series& S = Window.Record;
        ChooseFit(Window, 1);
        // The listing has to reach the grid on screen, so the window must be told of a change; how
        // many times does not matter.
        const int Changes = Window.GridChanges;
        Window.Menus->FitError1->trigger();
        EXPECT_EQ(S.Cell(3, 0), "   % Error YFit");
        EXPECT_EQ(S.DataCell(3, 2), C.Shown) << C.Middle;
        EXPECT_EQ(S.DataCell(3, 4), "");
        EXPECT_GT(Window.GridChanges, Changes);
        // The listing is only shown: the fitted values stay in the points.
        EXPECT_EQ(S.FitObj.FitType, FitLinear);
    }
}

// A series read from a file in ascending X is fitted in its grid, without a
// working copy of its points; Fit Error % lists its rows as it lists those
// of a series that holds them.
TEST_F(FitDialogTest, FitErrorOfASeriesReadInOrderListsWhatItListsOfHeldPoints) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Held = AddSeries(Frame, CurvedData);
    MenuSeriesWindow& Read = AddSeries(Frame, CurvedData);
    for (MenuSeriesWindow* Window : {&Held, &Read}) {
        // Both series get their columns in one piece, with an empty third one, so that they start
        // from the same state and differ only in the GridToData call below.
        Series& S = Window->Record;
        // The cells as a reader gives them.
        S.SetColumns({S.ColumnKinds(1), S.ColumnKinds(2), {}},
                     {S.ColumnValues(1), S.ColumnValues(2), {}});
    }
    Held.Record.GridToData();
    // Without this the test could compare two series that both hold their points and would miss
    // the path through the grid.
    ASSERT_FALSE(Read.Record.PointsHeld());
    const int Rows = int(CurvedData.size());
    for (MenuSeriesWindow* Window : {&Held, &Read}) {
        ChooseFit(*Window, 2);
        Window->Menus->FitError1->trigger();
    }
    const std::vector<std::string> Errors = Column(Read.Record, 3, Rows);
    EXPECT_EQ(Errors, Column(Held.Record, 3, Rows));
    // Two empty columns would be equal as well, so each row must list something.
    for (const std::string& Error : Errors)
        EXPECT_NE(Error, "");
}

TEST_F(FitDialogTest, FitErrorAfterARefusedRefitComparesEveryRowWithItsOwnCells) {
    // Fits as a graph file can bring them whose data no longer allow them:
    // outside the power fit's domain, or cubes of X near 1E1000 whose sixth
    // powers overflow.
    struct Case {
        const char* Name;
        std::int32_t Type;
        std::vector<Row> Data;
        std::vector<std::string> Errors;
    };
    // The errors come from fitted cells set by hand below: 3 against a Y of 2 is 50 percent, and 5
    // against a Y of 4 is 25. The last two rows of the cubic have data but no fitted cell, so they
    // list nothing. Its sixth powers would reach 1E6000, past the extended range.
    const std::vector<Case> Cases = {
        {"power fit, X below 0",
         FitPower,
         {{"-1", "2"}, {"", ""}, {"2", "4"}},
         {"50", "", "25", ""}},
        {"cubic, X near 1E1000",
         FitCubic,
         {{"4e1000", "2"}, {"", ""}, {"1e1000", "4"}, {"2e1000", "1"}, {"3e1000", "3"}},
         {"50", "", "25", "", ""}},
    };
    for (const Case& C : Cases) {
        TMDIMainF& Frame = MakeSeriesFrame();
        MenuSeriesWindow& Window = AddSeries(Frame, C.Data);
        Series& S = Window.Record;
        const int Rows = int(C.Errors.size());
        const std::vector<std::string> X = Column(S, 1, Rows);
        S.SetCell(3, 1, "3");
        S.SetCell(3, 3, "5");
        // The fit is declared present without being run, since running it would be refused. The
        // command still finds something to list and tries the refit itself.
        S.FitPresent = true;
        S.FitObj.FitType = C.Type;
        Window.Menus->FitError1->trigger();
        EXPECT_EQ(Prompts_->Beeps, 1) << C.Name;
        EXPECT_EQ(S.Cell(3, 0), "   % Error YFit") << C.Name;
        EXPECT_EQ(Column(S, 3, Rows), C.Errors) << C.Name;
        // A refit that succeeds sorts the rows; this one must leave them where they are, or the
        // fitted cells would stand beside the wrong data.
        EXPECT_EQ(Column(S, 1, Rows), X) << C.Name;
        Frame_.reset();
        ProcessEvents();
        // The check above expects exactly one beep and does not count from an earlier value, so
        // the counter starts again for the next case.
        Prompts_->Beeps = 0;
    }
}

TEST_F(FitDialogTest, FitErrorLeavesEmptyTheRowsWhereNoNumberResults) {
    TMDIMainF& Frame = MakeSeriesFrame();
    // A data value so small that the fitted value misses it by more percent
    // than the extended range holds.
    MenuSeriesWindow& Tiny = AddSeries(Frame, {{"1", "1e-4900"}, {"2", "2e40"}, {"3", "3e40"}});
    ChooseFit(Tiny, 1);
    // The fitted value itself is there, so the empty cell below comes from the percentage. The
    // line gives about 1.7E39 at X = 1, and 100 times that over 1E-4900 is about 1.7E4941, beyond
    // the range.
    ASSERT_FALSE(Tiny.Record.DataCell(3, 1).empty());
    Tiny.Menus->FitError1->trigger();
    const std::vector<std::string> Errors = Column(Tiny.Record, 3, 3);
    EXPECT_EQ(Errors[0], "");
    // One row without a result must not stop the listing: the others miss by about -17 and 6
    // percent.
    for (const std::string& Error : {Errors[1], Errors[2]}) {
        Extended Value = 0;
        EXPECT_TRUE(ParseNumber(Error, Value)) << Error;
    }

    // An exponential whose fitted value rises past the range at one point.
    MenuSeriesWindow& Steep =
        AddSeries(Frame, {{"-3", "1e4932"}, {"-2", "1e4932"}, {"-1", "1e4900"}});
    // In powers of ten the Y values are 4932, 4932 and 4900, so the line through their logarithms
    // falls by 16 for each step in X. It stands at about 4937 for X = -3, past the range, but at
    // about 4905 for X = -1.
    ChooseFit(Steep, 7);
    ASSERT_TRUE(Steep.Record.FitPresent);
    ASSERT_EQ(Steep.Record.DataCell(3, 1), "");
    Steep.Menus->FitError1->trigger();
    EXPECT_EQ(Steep.Record.Cell(3, 0), "   % Error YFit");
    EXPECT_EQ(Steep.Record.DataCell(3, 1), "");
    Extended Missed = 0;
    // The third row's fitted value is in range, so its percentage, though in the millions, is
    // still a number that can be read back.
    EXPECT_TRUE(ParseNumber(Steep.Record.DataCell(3, 3), Missed)) << Steep.Record.DataCell(3, 3);
}

// X is given in descending order, so a sort, the first visible trace of a refit, would show in the
// column.
TEST_F(FitDialogTest, FitErrorWithoutAFitChangesNothing) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, {{"2", "3"}, {"1", "4"}});
    Window.Menus->FitError1->trigger();
    EXPECT_EQ(Window.Record.Cell(3, 0), "          Y1 Fit");
    EXPECT_EQ(Column(Window.Record, 1, 2), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(Column(Window.Record, 3, 2), std::vector<std::string>(2));
}

// Takes captions, sample equations and coefficient counts from the table, where the tests above
// spell them out, so an entry added to the table is checked here without a change.
TEST_F(FitDialogTest, ItsItemsSampleEquationsAndLabelsAreThoseOfTheEquationTable) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window = AddSeries(Frame, CurvedData);
    Activate(Frame, Window);
    // A reference to the series' own fit, so it shows the result of each click as it happens.
    const TFitObj& Fit = Window.Record.FitObj;
    // A string_view need not end in a zero byte, so its length is passed along.
    const auto Latin1 = [](std::string_view Text) {
        return QString::fromLatin1(Text.data(), qsizetype(Text.size()));
    };
    const auto Shown = [&Latin1](std::string_view Name, Extended Value) {
        return Latin1(Name) + " = " + QString::fromStdString(FormatCell(Value));
    };
    InFitExplorer(Window, [&](TFitF& F) {
        // The described equations, then the one typed by the user.
        ASSERT_EQ(std::size_t(TFitF::ItemCount), FitEquations.size() + 1);
        for (const FitEquation& E : FitEquations) {
            // Names the equation in the message of a check that fails further down in the loop.
            SCOPED_TRACE(E.Caption);
            EXPECT_EQ(F.Item(E.Type)->text(), Latin1(E.Caption));
            // E.Type picks the button and is then expected as the fit type, which holds the table,
            // the buttons and the stored number together.
            ClickItem(F.Item(E.Type));
            ASSERT_EQ(Fit.FitType, E.Type);
            EXPECT_EQ(F.SampleLabel->text(), Latin1(E.Sample));
            const std::array<QString, 7> Texts = CoefficientTexts(F);
            for (std::size_t J = 0; J < 6; ++J)
                EXPECT_EQ(Texts[J], int(J) < E.CoefficientCount
                                        ? Shown(CoefficientNames[J], Fit.Coef[J])
                                        : QString());
            // None has no coefficients and shows no R^2 either, although its slot in Coef exists.
            EXPECT_EQ(Texts[6], E.CoefficientCount > 0 ? Shown(R2Name, Fit.Coef[TFitObj::R2Index])
                                                       : QString());
        }
    });
}

} // namespace
} // namespace tessel::ui::test
