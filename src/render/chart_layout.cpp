#include "chart_layout.h"

#include "chart_profile.h"
#include "checked_math.h"
#include "core/fit_equations.h"
#include "core/fit_report_text.h"
#include "core/series.h"
#include "fit_bands.h"

#include <algorithm>
#include <cstdint>

namespace tessel {

int ScreenWidthClassFor(int ScreenWidth) {
    if (ScreenWidth < 700) return 640;
    if (ScreenWidth < 900) return 800;
    if (ScreenWidth < 1100) return 1024;
    if (ScreenWidth < 1200) return 1152;
    if (ScreenWidth < 1300) return 1280;
    return 1600;
}

bool ShowsEquation(const TGraphSettings& Settings, const Series& S) {
    return Settings.ShowEquations && S.FitPresent && HasLegendEquation(S.FitObj);
}

ChartCounts CountChart(const TGraphSettings& Settings, std::span<Series* const> SeriesList) {
    ChartCounts C;
    std::int64_t Titled = 0, Fitted = 0;
    bool Banded = false;
    for (const Series* S : SeriesList) {
        if (ShowsEquation(Settings, *S)) {
            ++Fitted;
            Banded = Banded || ShowsFitBands(*S);
        }
        if (S->LeftAxis)
            C.AnyLeft = true;
        else
            C.AnyRight = true;
        if (!S->Title.empty()) ++Titled;
    }
    C.TitledSeries = ClampToInt(Titled);
    C.LegendRows = ClampToInt((Titled + 2) / 3);
    // The key of the bands takes a row of its own after the equations.
    C.EquationRows = ClampToInt(Fitted + Banded);
    for (const std::string* T : {&Settings.TitTop1, &Settings.TitTop2, &Settings.TitTop3})
        C.MainTitles += !T->empty();
    for (const std::string* T : {&Settings.TitX1, &Settings.TitX2, &Settings.TitX3})
        C.XTitles += !T->empty();
    C.YTitles = !Settings.TitYL.empty() + !Settings.TitYR.empty();
    return C;
}

int ChartLayout::DrawnCount(int Count) const {
    return std::min(Count, std::max({PlotWidth, PlotHeight, 0}) + 1);
}

namespace {

// The horizontal quantities, the same on screen and paper. A multi-scale Y
// axis without a title has no scale numbers and needs only the narrow margin.
void HorizontalLayout(ChartLayout& L, const TGraphSettings& G, const ChartCounts& C, int BarWidth) {
    L.WidthUnit = MulDiv(L.SurfaceWidth, 60, 1000);
    const bool WideLeft = C.AnyLeft && (!G.MultiScaleYL || G.LogY || !G.TitYL.empty());
    const bool WideRight = C.AnyRight && (!G.MultiScaleYR || G.LogY || !G.TitYR.empty());
    L.PlotLeft = WideLeft ? ClampToInt(2 * std::int64_t(L.WidthUnit)) : L.WidthUnit;
    L.PlotWidth = ClampToInt(std::int64_t(L.SurfaceWidth) - L.PlotLeft -
                             (WideRight ? 2 : 1) * std::int64_t(L.WidthUnit));
    L.BarUnit = ClampToInt(std::int64_t(MulDiv(L.PlotWidth, 30, 10000)) + 1);
    // A bar wider than the surface looks the same as one just as wide, and
    // keeps its corners far from the ends of the int range.
    const std::int64_t Limit = std::int64_t(std::max(L.SurfaceWidth, 0)) + 1;
    L.BarHalfWidth =
        int(std::clamp<std::int64_t>(std::int64_t(BarWidth) * L.BarUnit, -Limit, Limit));
    L.SeriesPenWidth = L.SurfaceWidth < 701 ? 1 : 2;
}

int ScreenLabelSize(const ChartLayout& L, int WidthClass) {
    const std::int64_t H = L.PlotHeight, W = L.PlotWidth;
    if (!IsLargeScreen(WidthClass)) return ClampToInt(std::min(H / 25 + 1, W / 83 + 1));
    return ClampToInt(std::min(H / 40 + 1 + H * H / 50000, W / 80 + 1 + W * W / 750000));
}

} // namespace

ChartLayout ScreenLayout(const TGraphSettings& Settings, const ChartCounts& Counts,
                         int SurfaceWidth, int SurfaceHeight, int ScreenWidthClass, int BarWidth) {
    ChartLayout L;
    L.SurfaceWidth = SurfaceWidth;
    L.SurfaceHeight = SurfaceHeight;
    HorizontalLayout(L, Settings, Counts, BarWidth);
    const std::int64_t H = SurfaceHeight;
    L.LineUnit = ClampToInt(H * 80 / 10000 + 1);
    // Each legend row and title line costs 3.2 % of the height.
    const std::int64_t Legend = std::int64_t(Counts.LegendRows) + Counts.EquationRows;
    const std::int64_t Below = Legend + Counts.XTitles;
    const std::int64_t Lines =
        std::int64_t(Counts.MainTitles) + Counts.YTitles - 2 + Legend + Counts.XTitles;
    L.PlotBottom = ClampToInt(H - (32 * Below + 120) * H / 1000);
    std::int64_t PlotHeight = H - (32 * Lines + 220) * H / 1000;
    if (PlotHeight < 80) PlotHeight = 80 - (80 - PlotHeight) * 25 / 20;
    if (PlotHeight < 3) PlotHeight = 3;
    L.PlotHeight = ClampToInt(PlotHeight);
    L.LabelSize = ScreenLabelSize(L, ScreenWidthClass);
    L.MarkerSize = L.LabelSize / 3 + 1;
    // A font needs at least one point, even on a window shorter than its menus.
    L.TitleSize = std::max(
        1, ClampToInt(std::min(std::int64_t(SurfaceWidth) * 2 / 180 + 1, H * 2 / 120 + 1)));
    L.LegendSize = L.TitleSize;
    L.XNumberY = ClampToInt(std::int64_t(L.PlotBottom) + std::int64_t(L.LineUnit) * 35 / 10);
    return L;
}

ChartLayout PaperLayout(const TGraphSettings& Settings, const ChartCounts& Counts, int SurfaceWidth,
                        int SurfaceHeight, bool Portrait, int BarWidth) {
    ChartLayout L;
    L.SurfaceWidth = SurfaceWidth;
    L.SurfaceHeight = SurfaceHeight;
    HorizontalLayout(L, Settings, Counts, BarWidth);
    L.BarHalfWidth = std::max(L.BarHalfWidth, 1);
    const std::int64_t H = SurfaceHeight;
    L.LineUnit = ClampToInt(H * (Portrait ? 45 : 50) / 10000 + 1);
    const std::int64_t Margin = H * 100 / 1000, Unit = 4 * std::int64_t(L.LineUnit);
    const std::int64_t Bottom =
        Margin + Unit * (std::int64_t(Counts.LegendRows) + Counts.EquationRows + Counts.XTitles);
    const std::int64_t Top = Margin + Unit * (std::int64_t(Counts.MainTitles) + Counts.YTitles - 1);
    L.PlotBottom = ClampToInt(H - Bottom);
    L.PlotHeight = ClampToInt(std::int64_t(L.PlotBottom) - Top);
    L.LabelSize = 10;
    L.MarkerSize = 10;
    L.TitleSize = Portrait ? 12 : 11;
    L.LegendSize = Portrait ? 11 : 10;
    L.XNumberY = ClampToInt(std::int64_t(L.PlotBottom) + 3 * std::int64_t(L.LineUnit));
    return L;
}

} // namespace tessel
