#pragma once
// The chart the redraw benchmarks draw: 21 series of 10 000 points, each with
// markers, a line and a fitted curve, on a 1600 x 1000 surface.
#include "core/document.h"
#include "core/graph_settings.h"
#include "core/number_text.h"
#include "core/series.h"
#include "render/redraw_cache.h"
#include "render/redraw_graph.h"

#include <cmath>
#include <string>

namespace tessel::bench {

inline constexpr int SeriesCount = 21;
inline constexpr int PointCount = 10000;

// Series 1..21 on both axes, sine waves of their own phase with a quadratic
// fit, the X axis and the left Y axis common, with grid and numbers.
struct Chart {
    TDocument Doc;
    // Kept from one redraw to the next, as the graph window keeps it.
    TRedrawCache Cache;

    Chart() {
        TGraphSettings& G = Doc.GraphSettings;
        G.MultiScaleX = G.MultiScaleYL = false;
        G.MinX = 0;
        G.MaxX = 100;
        G.MinYL = -2;
        G.MaxYL = 2;
        G.XMajor = G.YMajor = 10;
        G.XMinor = G.YMinor = 5;
        G.XTicks = G.YLTicks = G.YRTicks = 10;
        G.TitTop1 = "Redraw benchmark";
        G.TitX1 = "X";
        for (int N = 0; N < SeriesCount; ++N) {
            Series& S = Doc.NewSeries(PointCount);
            for (int R = 0; R < PointCount; ++R) {
                const Extended X = Extended(R) * 100 / PointCount;
                const Extended Y = std::sin(X / 5 + N) * (1 + Extended(N) / 21);
                S.SetCellValue(Series::ColX, R + 1, X);
                S.SetCellValue(Series::ColY, R + 1, Y);
            }
            S.Look.LeftAxis = N % 3 != 2;
            S.Look.Style = StyleLineFit;
            S.Look.ShowPoints = true;
            S.Look.Title = "Series " + std::to_string(N + 1);
            S.FitObj.FitType = FitQuad;
            S.FitObj.RunFit();
        }
    }

    // A redraw as the graph window does it: drawn, then what the drawing
    // changes put into the chart's settings.
    void Redraw(Canvas& Surface, const ChartProfile& Profile) {
        ApplyRedraw(Doc, RedrawGraph(Surface, Doc, Profile, &Cache));
    }
};

inline ChartProfile Screen1600() {
    ScreenSurface Screen;
    Screen.WindowWidth = 1600;
    Screen.WindowHeight = 1000;
    Screen.ScreenWidthClass = 1600;
    return ChartProfile::ForScreen(Screen);
}

} // namespace tessel::bench
