#include "core/fit_equations.h"
#include "core/fit_obj.h"
#include "test_support.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace tessel {
namespace {

using test::Bits;

class FitOfGridTest : public test::CoreTest {};

using Cell = std::optional<Extended>;
struct Line {
    Cell X, Y;
};

// A series whose cells are Lines, as a reader leaves it: its grid holds the
// points, no working copy of them is made.
SeriesHandle ReadSeries(const std::vector<Line>& Lines) {
    SeriesHandle S = Doc().MakeSeries(0);
    ValueColumn X, Y;
    KindColumn XKinds, YKinds;
    for (const Line& L : Lines) {
        X.push_back(L.X.value_or(0));
        XKinds.push_back(L.X ? CellKind::Number : CellKind::Empty);
        Y.push_back(L.Y.value_or(0));
        YKinds.push_back(L.Y ? CellKind::Number : CellKind::Empty);
    }
    S->AdoptColumns(std::int32_t(Lines.size()), std::move(X), std::move(XKinds), std::move(Y),
                    std::move(YKinds));
    return S;
}

// The same cells in a series that holds its points.
SeriesHandle HeldSeries(const std::vector<Line>& Lines) {
    SeriesHandle S = ReadSeries(Lines);
    S->GridToData();
    return S;
}

// Every data cell's kind and value bits, and whether the Y Fit column holds
// cells of its own.
std::vector<std::string> CellBits(const Series& S) {
    std::vector<std::string> Out;
    for (int Row = 1; Row <= S.MaxIndex; ++Row)
        for (int Col = Series::ColX; Col <= Series::ColYFit; ++Col) {
            const CellContent C = S.Content(Col, Row);
            Out.push_back(std::to_string(int(C.Kind)) + ":" + Bits(C.Value));
        }
    Out.push_back(S.ColumnKinds(Series::ColYFit).empty() ? "no fit cells" : "fit cells");
    return Out;
}

// What a fit leaves in the engine and the series besides the cells.
std::vector<std::string> Outcome(const Series& S) {
    const TFitObj& Fit = S.FitObj;
    std::vector<std::string> Out = {std::to_string(Fit.FitOk), std::to_string(Fit.InDomain),
                                    std::to_string(int(Fit.LastRefusal)),
                                    std::to_string(S.FitPresent), std::to_string(S.ValidCount)};
    for (const Extended C : Fit.Coef)
        Out.push_back(Bits(C));
    for (const Extended V : {S.XMin, S.XMax, S.YMin, S.YMax})
        Out.push_back(Bits(V));
    for (const Extended E : Fit.Result().StandardErrors)
        Out.push_back(Bits(E));
    return Out;
}

// A fit of a grid whose rows stand in ascending X reads and writes the
// columns themselves; it must leave what a fit of the sorted points leaves,
// bit for bit, whatever the equation and the rows.
TEST_F(FitOfGridTest, AFitOfTheGridLeavesWhatAFitOfThePointsLeaves) {
    const std::vector<Line> Curve = {{1, 1.5L},  {2, 2.9L},  {3, 5.2L}, {4, 8.8L},
                                     {5, 13.1L}, {6, 18.7L}, {7, 25}};
    std::vector<Line> WithPartialRows = Curve;
    WithPartialRows.push_back({8, std::nullopt});
    WithPartialRows.push_back({std::nullopt, 3});
    WithPartialRows.push_back({std::nullopt, std::nullopt});
    std::vector<Line> Descending(Curve.rbegin(), Curve.rend());
    const std::vector<Line> RowsApart = {{1, 2}, {std::nullopt, 1}, {2, 4}, {3, 7}};
    const std::vector<Line> Constant = {{1, 4}, {2, 4}, {3, 4}};
    const std::vector<Line> BelowZero = {{-2, 1}, {-1, 3}, {1, 2}, {2, 5}};
    // e^(A + B X) through these passes the extended range at the last X
    // (ln Y there is 12485): that point gets no fitted value.
    const Extended Huge = std::exp(11350.0L);
    const std::vector<Line> Overflowing = {{0, 1}, {1, 1}, {2, Huge}, {3, Huge}};
    struct Case {
        const char* Name;
        const std::vector<Line>* Lines;
    };
    const Case Cases[] = {
        {"in order", &Curve},          {"partial rows after", &WithPartialRows},
        {"descending", &Descending},   {"a partial row between", &RowsApart},
        {"Y constant", &Constant},     {"X below zero", &BelowZero},
        {"overflowing", &Overflowing},
    };
    for (const Case& C : Cases)
        for (std::int32_t Type = FitLinear; Type <= FitNaturalLog; ++Type) {
            SCOPED_TRACE(std::string(C.Name) + ", type " + std::to_string(Type));
            const SeriesHandle Read = ReadSeries(*C.Lines), Held = HeldSeries(*C.Lines);
            for (Series* S : {Read.get(), Held.get()}) {
                S->FitObj.FitType = Type;
                S->FitObj.RunFit();
            }
            EXPECT_EQ(CellBits(*Read), CellBits(*Held));
            EXPECT_EQ(Outcome(*Read), Outcome(*Held));
            EXPECT_EQ(Read->CurrentPoints(), Held->CurrentPoints());
        }
}

// A grid read in order is fitted in place: it gets its Y Fit column and
// still holds no working copy of its points.
TEST_F(FitOfGridTest, AGridInOrderIsFittedWithoutACopyOfItsPoints) {
    const SeriesHandle S = ReadSeries({{1, 3}, {2, 5.5L}, {3, 7}, {4, std::nullopt}});
    S->FitObj.FitType = FitLinear;
    S->FitObj.RunFit();
    EXPECT_FALSE(S->PointsHeld());
    EXPECT_TRUE(S->FitPresent);
    Extended Fitted = 0;
    ASSERT_TRUE(S->CellNumber(Series::ColYFit, 1, Fitted));
    EXPECT_NEAR(double(Fitted), 19.0 / 6, 1e-12); // A = 7 / 6, B = 2
    EXPECT_TRUE(S->CellEmpty(Series::ColYFit, 4));
}

// A fit kept in the engine alone gives the result a written one gives and
// leaves the series as it was.
TEST_F(FitOfGridTest, AFitNotWrittenLeavesTheSeriesAsItWas) {
    const std::vector<Line> Lines = {{1, 1.5L}, {2, 2.9L}, {3, 5.2L}, {4, 8.8L}, {5, 13.1L}};
    for (const bool InOrder : {true, false}) {
        std::vector<Line> Rows = Lines;
        if (!InOrder) std::swap(Rows[0], Rows[3]);
        const SeriesHandle Written = ReadSeries(Rows), Kept = ReadSeries(Rows);
        const std::vector<std::string> Before = CellBits(*Kept);
        for (Series* S : {Written.get(), Kept.get()})
            S->FitObj.FitType = FitQuad;
        Written->FitObj.RunFit();
        Kept->FitObj.RunFit(nullptr, TFitObj::FittedValues::NotWritten);
        EXPECT_EQ(CellBits(*Kept), Before);
        EXPECT_FALSE(Kept->FitPresent);
        EXPECT_EQ(Outcome(*Kept).size(), Outcome(*Written).size());
        for (std::size_t J = 0; J < Kept->FitObj.Coef.size(); ++J)
            EXPECT_EQ(Bits(Kept->FitObj.Coef[J]), Bits(Written->FitObj.Coef[J]));
        EXPECT_EQ(Kept->FitObj.InDomain, Written->FitObj.InDomain);
        EXPECT_EQ(Kept->FitObj.Result().ResidualSumOfSquares,
                  Written->FitObj.Result().ResidualSumOfSquares);
    }
}

} // namespace
} // namespace tessel
