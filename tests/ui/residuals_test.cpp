#include "core/document.h"
#include "core/fit_obj.h"
#include "core/series.h"
#include "core/series_numbers.h"
#include "scripted_prompts.h"
#include "test_document.h"
#include "ui/program_state.h"
#include "ui/program_windows.h"
#include "ui/series_menus.h"
#include "ui/spread_window.h"
#include "ui_test_support.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <string>
#include <vector>

namespace tessel::ui::test {
namespace {

// The program's own series windows, driven through the Regression menu.
class ResidualsTest : public UiTest {
protected:
    TMDIMainF& MakeResidualsFrame() {
        TWindowHooks Hooks = ProgramWindowHooks();
        Hooks.NewGraphWindow = [](TMDIMainF& Main) -> TGraphForm* {
            auto* Window = new FakeGraphWindow(Main);
            Window->show();
            return Window;
        };
        return MakeFrame(std::move(Hooks));
    }

    // A new series window holding Rows (X, Y texts, "" for an empty cell).
    static TSpreadF& NewSeries(TMDIMainF& Frame,
                               const std::vector<std::pair<const char*, const char*>>& Rows) {
        Doc().MaxDataIndex = std::int32_t(Rows.size());
        Frame.NewData1Click();
        ProcessEvents();
        auto* Window = qobject_cast<TSpreadF*>(Frame.SeriesList().back());
        EXPECT_NE(Window, nullptr);
        Series& S = Window->SeriesRecord();
        int R = 1;
        for (const auto& [X, Y] : Rows) {
            if (*X) S.SetCell(Series::ColX, R, X);
            if (*Y) S.SetCell(Series::ColY, R, Y);
            ++R;
        }
        S.GridToData();
        return *Window;
    }

    static TSeriesMenus& MenusOf(TSpreadF& Window) { return *Window.findChild<TSeriesMenus*>(); }

    static void Fit(TSpreadF& Window, std::int32_t Type) {
        Series& S = Window.SeriesRecord();
        S.FitObj.FitType = Type;
        S.Look.Style = StyleLineFit;
        S.FitObj.RunFit();
        ASSERT_TRUE(S.FitObj.FitOk);
        Doc().History.Clear();
    }

    // The series window of the series numbered Number, if one shows it.
    static TSpreadF* WindowOf(TMDIMainF& Frame, std::int32_t Number) {
        for (TSeriesForm* W : Frame.SeriesList())
            if (W->SeriesRecord().SeriesNumber == Number) return qobject_cast<TSpreadF*>(W);
        return nullptr;
    }

    // What the residual series must hold: each complete point's X and Y less
    // the fitted value there, in the order of the fitted rows.
    static std::vector<std::pair<Extended, Extended>> Expected(const Series& S) {
        std::vector<std::pair<Extended, Extended>> Rows;
        for (int R = 1; R <= S.MaxIndex; ++R) {
            Extended X = 0, Y = 0;
            if (!S.CellNumber(Series::ColX, R, X) || !S.CellNumber(Series::ColY, R, Y)) continue;
            bool Inside = true;
            Rows.emplace_back(X, Y - S.FitObj.FittedValue(X, Inside));
        }
        return Rows;
    }

    static void ExpectHolds(const Series& Made,
                            const std::vector<std::pair<Extended, Extended>>& Rows) {
        ASSERT_EQ(Made.MaxIndex, std::int32_t(Rows.size()));
        for (int R = 1; R <= Made.MaxIndex; ++R) {
            SCOPED_TRACE(R);
            Extended X = 0, Y = 0;
            ASSERT_TRUE(Made.CellNumber(Series::ColX, R, X));
            ASSERT_TRUE(Made.CellNumber(Series::ColY, R, Y));
            EXPECT_TRUE(SameValueBits(X, Rows[std::size_t(R - 1)].first));
            EXPECT_TRUE(SameValueBits(Y, Rows[std::size_t(R - 1)].second));
            EXPECT_TRUE(Made.CellEmpty(Series::ColYFit, R));
        }
    }
};

struct FitCase {
    const char* Name;
    std::int32_t Type;
};

class ResidualsOfEveryFitTest : public ResidualsTest,
                                public ::testing::WithParamInterface<FitCase> {};

// Points out of order, with rows that are not points among them: the
// residual series follows the fitted rows and leaves out what has no fit.
TEST_P(ResidualsOfEveryFitTest, ANewSeriesOfXAndYLessTheFittedValue) {
    TMDIMainF& Frame = MakeResidualsFrame();
    TSpreadF& Source = NewSeries(Frame, {{"3", "7.9"},
                                         {"1", "3.1"},
                                         {"2.5", ""},
                                         {"2", "5.3"},
                                         {"5", "14.2"},
                                         {"", "4"},
                                         {"4", "10.4"},
                                         {"6", "19.7"}});
    Fit(Source, GetParam().Type);
    Series& S = Source.SeriesRecord();
    const std::vector<std::pair<Extended, Extended>> Rows = Expected(S);
    ASSERT_EQ(Rows.size(), 6u);
    const std::string SourceCells = S.DataCell(Series::ColY, 1) + S.DataCell(Series::ColYFit, 1);

    MenusOf(Source).Residuals1->trigger();
    ProcessEvents();

    ASSERT_EQ(Frame.SeriesList().size(), 2u);
    TSpreadF* Made = WindowOf(Frame, 2);
    ASSERT_NE(Made, nullptr);
    EXPECT_EQ(Frame.MdiArea()->activeSubWindow(), Made);
    EXPECT_EQ(Made->SeriesRecord().Look.Title, "Residuals of series 1");
    EXPECT_EQ(Made->SeriesRecord().FitObj.FitType, FitNone);
    ExpectHolds(Made->SeriesRecord(), Rows);
    // The grid shows them as any series' cells.
    EXPECT_EQ(Made->SeriesRecord().DataCell(Series::ColX, 1), S.DataCell(Series::ColX, 1));
    // The fitted series stays as it was.
    EXPECT_EQ(S.DataCell(Series::ColY, 1) + S.DataCell(Series::ColYFit, 1), SourceCells);
    EXPECT_EQ(S.FitObj.FitType, GetParam().Type);
    EXPECT_TRUE(Prompts_->Messages.empty());
    EXPECT_EQ(Prompts_->Beeps, 0);
}

INSTANTIATE_TEST_SUITE_P(FitTypes, ResidualsOfEveryFitTest,
                         ::testing::Values(FitCase{"Linear", FitLinear}, FitCase{"Cubic", FitCubic},
                                           FitCase{"Power", FitPower},
                                           FitCase{"Exponential", FitExponential},
                                           FitCase{"NaturalLog", FitNaturalLog}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// After Fit Error % the Y Fit column holds percentages; the residuals are
// still those of the fit.
TEST_F(ResidualsTest, TheResidualsOfTheFitAlsoAfterFitErrorPercent) {
    TMDIMainF& Frame = MakeResidualsFrame();
    TSpreadF& Source = NewSeries(Frame, {{"1", "2"}, {"2", "4"}, {"3", "5"}, {"4", "4"}});
    Fit(Source, FitLinear);
    const std::vector<std::pair<Extended, Extended>> Rows = Expected(Source.SeriesRecord());
    MenusOf(Source).FitError1Click();
    MenusOf(Source).Residuals1->trigger();
    ProcessEvents();
    TSpreadF* Made = WindowOf(Frame, 2);
    ASSERT_NE(Made, nullptr);
    ExpectHolds(Made->SeriesRecord(), Rows);
}

// One step: undo takes the series and its window away and frees its number,
// redo brings both back; a series made after the undo takes the number, and
// the redo goes.
TEST_F(ResidualsTest, UndoTakesTheSeriesAwayAndRedoBringsItBack) {
    TMDIMainF& Frame = MakeResidualsFrame();
    TSpreadF& Source = NewSeries(Frame, {{"1", "2"}, {"2", "4"}, {"3", "5"}, {"4", "4"}});
    Fit(Source, FitLinear);
    const std::vector<std::pair<Extended, Extended>> Rows = Expected(Source.SeriesRecord());
    MenusOf(Source).Residuals1->trigger();
    ProcessEvents();
    ASSERT_EQ(Doc().SeriesList().size(), 2u);
    EXPECT_EQ(Doc().History.UndoCount(), 1u);
    EXPECT_EQ(Doc().History.UndoName(), "Residuals");
    TSpreadF* Made = WindowOf(Frame, 2);
    ASSERT_NE(Made, nullptr);

    // Undo from the new window's own Edit menu, as a user would.
    const QPointer<TSpreadF> Gone(Made);
    Made->Undo1->trigger();
    EXPECT_EQ(Frame.SeriesList().size(), 1u);
    EXPECT_EQ(Doc().SeriesList().size(), 1u);
    ProcessEvents();
    EXPECT_TRUE(Gone.isNull());
    EXPECT_EQ(Frame.MdiArea()->subWindowList().size(), 1);
    EXPECT_FALSE(Doc().SeriesSlotUsed[2]);
    EXPECT_EQ(WindowOf(Frame, 2), nullptr);
    EXPECT_EQ(Doc().History.RedoName(), "Residuals");

    Frame.RedoStep();
    ProcessEvents();
    ASSERT_EQ(Doc().SeriesList().size(), 2u);
    TSpreadF* Back = WindowOf(Frame, 2);
    ASSERT_NE(Back, nullptr);
    EXPECT_TRUE(Doc().SeriesSlotUsed[2]);
    EXPECT_EQ(Back->SeriesRecord().Look.Title, "Residuals of series 1");
    ExpectHolds(Back->SeriesRecord(), Rows);
    EXPECT_EQ(Back->StringGrid1->model()->rowCount(), int(Rows.size()));

    Frame.UndoStep();
    ProcessEvents();
    ASSERT_TRUE(Doc().History.CanRedo());
    Frame.NewData1Click();
    ProcessEvents();
    EXPECT_TRUE(Doc().SeriesSlotUsed[2]);
    EXPECT_FALSE(Doc().History.CanRedo());
    EXPECT_EQ(Frame.SeriesList().size(), 2u);
}

// Like Fit Error %, the command does nothing on a series without a fit:
// no series, no step, no message, no beep.
TEST_F(ResidualsTest, WithoutAFitNothingHappens) {
    TMDIMainF& Frame = MakeResidualsFrame();
    TSpreadF& Source = NewSeries(Frame, {{"1", "2"}, {"2", "4"}, {"3", "5"}});
    MenusOf(Source).Residuals1->trigger();
    ProcessEvents();
    EXPECT_EQ(Frame.SeriesList().size(), 1u);
    EXPECT_EQ(Doc().SeriesList().size(), 1u);
    EXPECT_FALSE(Doc().History.CanUndo());
    EXPECT_TRUE(Prompts_->Messages.empty());
    EXPECT_EQ(Prompts_->Beeps, 0);
    // Nor after the fit is cleared.
    Fit(Source, FitLinear);
    MenusOf(Source).clearFit1Click();
    Doc().History.Clear();
    MenusOf(Source).Residuals1->trigger();
    ProcessEvents();
    EXPECT_EQ(Doc().SeriesList().size(), 1u);
    EXPECT_FALSE(Doc().History.CanUndo());
}

// With 21 series the program's limit message, as New Data gives it.
TEST_F(ResidualsTest, TheSeriesLimitHoldsWithTheProgramsMessage) {
    TMDIMainF& Frame = MakeResidualsFrame();
    TSpreadF& Source = NewSeries(Frame, {{"1", "2"}, {"2", "4"}, {"3", "5"}});
    Fit(Source, FitLinear);
    while (Frame.SeriesList().size() < std::size_t(MaxSeries))
        NewSeries(Frame, {{"1", "1"}});
    Frame.MdiArea()->setActiveSubWindow(&Source);
    ProcessEvents();
    Prompts_->Answers.push_back(MessageButton::Ok);
    MenusOf(Source).Residuals1->trigger();
    ProcessEvents();
    EXPECT_EQ(Frame.SeriesList().size(), std::size_t(MaxSeries));
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, "Sorry the number of series is LIMITED to 21.");
    EXPECT_EQ(Prompts_->Beeps, 1);
    EXPECT_FALSE(Doc().History.CanUndo());
}

} // namespace
} // namespace tessel::ui::test
