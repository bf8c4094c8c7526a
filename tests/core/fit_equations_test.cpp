#include "core/fit_equations.h"
#include "core/graph_file.h"
#include "test_support.h"

#include <cmath>
#include <functional>
#include <span>

namespace tessel {
namespace {

using FitEquationsTest = test::CoreTest;

// The eight equations to fit, None left out.
std::span<const FitEquation> Equations() {
    return std::span(FitEquations).subspan(1);
}

// A series of Count points at X = 1..Count, Y from Y(X); row Spoilt (from 1)
// gets Bad as its X or Y instead.
enum class Spoil { Nothing, X, Y };
SeriesHandle PointsOf(int Count, const std::function<Extended(Extended)>& Y,
                      Spoil What = Spoil::Nothing, int Spoilt = 0, Extended Bad = 0) {
    auto S = test::MakeSeries(Count, {});
    for (int R = 1; R <= Count; ++R) {
        const bool Here = R == Spoilt;
        S->SetCellValue(Series::ColX, R, Here && What == Spoil::X ? Bad : Extended(R));
        S->SetCellValue(Series::ColY, R, Here && What == Spoil::Y ? Bad : Y(Extended(R)));
    }
    return S;
}

Extended Rising(Extended X) {
    return 1 + X * X;
}

TEST_F(FitEquationsTest, EachEntryKnowsItsOwnTypeAndTheLookUpStopsAtTheTable) {
    for (std::int32_t Type = FitNone; Type <= FitNaturalLog; ++Type) {
        ASSERT_NE(FindFitEquation(Type), nullptr) << Type;
        EXPECT_EQ(FindFitEquation(Type)->Type, Type);
        EXPECT_EQ(IsFitEquation(Type), Type != FitNone);
    }
    for (const std::int32_t Outside : {-1, 9, 100}) {
        EXPECT_EQ(FindFitEquation(Outside), nullptr) << Outside;
        EXPECT_FALSE(IsFitEquation(Outside));
    }
    EXPECT_EQ(FitEquations[FitNone].CoefficientCount, 0);
    EXPECT_EQ(FitEquations[FitNone].Sample, "");
    EXPECT_EQ(FitEquations[FitNone].PrintedLine, "");
}

TEST_F(FitEquationsTest, TheEngineRefusesExactlyTheDataOutsideAnEntrysDomain) {
    struct Case {
        Spoil What;
        Extended Bad;
    };
    const Case Cases[] = {{Spoil::X, 0}, {Spoil::X, -3}, {Spoil::Y, 0}, {Spoil::Y, -2}};
    for (const FitEquation& E : Equations()) {
        for (const Case& C : Cases) {
            SCOPED_TRACE(std::string(E.Caption) + (C.What == Spoil::X ? " X " : " Y ") +
                         std::to_string(double(C.Bad)));
            Beeps = 0;
            // The spoilt row is the middle one, so sorting by X keeps every X distinct.
            auto S = PointsOf(7, Rising, C.What, 4, C.Bad);
            S->FitObj.FitType = E.Type;
            S->FitObj.RunFit();
            const bool Outside = C.What == Spoil::X ? E.NeedsPositiveX() : E.NeedsPositiveY();
            EXPECT_EQ(S->FitObj.FitOk, !Outside);
            EXPECT_EQ(S->FitObj.LastRefusal, Outside ? FitRefusal::Domain : FitRefusal::None);
            EXPECT_EQ(Beeps, Outside ? 1 : 0);
        }
    }
}

TEST_F(FitEquationsTest, AFitNeedsAsManyPointsAsItsEntryHasCoefficients) {
    for (const FitEquation& E : Equations()) {
        SCOPED_TRACE(E.Caption);
        auto Short = PointsOf(E.CoefficientCount - 1, Rising);
        Short->FitObj.FitType = E.Type;
        Short->FitObj.RunFit();
        EXPECT_EQ(Short->FitObj.LastRefusal, FitRefusal::TooFewPoints);
        auto Enough = PointsOf(E.CoefficientCount, Rising);
        Enough->FitObj.FitType = E.Type;
        Enough->FitObj.RunFit();
        EXPECT_TRUE(Enough->FitObj.FitOk);
    }
}

// The solver and transform of an entry are the right ones when the fit of
// points on a curve of the equation finds that curve's coefficients again,
// and no coefficient beyond the entry's count. (Cramer's rule on unscaled
// sums leaves the fifth order some eight digits.)
TEST_F(FitEquationsTest, FittingPointsOnAnEntrysCurveFindsItsCoefficients) {
    const std::array<Extended, 6> Truth = {2, 0.5L, 0.25L, 0.125L, 0.0625L, 0.03125L};
    for (const FitEquation& E : Equations()) {
        SCOPED_TRACE(E.Caption);
        auto Curve = test::MakeSeries(1, {});
        Curve->FitObj.FitType = E.Type;
        for (int J = 0; J < E.CoefficientCount; ++J)
            Curve->FitObj.Coef[std::size_t(J)] = Truth[std::size_t(J)];
        auto S = PointsOf(8, [&Curve](Extended X) { return Curve->FitObj.YFIT(X); });
        S->FitObj.FitType = E.Type;
        S->FitObj.RunFit();
        ASSERT_TRUE(S->FitObj.FitOk);
        for (std::size_t J = 0; J < 6; ++J) {
            const double Expected = int(J) < E.CoefficientCount ? double(Truth[J]) : 0.0;
            EXPECT_NEAR(double(S->FitObj.Coef[J]), Expected, 1e-6) << CoefficientNames[J];
        }
        EXPECT_NEAR(double(S->FitObj.Coef[TFitObj::R2Index]), 1, 1e-6);
        EXPECT_EQ(E.SolverOrder, E.LogX || E.LogY ? 1 : E.CoefficientCount - 1);
    }
}

// A graph file's fit type is read when the table has an entry for it.
// The fit type line of a file holds any number: the reader takes those of
// the described equations and refuses the file for any other. The writer
// never writes another: a type the described lines have none for (a typed
// equation, whose own block holds it) is written as no fit.
TEST_F(FitEquationsTest, TheGraphFileReaderTakesTheFitTypeOfEveryEntryAndNoOther) {
    for (const std::int32_t Type : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE(Type);
        NewTestDocument();
        auto S = PointsOf(7, Rising);
        S->FitObj.FitType = Type;
        const std::string Written = GraphFileText(Doc());
        S.reset();
        // The series' count, rows, number, 7 point lines, its axis, points,
        // style, title and fit flag come before its fit type.
        std::vector<std::string> Lines;
        for (std::size_t At = 0; At < Written.size();) {
            const std::size_t End = Written.find("\r\n", At);
            Lines.push_back(Written.substr(At, End - At));
            At = End + 2;
        }
        constexpr std::size_t FitTypeLine = 15;
        EXPECT_EQ(Lines[FitTypeLine], std::to_string(FindFitEquation(Type) ? Type : FitNone));
        Lines[FitTypeLine] = std::to_string(Type);
        std::string Text;
        for (const std::string& Line : Lines)
            Text += Line + "\r\n";
        const GraphReadResult Read = ReadGraphText(Doc(), Text);
        EXPECT_EQ(Read.Ok, FindFitEquation(Type) != nullptr) << Read.Message;
        ASSERT_EQ(Read.Created.size(), 1u);
        if (Read.Ok) {
            EXPECT_EQ(Read.Created[0]->FitObj.FitType, Type);
        }
        TDocument Other;
        EXPECT_TRUE(ReadGraphText(Other, Written).Ok);
    }
}

} // namespace
} // namespace tessel
