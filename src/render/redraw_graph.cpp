#include "redraw_graph.h"

#include "axis_drawing.h"
#include "axis_number_widths.h"
#include "chart_context.h"
#include "checked_math.h"
#include "core/document.h"
#include "core/range_find.h"
#include "grid_drawing.h"
#include "redraw_cache.h"
#include "series_drawing.h"
#include "titles_legend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tessel {

namespace {

constexpr int MinWindowWidth = 160;
constexpr int MinWindowHeight = 120;

} // namespace

RedrawResult RedrawGraph(Canvas& Surface, const TDocument& Doc, const ChartProfile& Profile,
                         TRedrawCache* Cache) {
    RedrawResult Result;
    Result.Settings = Doc.GraphSettings;
    TGraphSettings& G = Result.Settings;
    const std::span<Series* const> SeriesList = Doc.SeriesList();
    const int BarWidth = Doc.BarWidth;
    ChartContext C{Surface, G, Profile, CountChart(G, SeriesList), {}, {}, {}};
    const RangeFinders Find{[&] { FindRangeX(SeriesList, G); }, [&] { FindRangeYL(SeriesList, G); },
                            [&] { FindRangeYR(SeriesList, G); }};
    if (C.OnPaper()) {
        Result.WindowWidth = Surface.Width();
        Result.WindowHeight = Surface.Height();
        C.Layout = PaperLayout(G, C.Counts, Result.WindowWidth, Result.WindowHeight,
                               Profile.Printer.Portrait, BarWidth);
    } else {
        const ScreenSurface& Screen = Profile.Screen;
        Result.WindowWidth = std::max(Screen.WindowWidth, MinWindowWidth);
        Result.WindowHeight = std::max(Screen.WindowHeight, MinWindowHeight);
        const int SurfaceHeight =
            ClampToInt(std::int64_t(Result.WindowHeight) - 2 * std::int64_t(Screen.MenuBarHeight));
        C.Layout = ScreenLayout(G, C.Counts, Result.WindowWidth, SurfaceHeight,
                                Screen.ScreenWidthClass, BarWidth);
    }
    if (Profile.Figure) {
        // A figure's margins hold its scale numbers: the scales come first.
        C.Scales = ResolveScales(G, C.Counts.AnyLeft, C.Counts.AnyRight, Find);
        const bool CutXTicks = !C.OnPaper() && ScreenStyle(Profile.Screen, C.Layout).CutXTicks;
        C.Layout = FigureLayout(G, C.Counts, MeasureAxisNumbers(G, C.Scales, C.Counts, CutXTicks),
                                Surface.Width(), Surface.Height(), BarWidth);
    }
    C.Style =
        C.OnPaper() ? PaperStyle(Profile.Printer, C.Layout) : ScreenStyle(Profile.Screen, C.Layout);

    // The brush keeps the background colour for the rest of the redraw,
    // except while a bar is painted, so closed shapes are filled with it.
    Surface.SetBrushColor(C.Style.Background);
    Surface.FillClip();
    Surface.SetFont(C.Style.LabelFont);

    if (!Profile.Figure) C.Scales = ResolveScales(G, C.Counts.AnyLeft, C.Counts.AnyRight, Find);

    DrawGrid(C);
    DrawAxisNumbers(C);
    const int LegendTop = DrawTitles(C);
    DrawFrame(C);
    if (Cache != nullptr) Cache->Serve(Doc);
    DrawSeriesList(C, SeriesList, LegendTop, Cache);

    Result.Layout = C.Layout;
    Result.Scales = C.Scales;
    return Result;
}

void ApplyRedraw(TDocument& Doc, const RedrawResult& Result) {
    // What a redraw right after a step writes back belongs to that step;
    // during a command, the command's own recorder takes it.
    if (!Doc.Recording()) Doc.History.AmendLastSettings(Doc.GraphSettings, Result.Settings);
    Doc.GraphSettings = Result.Settings;
}

} // namespace tessel
