#pragma once

#include "extended.h"
#include "fit_model.h"
#include "strided_values.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tessel {

class Series;
class TProgress;

// The fit choices, in the order of the fit explorer's radio items.
enum FitTypes : std::int32_t {
    FitNone = 0,
    FitLinear = 1,
    FitQuad = 2,
    FitCubic = 3,
    FitForth = 4,
    FitFifth = 5,
    FitPower = 6,
    FitExponential = 7,
    FitNaturalLog = 8,
    // An equation typed by the user: the series holds its model
    // (EquationFitModel, set with SetModel).
    FitUserEquation = 9,
};

// The fit of one series: the model chosen (a built-in equation, by FitType
// and the solver, or a model set for the series) and the result of its last
// fit. A fit commits its result only when the model gives one, so a refused
// or stopped fit leaves the one before as it was.
class TFitObj {
public:
    // Coef[0..5] are A..F, Coef[6] is R^2: the coefficients of the built-in
    // equations as the graph file, the explorer and Print Data take them,
    // and those YFIT evaluates. The readers of files set them too.
    static constexpr int R2Index = 6;
    std::array<Extended, 7> Coef{};

    std::int32_t FitType = FitNone;
    bool FitOk = false;
    bool InDomain = true;
    std::int32_t SeriesNo = 0;

    // Why the last RunFit gave no fit (FitOk false); the program itself only
    // beeps.
    FitRefusal LastRefusal = FitRefusal::None;
    // The model's own words for it, where it has them (an equation's fit
    // that did not converge); empty otherwise.
    std::string LastRefusalText;

    // Solve by the accurate solver (centred and scaled X, QR factorisation)
    // instead of the normal equations.
    bool Accurate = false;
    // Weigh each point by its Y error (1 / dY^2); rows without one are left
    // out of the fit.
    bool Weighted = false;
    // The result of the last fit that gave one; empty before the first and
    // after a clear. A committed result never changes: whoever keeps the fit
    // (undo) shares it.
    const FitResult& Result() const { return *Result_; }
    const std::shared_ptr<const FitResult>& SharedResult() const { return Result_; }
    void RestoreResult(std::shared_ptr<const FitResult> Kept) { Result_ = std::move(Kept); }

    // The engine always fits the series that owns it.
    explicit TFitObj(Series& Owner) : Result_(std::make_shared<const FitResult>()), Owner_(Owner) {}
    TFitObj(const TFitObj&) = delete;
    TFitObj& operator=(const TFitObj&) = delete;

    // The model fitted: the one set with SetModel, or else the built-in
    // equation of FitType by the solver Accurate names; nullptr for a
    // FitType no equation has.
    const FitModel* Model() const;
    // A model of the series' own, fitted whatever FitType says, until
    // another (or nullptr, back to the built-in equations) is set.
    void SetModel(std::shared_ptr<const FitModel> Model) { Own_ = std::move(Model); }
    const std::shared_ptr<const FitModel>& OwnModel() const { return Own_; }

    // Progress hears of the points summed; when it asks to stop, the engine
    // and the grid are left as they were and TCancelled is thrown.
    // NotWritten keeps the fit in the engine alone, for a caller that reads
    // nothing else: the series is not marked fitted and its Y Fit column is
    // left as it was.
    enum class FittedValues { Written, NotWritten };
    void RunFit(TProgress* Progress = nullptr, FittedValues Values = FittedValues::Written);
    // The fitted equation's value at X; sets InDomain.
    Extended YFIT(Extended X);
    // The same without touching the object: InDomain comes back in Inside.
    Extended FittedValue(Extended X, bool& Inside) const;
    // The parameters YFIT evaluates: A..F of Coef for the built-in
    // equations, the result's for a model of the series' own.
    std::span<const Extended> Parameters() const;

    // Determinants of symmetric Hankel matrices of order 3..6 from their
    // distinct values h1..h(2m-1).
    static Extended MX33(Extended H1, Extended H2, Extended H3, Extended H4, Extended H5);
    static Extended MX44(const std::array<Extended, 7>& H);
    static Extended MX55(const std::array<Extended, 9>& H);
    static Extended MX66(const std::array<Extended, 11>& H);
    // Determinants of general matrices of order 3..6, given row by row.
    static Extended MX3(const std::array<Extended, 9>& M);
    static Extended MX4(const std::array<Extended, 16>& M);
    static Extended MX5(const std::array<Extended, 25>& M);
    static Extended MX6(const std::array<Extended, 36>& M);

    void ClearCoef() {
        Coef.fill(0);
        Result_ = std::make_shared<const FitResult>();
    }

    // Whether the next fit is weighted: Weighted, and the series has Y
    // errors (without them it is fitted as every fit was).
    bool WeighsPoints() const;

private:
    // The points of a weighted fit: the complete points whose row has a Y
    // error above 0, with their errors (and those of X, 0 where a row has
    // none, for a typed equation); the rest are counted as left out.
    struct WeightedPoints {
        std::vector<Extended> X, Y, YErrors, XErrors;
        int LeftOut = 0;
    };
    WeightedPoints WeightedPointsOf(std::size_t Count) const;
    // Whether the fitted values come from the accurate solver's polynomial
    // in centred and scaled X: they do while Coef holds what it gave.
    bool FromBasis() const;
    // Makes Made the fit of the series: its coefficients, flags and the
    // fitted values of the points, X the fitted X (ValidCount of them):
    // those of the held points, or OnGrid those of the grid's rows, whose
    // Y Fit column is then written straight away; none unless Written says so.
    void Commit(FitResult Made, StridedValues X, bool OnGrid, FittedValues Written);

    std::shared_ptr<const FitResult> Result_;
    Series& Owner_;
    std::shared_ptr<const FitModel> Own_;
    TQuantileMemo Quantiles_;
};

} // namespace tessel
