#include "fit_obj.h"

#include "builtin_fit_model.h"
#include "document.h"
#include "fit_equations.h"
#include "fit_model_registry.h"
#include "parallel.h"
#include "progress.h"
#include "series.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace tessel {

Extended FitResult::Covariance(std::size_t I, std::size_t J, ErrorScaling Scaling) const {
    const std::vector<Extended>& Errors = ErrorsFor(Scaling);
    const std::size_t P = Errors.size();
    if (I >= P || J >= P || Correlations.size() != P * P) return 0;
    return Errors[I] * Correlations[I * P + J] * Errors[J];
}

const FitModel* TFitObj::Model() const {
    if (Own_ != nullptr) return Own_.get();
    return FindFitModel(FitType, Accurate ? FitSolver::Accurate : FitSolver::NormalEquations);
}

std::span<const Extended> TFitObj::Parameters() const {
    if (Own_ != nullptr) return Result_->Parameters;
    return std::span<const Extended>(Coef.data(), R2Index);
}

namespace {

// Whether a column holds a cell whose typed text is kept (the editor is open
// on it), which only rewriting the grid from the points makes a number.
bool HoldsTypedCell(const KindColumn& Kinds) {
    return !Kinds.empty() &&
           std::memchr(Kinds.data(), int(CellKind::Typed), Kinds.size()) != nullptr;
}

} // namespace

void TFitObj::RunFit(TProgress* Progress, FittedValues Values) {
    const FitModel* Fitted = Model();
    if (Fitted == nullptr || FitType == FitNone) {
        FitOk = true;
        LastRefusal = FitRefusal::None;
        LastRefusalText.clear();
        return;
    }
    // A grid read from a file with its rows in ascending X is fitted as it
    // stands, without a working copy of its points: the fit reads X and Y
    // from its columns and writes the Y Fit column itself. Any other grid
    // is sorted into the points first.
    // A weighted fit takes the errors of each point's row from the points.
    SortedPoints View;
    if (!WeighsPoints() && !Owner_.PointsHeld() &&
        !HoldsTypedCell(Owner_.ColumnKinds(Series::ColX)) &&
        !HoldsTypedCell(Owner_.ColumnKinds(Series::ColY)) &&
        !HoldsTypedCell(Owner_.ColumnKinds(Series::ColYFit)))
        View = Owner_.SortedAscending();
    else
        Owner_.SortByX(SortDirection::Ascending);
    const bool OnGrid = !Owner_.PointsHeld();
    const std::size_t Count = std::size_t(std::max(Owner_.ValidCount, 0));
    FitData Data;
    if (OnGrid) {
        Data.X = StridedValues(View.XValues, Count, View.Stride);
        Data.Y = StridedValues(View.YValues, Count, View.Stride);
    } else {
        constexpr std::size_t Stride = sizeof(Tdata) / sizeof(Extended);
        static_assert(sizeof(Tdata) % sizeof(Extended) == 0);
        const Tdata* First = Owner_.Points.data();
        Data.X = StridedValues(&First->X, Count, Stride);
        Data.Y = StridedValues(&First->Y, Count, Stride);
    }
    Data.Quantiles = &Quantiles_;
    // Every fitted point gets its fitted value, weighed or not.
    const StridedValues FittedX = Data.X;
    WeightedPoints Kept;
    if (WeighsPoints()) {
        Kept = WeightedPointsOf(Count);
        Data.X = StridedValues(Kept.X);
        Data.Y = StridedValues(Kept.Y);
        Data.YErrors = StridedValues(Kept.YErrors);
        Data.XErrors = StridedValues(Kept.XErrors);
    }
    FitResult Made;
    try {
        Made = Fitted->Solve(Data, Progress);
        Made.LeftOut = Kept.LeftOut;
    } catch (const TCancelled&) {
        // The points go back to what the grid holds.
        if (!OnGrid) Owner_.GridToData();
        throw;
    }
    if (Made.ConstantY) Owner_.Doc().Beep();
    if (Made.Outcome == FitOutcome::Refused) {
        Owner_.Doc().Beep();
        FitOk = false;
        LastRefusal = Made.Refusal;
        LastRefusalText = Fitted->RefusalText(Made);
        return;
    }
    Commit(std::move(Made), FittedX, OnGrid, Values);
}

bool TFitObj::WeighsPoints() const {
    return Weighted && Owner_.Errors().Y != ErrorShape::None;
}

TFitObj::WeightedPoints TFitObj::WeightedPointsOf(std::size_t Count) const {
    WeightedPoints Kept;
    // Only a typed equation takes X errors (by effective variance).
    const bool WithX = Owner_.Errors().X != ErrorShape::None && Own_ != nullptr;
    for (std::size_t I = 0; I < Count; ++I) {
        const Tdata& P = Owner_.Points[I];
        Extended DY = 0, DX = 0;
        if (!Owner_.YSigma(P.Row, DY) || !(DY > 0) || !std::isfinite(DY)) {
            ++Kept.LeftOut;
            continue;
        }
        Kept.X.push_back(P.X);
        Kept.Y.push_back(P.Y);
        Kept.YErrors.push_back(DY);
        if (!WithX) continue;
        if (!Owner_.XSigma(P.Row, DX) || !std::isfinite(DX)) DX = 0;
        Kept.XErrors.push_back(DX);
    }
    return Kept;
}

void TFitObj::Commit(FitResult Made, StridedValues X, bool OnGrid, FittedValues Written) {
    const bool Fitted = Made.Outcome == FitOutcome::Fitted;
    if (!Fitted) Owner_.Doc().Beep();
    FitOk = Fitted;
    LastRefusal = Fitted ? FitRefusal::None : Made.Refusal;
    LastRefusalText = Fitted ? std::string() : Model()->RefusalText(Made);
    Coef.fill(0);
    if (Own_ == nullptr) {
        const std::size_t Count = std::min<std::size_t>(Made.Parameters.size(), R2Index);
        std::copy_n(Made.Parameters.begin(), Count, Coef.begin());
        Coef[R2Index] = Made.R2;
    }
    Result_ = std::make_shared<const FitResult>(std::move(Made));

    const std::size_t Count = X.size();
    if (Written == FittedValues::NotWritten) {
        if (Count > 0) YFIT(X[Count - 1]);
        return;
    }
    Owner_.FitPresent = true;
    const FitModel* Drawn = Model();
    const std::span<const Extended> Values = Parameters();
    const bool Basis = FromBasis(), BuiltIn = Own_ == nullptr;
    // The fitted value at the I-th fitted X, or false where there is none:
    // near the end of the extended range a good fit can still miss it at a
    // point (an exponential rises past it), and that point gets no value,
    // rather than a cell whose text is no number.
    const auto FittedAt = [&](std::size_t I, Extended& Value) {
        bool Inside = true;
        Value = Basis     ? Result_->Report.Basis.At(X[I]).Value()
                : BuiltIn ? BuiltInValue(FitType, Coef.data(), X[I], Inside)
                          : Drawn->Evaluate(X[I], Values, Inside);
        return std::isfinite(Value);
    };
    if (OnGrid) {
        // Rows past the fitted ones keep their X or Y but get no value.
        const std::size_t Rows = std::size_t(std::max(Owner_.MaxIndex, 0));
        ValueColumn Fits(Rows);
        KindColumn Kinds(Rows);
        const bool AnyFitted = SumOfBlocks(
            Rows,
            [&](std::size_t First, std::size_t Last) {
                bool Any = false;
                for (std::size_t I = First; I < Last; ++I) {
                    Extended Value = 0;
                    const bool Valid = I < Count && FittedAt(I, Value);
                    Fits[I] = Valid ? Value : 0;
                    Kinds[I] = Valid ? CellKind::Number : CellKind::Empty;
                    Any = Any || Valid;
                }
                return Any;
            },
            [](bool& All, bool Part) { All = All || Part; });
        if (Count > 0) YFIT(X[Count - 1]);
        // A column of no values that held no cells stays without them.
        if (AnyFitted || !Owner_.ColumnKinds(Series::ColYFit).empty())
            Owner_.AdoptColumn(Series::ColYFit, std::move(Fits), std::move(Kinds));
        return;
    }
    std::vector<Tdata>& Points = Owner_.Points;
    ForEachRange(Count, 65536, [&](std::size_t First, std::size_t Last) {
        for (std::size_t I = First; I < Last; ++I) {
            Tdata& P = Points[I];
            Extended Value = 0;
            P.YFitValid = FittedAt(I, Value);
            P.YFit = P.YFitValid ? Value : 0;
        }
    });
    // As after the fitted value of the last point.
    if (Count > 0) YFIT(X[Count - 1]);
    // Rows the fit did not use keep their X or Y but no value of another fit.
    for (std::size_t I = Count; I < Points.size(); ++I) {
        Points[I].YFit = 0;
        Points[I].YFitValid = false;
    }
    Owner_.DataToGrid();
}

Extended TFitObj::YFIT(Extended X) {
    bool Inside = true;
    const Extended Value = FittedValue(X, Inside);
    InDomain = Inside;
    return Value;
}

bool TFitObj::FromBasis() const {
    if (Own_ != nullptr || !Result_->Report.Basis.Available) return false;
    const FitEquation* Equation = FindFitEquation(FitType);
    if (Equation == nullptr || Equation->LogX || Equation->LogY ||
        Equation->SolverOrder != Result_->Report.Basis.Order)
        return false;
    const std::vector<Extended>& Made = Result_->Parameters;
    for (std::size_t J = 0; J < R2Index; ++J)
        if (Coef[J] != (J < Made.size() ? Made[J] : 0)) return false;
    return Coef[R2Index] == Result_->R2;
}

Extended TFitObj::FittedValue(Extended X, bool& Inside) const {
    if (FromBasis()) {
        Inside = true;
        return Result_->Report.Basis.At(X).Value();
    }
    const FitModel* Fitted = Model();
    if (Fitted == nullptr) {
        Inside = false;
        return 0;
    }
    return Fitted->Evaluate(X, Parameters(), Inside);
}

} // namespace tessel
