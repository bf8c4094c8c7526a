// The fit explorer's "Equation...": a formula typed as a new user types it,
// its parameters listed as it is typed, fitted with Enter or Fit, drawn,
// kept by OK, put back by Cancel, refused with the reason.
#include "core/equation_fit_model.h"
#include "core/fit_equations.h"
#include "core/lm_solver.h"
#include "core/number_text.h"
#include "series_menus_fixture.h"
#include "ui/equation_panel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tessel::ui::test {
namespace {

class EquationFitDialogTest : public SeriesMenusTest {
protected:
    void InFitExplorer(MenuSeriesWindow& Window, const std::function<void(TFitF&)>& Steps) {
        WithDialog<TFitF>(Steps, [&Window] { Window.Menus->Yfit1->trigger(); });
    }

    // Rows of Y = F(X) at X = 0, 0.5, ... with a small wobble.
    static std::vector<std::pair<std::string, std::string>>
    Sampled(int Count, const std::function<double(double)>& F) {
        std::vector<std::pair<std::string, std::string>> Rows;
        for (int I = 0; I < Count; ++I) {
            const double X = I * 0.5;
            char Y[32];
            std::snprintf(Y, sizeof Y, "%.6g", F(X) + 0.004 * std::sin(I * 12.9898));
            Rows.emplace_back(QString::number(X).toStdString(), Y);
        }
        return Rows;
    }
    MenuSeriesWindow& SeriesOf(TMDIMainF& Frame,
                               const std::vector<std::pair<std::string, std::string>>& Rows) {
        // New Data makes a series of the chart's row count.
        Frame.Doc().MaxDataIndex = std::max(10, int(Rows.size()));
        MenuSeriesWindow& Window = AddSeries(Frame);
        for (int R = 0; R < int(Rows.size()); ++R) {
            Window.Record.SetCell(Series::ColX, R + 1, Rows[std::size_t(R)].first);
            Window.Record.SetCell(Series::ColY, R + 1, Rows[std::size_t(R)].second);
        }
        ProcessEvents();
        return Window;
    }

    // Types Text into the formula line as a user does: keys, each one.
    static void TypeFormula(TFitF& F, const QString& Text) {
        QLineEdit* Edit = F.EquationBox->FormulaEdit;
        Edit->setFocus();
        QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Edit, Qt::Key_Delete);
        QTest::keyClicks(Edit, Text);
    }
    static QStringList ColumnOf(const TFitF& F, int Col) {
        QStringList Texts;
        const QTableWidget* T = F.EquationBox->ParameterTable;
        for (int Row = 0; Row < T->rowCount(); ++Row)
            Texts.append(T->item(Row, Col)->text());
        return Texts;
    }
    // Types Text into a cell of the parameter table: F2, the text, Enter.
    static void TypeIntoCell(TFitF& F, int Row, int Col, const QString& Text) {
        QTableWidget* T = F.EquationBox->ParameterTable;
        ProcessEvents(); // the editor of the cell before is gone
        T->setFocus();
        T->setCurrentCell(Row, Col);
        QTest::keyClick(T, Qt::Key_F2);
        // The cell's editor (whether or not the window has the focus).
        QLineEdit* Editor = nullptr;
        for (QLineEdit* Shown : T->viewport()->findChildren<QLineEdit*>())
            if (Shown->isVisible()) Editor = Shown;
        ASSERT_NE(Editor, nullptr);
        Editor->selectAll();
        QTest::keyClicks(Editor, Text);
        QTest::keyClick(Editor, Qt::Key_Return);
        ProcessEvents();
    }
    static QString Cell(Extended V) { return QString::fromStdString(FormatCell(V)).trimmed(); }
};

TEST_F(EquationFitDialogTest, ADecayWithOffsetTypedAsANewUserTypesItIsFittedAndKept) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window =
        SeriesOf(Frame, Sampled(24, [](double X) { return 5 * std::exp(-X / 2) + 1; }));
    FakeGraphWindow& Graph = OpenGraph(Frame);
    Activate(Frame, Window);
    Series& S = Window.Record;

    InFitExplorer(Window, [&](TFitF& F) {
        EXPECT_FALSE(F.EquationBox->isVisible());
        EXPECT_EQ(F.Item(TFitF::EquationItem)->text(), "Equation...");
        ClickItem(F.Item(TFitF::EquationItem));
        // Nothing typed yet: the panel comes up beside the form and asks.
        EXPECT_TRUE(F.EquationBox->isVisible());
        EXPECT_EQ(F.width(), TFitF::DialogWidth + TFitF::EquationWidth);
        EXPECT_EQ(F.EquationBox->MessageLabel->text(), "Type the formula of Y first.");
        EXPECT_FALSE(S.FitPresent);
        EXPECT_FALSE(F.EquationBox->FitBtn->isEnabled());

        // A slip, named with its column; the table waits for a formula that reads.
        TypeFormula(F, "a*ep(");
        EXPECT_EQ(F.EquationBox->MessageLabel->text(), "unknown function 'ep' at column 3");
        EXPECT_FALSE(F.EquationBox->FitBtn->isEnabled());
        TypeFormula(F, "a*exp(-x/b");
        EXPECT_NE(F.EquationBox->MessageLabel->text().indexOf("column"), -1);
        QTest::keyClicks(F.EquationBox->FormulaEdit, ")");
        EXPECT_EQ(ColumnOf(F, TEquationPanel::ColName), (QStringList{"a", "b"}));
        QTest::keyClicks(F.EquationBox->FormulaEdit, "+c");
        EXPECT_TRUE(F.EquationBox->MessageLabel->text().isEmpty());
        EXPECT_EQ(ColumnOf(F, TEquationPanel::ColName), (QStringList{"a", "b", "c"}));
        EXPECT_EQ(ColumnOf(F, TEquationPanel::ColStart), (QStringList{"1", "1", "1"}));
        const int RedrawsBefore = Graph.Redraws;
        QTest::keyClick(F.EquationBox->FormulaEdit, Qt::Key_Return); // fits, not OK
        ASSERT_TRUE(F.isVisible());
        ASSERT_TRUE(S.FitObj.FitOk) << S.FitObj.LastRefusalText;
        EXPECT_EQ(S.FitObj.FitType, FitUserEquation);
        EXPECT_TRUE(S.FitPresent);
        EXPECT_EQ(S.Look.Style, StyleFit);
        EXPECT_GT(Graph.Redraws, RedrawsBefore);
        const FitResult& R = S.FitObj.Result();
        EXPECT_NEAR(double(R.Parameters[0]), 5, 0.02);
        EXPECT_NEAR(double(R.Parameters[1]), 2, 0.02);
        EXPECT_NEAR(double(R.Parameters[2]), 1, 0.02);
        EXPECT_EQ(
            ColumnOf(F, TEquationPanel::ColResult),
            (QStringList{Cell(R.Parameters[0]), Cell(R.Parameters[1]), Cell(R.Parameters[2])}));
        EXPECT_EQ(ColumnOf(F, TEquationPanel::ColSE),
                  (QStringList{Cell(R.StandardErrors[0]), Cell(R.StandardErrors[1]),
                               Cell(R.StandardErrors[2])}));
        EXPECT_EQ(F.CoefficientLabels[1]->text(),
                  "b = " + QString::fromStdString(FormatCell(R.Parameters[1])));
        EXPECT_TRUE(F.CoefficientLabels[3]->text().isEmpty());
        EXPECT_EQ(F.R2Label->text(), "R^2 = " + QString::fromStdString(FormatCell(R.R2)));
        EXPECT_EQ(F.SampleLabel->text(), "Y = a*exp(-x/b)+c");
        EXPECT_NE(F.ErrorsLabel->text().indexOf("SE c = "), -1);
        EXPECT_NE(F.SpreadLabel->text().indexOf("iterations = "), -1);
        // The Y Fit column holds the formula's values.
        const Formula& Typed = EquationModelOf(S.FitObj)->Parsed();
        for (int Row = 1; Row <= 24; ++Row) {
            const Extended X = S.Points[std::size_t(Row - 1)].X;
            EXPECT_EQ(S.DataCell(Series::ColYFit, Row),
                      FormatCell(Typed.Evaluate(X, R.Parameters).Y))
                << Row;
        }
        QTest::mouseClick(F.OKBtn, Qt::LeftButton);
    });
    EXPECT_EQ(S.FitObj.FitType, FitUserEquation);
    EXPECT_TRUE(S.FitPresent);
    EXPECT_EQ(Prompts_->Beeps, 0);
    const FitResult Kept = S.FitObj.Result();
    const std::vector<std::string> Fitted = Column(S, 3, 24);

    // The percentage errors of the fitted values.
    Window.Menus->FitError1->trigger();
    ProcessEvents();
    const std::vector<std::string> Errors = Column(S, 3, 24);
    const Tdata& First = S.Points[0];
    EXPECT_EQ(S.DataCell(Series::ColYFit, 1), FormatCell(((First.YFit - First.Y) * 100) / First.Y));

    // Opened again: the equation and its result; Cancel keeps it.
    InFitExplorer(Window, [&](TFitF& F) {
        EXPECT_TRUE(F.Item(TFitF::EquationItem)->isChecked());
        EXPECT_TRUE(F.EquationBox->isVisible());
        EXPECT_EQ(F.EquationBox->FormulaEdit->text(), "a*exp(-x/b)+c");
        EXPECT_EQ(ColumnOf(F, TEquationPanel::ColResult).size(), 3);
        ClickItem(F.Item(FitLinear));
        EXPECT_FALSE(F.EquationBox->isVisible());
        EXPECT_EQ(F.width(), TFitF::DialogWidth);
        EXPECT_EQ(S.FitObj.FitType, FitLinear);
        QTest::mouseClick(F.CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(S.FitObj.FitType, FitUserEquation);
    EXPECT_TRUE(S.FitObj.Result() == Kept);

    // The fit is a step: undone (with the steps after it) and redone.
    EXPECT_EQ(Column(S, 3, 24), Fitted); // the explorer refitted it
    ASSERT_TRUE(Frame.Doc().Undo());     // the explorer, cancelled
    EXPECT_EQ(Column(S, 3, 24), Errors);
    ASSERT_TRUE(Frame.Doc().Undo()); // Fit Error %
    EXPECT_EQ(Column(S, 3, 24), Fitted);
    ASSERT_TRUE(Frame.Doc().Undo()); // the fit
    EXPECT_EQ(S.FitObj.FitType, FitNone);
    EXPECT_EQ(S.FitObj.OwnModel(), nullptr);
    EXPECT_FALSE(S.FitPresent);
    EXPECT_EQ(Column(S, 3, 24), std::vector<std::string>(24));
    ASSERT_TRUE(Frame.Doc().Redo());
    EXPECT_EQ(S.FitObj.FitType, FitUserEquation);
    ASSERT_NE(EquationModelOf(S.FitObj), nullptr);
    EXPECT_EQ(EquationModelOf(S.FitObj)->Text(), "a*exp(-x/b)+c");
    EXPECT_TRUE(S.FitObj.Result() == Kept);
    EXPECT_EQ(Column(S, 3, 24), Fitted);
    ASSERT_TRUE(Frame.Doc().Redo());
    EXPECT_EQ(Column(S, 3, 24), Errors);
}

// A Gaussian peak on a baseline: a start typed into the table, the baseline
// held fixed with the space bar, fitted with the Fit button.
TEST_F(EquationFitDialogTest, AGaussianPeakWithAStartAndAFixedBaseline) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window =
        SeriesOf(Frame, Sampled(31, [](double X) {
                     return 3 * std::exp(-(X - 7) * (X - 7) / (2 * 1.5 * 1.5)) + 0.5;
                 }));
    Activate(Frame, Window);
    Series& S = Window.Record;
    InFitExplorer(Window, [&](TFitF& F) {
        ClickItem(F.Item(TFitF::EquationItem));
        TypeFormula(F, "h*exp(-((x-m)/w)^2/2) + d");
        ASSERT_EQ(ColumnOf(F, TEquationPanel::ColName), (QStringList{"h", "m", "w", "d"}));
        TypeIntoCell(F, 1, TEquationPanel::ColStart, "6");
        TypeIntoCell(F, 3, TEquationPanel::ColStart, "0.5");
        QTableWidget* T = F.EquationBox->ParameterTable;
        T->setFocus();
        T->setCurrentCell(3, TEquationPanel::ColFixed);
        QTest::keyClick(T, Qt::Key_Space);
        ASSERT_EQ(T->item(3, TEquationPanel::ColFixed)->checkState(), Qt::Checked);
        // A retyped formula keeps what was set for the names it still has.
        TypeFormula(F, "h*exp(-((x-m)/w)^2/2) + d");
        EXPECT_EQ(ColumnOf(F, TEquationPanel::ColStart), (QStringList{"1", "6", "1", "0.5"}));
        QTest::mouseClick(F.EquationBox->FitBtn, Qt::LeftButton);
        ASSERT_TRUE(S.FitObj.FitOk) << S.FitObj.LastRefusalText;
        const FitResult& R = S.FitObj.Result();
        EXPECT_NEAR(double(R.Parameters[0]), 3, 0.01);
        EXPECT_NEAR(double(R.Parameters[1]), 7, 0.01);
        EXPECT_NEAR(double(std::fabs(R.Parameters[2])), 1.5, 0.01);
        EXPECT_EQ(R.Parameters[3], 0.5L);
        EXPECT_EQ(R.StandardErrors[3], 0);
        EXPECT_EQ(R.DegreesOfFreedom, 31 - 3);
        const auto Starts = EquationModelOf(S.FitObj)->Starts();
        EXPECT_TRUE(Starts[3].Fixed);
        EXPECT_EQ(Starts[1].Start, 6);
        QTest::mouseClick(F.OKBtn, Qt::LeftButton);
    });
    EXPECT_EQ(S.FitObj.FitType, FitUserEquation);
    EXPECT_TRUE(S.FitPresent);
}

// A fit the solver refuses beeps and says why; OK then puts back the fit the
// series had, as Cancel does. A start that is no number is named.
TEST_F(EquationFitDialogTest, ARefusedEquationSaysWhyAndOKActsAsCancel) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& Window =
        SeriesOf(Frame, {{"1", "3.1"}, {"2", "4.9"}, {"3", "7.2"}, {"4", "8.8"}});
    Activate(Frame, Window);
    Series& S = Window.Record;
    InFitExplorer(Window, [&](TFitF& F) {
        ClickItem(F.Item(FitLinear));
        QTest::mouseClick(F.OKBtn, Qt::LeftButton);
    });
    const auto Linear = S.FitObj.Coef;
    const std::vector<std::string> Fitted = Column(S, 3, 4);
    InFitExplorer(Window, [&](TFitF& F) {
        ClickItem(F.Item(TFitF::EquationItem));
        TypeFormula(F, "a*b*x + c");
        TypeIntoCell(F, 0, TEquationPanel::ColStart, "two");
        QTest::mouseClick(F.EquationBox->FitBtn, Qt::LeftButton);
        EXPECT_EQ(F.EquationBox->MessageLabel->text(), "The start of a is not a number.");
        EXPECT_FALSE(S.FitPresent);
        TypeIntoCell(F, 0, TEquationPanel::ColStart, "2");
        QTest::mouseClick(F.EquationBox->FitBtn, Qt::LeftButton);
        EXPECT_FALSE(S.FitObj.FitOk);
        EXPECT_EQ(S.FitObj.LastRefusal, FitRefusal::RankDeficient);
        EXPECT_EQ(F.EquationBox->MessageLabel->text(), QStringLiteral("The fit is refused: ") +
                                                           LmStatusText(LmStatus::RankDeficient) +
                                                           ".");
        EXPECT_TRUE(ColumnOf(F, TEquationPanel::ColResult).join("").isEmpty());
        EXPECT_EQ(Prompts_->Beeps, 1);
        QTest::mouseClick(F.OKBtn, Qt::LeftButton);
    });
    EXPECT_EQ(S.FitObj.FitType, FitLinear);
    EXPECT_EQ(S.FitObj.OwnModel(), nullptr);
    EXPECT_EQ(S.FitObj.Coef, Linear);
    EXPECT_EQ(Column(S, 3, 4), Fitted);
}

} // namespace
} // namespace tessel::ui::test
