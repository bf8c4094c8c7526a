#include "fit_residuals.h"

#include "fit_obj.h"
#include "series.h"

namespace tessel {

bool HasResiduals(const Series& S) {
    return S.FitPresent && S.FitObj.FitType != FitNone && S.FitObj.FitOk;
}

std::vector<ResidualPoint> FitResiduals(const Series& S) {
    std::vector<ResidualPoint> Residuals;
    if (!HasResiduals(S)) return Residuals;
    // The points as the grid holds them: the fitted column may show the
    // percentage errors instead of the fitted values.
    for (const Tdata& P : S.CurrentPoints()) {
        if (!P.Complete()) continue;
        bool Inside = true;
        const Extended Fitted = S.FitObj.FittedValue(P.X, Inside);
        // As for the fitted column: a point the equation cannot reach has
        // no fitted value.
        if (!std::isfinite(Fitted)) continue;
        Residuals.push_back({P.X, P.Y - Fitted});
    }
    return Residuals;
}

std::string ResidualsTitle(std::int32_t SeriesNumber) {
    return "Residuals of series " + std::to_string(SeriesNumber);
}

void FillResidualSeries(Series& Into, const Series& From,
                        const std::vector<ResidualPoint>& Points) {
    const std::size_t N = Points.size();
    ValueColumn X(N), Y(N);
    KindColumn XKinds(N), YKinds(N);
    for (std::size_t I = 0; I < N; ++I) {
        X[I] = Points[I].X;
        Y[I] = Points[I].Residual;
        XKinds[I] = YKinds[I] = CellKind::Number;
    }
    Into.AdoptColumns(std::int32_t(N), std::move(X), std::move(XKinds), std::move(Y),
                      std::move(YKinds));
    Into.Look.Title = ResidualsTitle(From.SeriesNumber);
}

} // namespace tessel
