#include "redraw_graph.h"

#include "axis_drawing.h"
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

// The point sizes and the marker size of Layout (drawn at Ratio device
// pixels to the window's pixel) as they are on a window of the window's own
// measure, enlarged by Ratio: the rules for them do not grow in proportion.
void ScaleScreenSizes(ChartLayout& Layout, const TGraphSettings& G, const ChartCounts& Counts,
                      const ScreenSurface& Screen, double Ratio, int BarWidth) {
    const int Width = std::max(1, int(std::lround(Layout.SurfaceWidth / Ratio)));
    const int Height = std::max(1, int(std::lround(Layout.SurfaceHeight / Ratio)));
    const ChartLayout Own =
        ScreenLayout(G, Counts, Width, Height, Screen.ScreenWidthClass, BarWidth);
    auto Scaled = [Ratio](int Size) { return std::max(1, int(std::lround(Size * Ratio))); };
    Layout.LabelSize = Scaled(Own.LabelSize);
    Layout.MarkerSize = Scaled(Own.MarkerSize);
    Layout.TitleSize = Scaled(Own.TitleSize);
    Layout.LegendSize = Scaled(Own.LegendSize);
}

} // namespace

RedrawResult RedrawGraph(Canvas& Surface, const TDocument& Doc, const ChartProfile& Profile,
                         TRedrawCache* Cache) {
    RedrawResult Result;
    Result.Settings = Doc.GraphSettings;
    TGraphSettings& G = Result.Settings;
    const std::span<Series* const> SeriesList = Doc.SeriesList();
    const int BarWidth = Doc.BarWidth;
    ChartContext C{Surface, G, Profile, CountChart(G, SeriesList), {}, {}, {}};
    if (C.OnPaper()) {
        Result.WindowWidth = Surface.Width();
        Result.WindowHeight = Surface.Height();
        C.Layout = PaperLayout(G, C.Counts, Result.WindowWidth, Result.WindowHeight,
                               Profile.Printer.Portrait, BarWidth);
        C.Style = PaperStyle(Profile.Printer, C.Layout);
    } else {
        const ScreenSurface& Screen = Profile.Screen;
        const double Ratio = Screen.PixelRatio > 0 ? Screen.PixelRatio : 1;
        Result.WindowWidth = std::max(Screen.WindowWidth, int(std::lround(MinWindowWidth * Ratio)));
        Result.WindowHeight =
            std::max(Screen.WindowHeight, int(std::lround(MinWindowHeight * Ratio)));
        const int SurfaceHeight =
            ClampToInt(std::int64_t(Result.WindowHeight) - 2 * std::int64_t(Screen.MenuBarHeight));
        C.Layout = ScreenLayout(G, C.Counts, Result.WindowWidth, SurfaceHeight,
                                Screen.ScreenWidthClass, BarWidth);
        if (Ratio != 1) ScaleScreenSizes(C.Layout, G, C.Counts, Screen, Ratio, BarWidth);
        C.Style = ScreenStyle(Screen, C.Layout);
    }

    // The brush keeps the background colour for the rest of the redraw,
    // except while a bar is painted, so closed shapes are filled with it.
    Surface.SetBrushColor(C.Style.Background);
    Surface.FillClip();
    Surface.SetFont(C.Style.LabelFont);

    const RangeFinders Find{[&] { FindRangeX(SeriesList, G); }, [&] { FindRangeYL(SeriesList, G); },
                            [&] { FindRangeYR(SeriesList, G); }};
    C.Scales = ResolveScales(G, C.Counts.AnyLeft, C.Counts.AnyRight, Find);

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
