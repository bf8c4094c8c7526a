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

// Widths between two classes go to the one whose limit they stay under, and everything from 1300
// up counts as 1600, so 1366 gives 1600.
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
        if (S->Look.LeftAxis)
            C.AnyLeft = true;
        else
            C.AnyRight = true;
        if (!S->Look.Title.empty()) ++Titled;
        C.LongestSeriesTitle = std::max(C.LongestSeriesTitle, TextCharacters(S->Look.Title));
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

int TextCharacters(const std::string& Text) {
    // The bytes that start a UTF-8 character.
    return ClampToInt(std::count_if(Text.begin(), Text.end(), [](char Byte) {
        return (static_cast<unsigned char>(Byte) & 0xC0) != 0x80;
    }));
}

int ChartLayout::DrawnCount(int Count) const {
    // A plot 600 wide and 400 high allows 601, one for each pixel edge of the longer side. The 0
    // keeps the limit at 1 or more when both plot sizes are negative.
    return std::min(Count, std::max({PlotWidth, PlotHeight, 0}) + 1);
}

namespace {

void BarLayout(ChartLayout& L, int BarWidth) {
    L.BarUnit = ClampToInt(std::int64_t(MulDiv(L.PlotWidth, 30, 10000)) + 1);
    // A bar wider than the surface looks the same as one just as wide, and
    // keeps its corners far from the ends of the int range.
    const std::int64_t Limit = std::int64_t(std::max(L.SurfaceWidth, 0)) + 1;
    L.BarHalfWidth =
        int(std::clamp<std::int64_t>(std::int64_t(BarWidth) * L.BarUnit, -Limit, Limit));
}

// The horizontal quantities, the same on screen and paper. A multi-scale Y
// axis without a title has no scale numbers and needs only the narrow margin.
void HorizontalLayout(ChartLayout& L, const TGraphSettings& G, const ChartCounts& C, int BarWidth) {
    L.WidthUnit = MulDiv(L.SurfaceWidth, 60, 1000);
    const bool WideLeft = C.AnyLeft && (!G.MultiScaleYL || G.LogY || !G.TitYL.empty());
    const bool WideRight = C.AnyRight && (!G.MultiScaleYR || G.LogY || !G.TitYR.empty());
    L.PlotLeft = WideLeft ? ClampToInt(2 * std::int64_t(L.WidthUnit)) : L.WidthUnit;
    L.PlotWidth = ClampToInt(std::int64_t(L.SurfaceWidth) - L.PlotLeft -
                             (WideRight ? 2 : 1) * std::int64_t(L.WidthUnit));
    BarLayout(L, BarWidth);
    L.SeriesPenWidth = L.SurfaceWidth < 701 ? 1 : 2;
}

// Needs PlotHeight and PlotWidth already set. The tighter direction decides: a plot 800 wide and
// 500 high gets min(21, 10) = 10 on a small screen and min(18, 11) = 11 on a large one, where the
// squared terms enlarge the text faster.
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
    // The fixed 22 % already covers two lines, hence the - 2. At height 600 with one main title,
    // one Y title, one legend row and one X title, Below and Lines are both 2, so PlotBottom is
    // 600 - 110 = 490 and PlotHeight 600 - 170 = 430.
    const std::int64_t Lines =
        std::int64_t(Counts.MainTitles) + Counts.YTitles - 2 + Legend + Counts.XTitles;
    L.PlotBottom = ClampToInt(H - (32 * Below + 120) * H / 1000);
    std::int64_t PlotHeight = H - (32 * Lines + 220) * H / 1000;
    // Below 80 pixels the height shrinks a quarter faster, so 60 becomes 55; the next line stops
    // it at 3.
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
    // On paper a bar width of zero or less still gives a half-width of one pixel.
    L.BarHalfWidth = std::max(L.BarHalfWidth, 1);
    const std::int64_t H = SurfaceHeight;
    L.LineUnit = ClampToInt(H * (Portrait ? 45 : 50) / 10000 + 1);
    const std::int64_t Margin = H * 100 / 1000, Unit = 4 * std::int64_t(L.LineUnit);
    const std::int64_t Bottom =
        Margin + Unit * (std::int64_t(Counts.LegendRows) + Counts.EquationRows + Counts.XTitles);
    // The margin already holds one title line, hence the - 1; without titles the plot reaches one
    // Unit into it. On a portrait page 7000 high, LineUnit is 32 and Unit 128, so one main and one
    // Y title put Top at 700 + 128 = 828.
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

namespace {

// A figure is laid out at 300 pixels to the inch, where a point is 300 / 72
// pixels. A line of text takes 1.2 times its font's size. A character of
// the scale numbers is reckoned at 0.6 of it and one of the titles at 0.5,
// more than the digits and the average letter of the fonts drawn take.
constexpr std::int64_t FigureDpi = 300;

std::int64_t LineHeight(int Points) {
    return std::int64_t(Points) * FigureDpi * 12 / (72 * 10);
}

std::int64_t EmOf(int Points) {
    return std::int64_t(Points) * FigureDpi / 72;
}

std::int64_t NumberWidth(std::int64_t Characters, int Points) {
    return Characters * Points * FigureDpi * 6 / (72 * 10);
}

std::int64_t TitleWidth(std::int64_t Characters, int Points) {
    return Characters * Points * FigureDpi * 5 / (72 * 10);
}

struct FigureFonts {
    int Title = 0, Legend = 0, Label = 0;
};

// The titles' and the legend's: the paper's first, then smaller ones down
// to 8 points.
constexpr FigureFonts FigureTitleSteps[] = {{11, 10, 0}, {10, 9, 0}, {9, 8, 0}, {8, 8, 0}};
// The scale numbers'.
constexpr int LargestFigureLabel = 10, SmallestFigureFont = 8;

// Half the size of a marker and the length of a tick, as on paper.
constexpr int FigureMarkerSize = 10;

ChartLayout FigureWithFonts(const TGraphSettings& G, const ChartCounts& C,
                            const AxisNumberWidths& N, int W, int H, int BarWidth,
                            const FigureFonts& F) {
    ChartLayout L;
    L.SurfaceWidth = W;
    L.SurfaceHeight = H;
    L.WidthUnit = MulDiv(W, 60, 1000);
    L.TitleSize = F.Title;
    L.LegendSize = F.Legend;
    L.LabelSize = F.Label;
    L.MarkerSize = FigureMarkerSize;
    // The X ticks (half a line unit and one) as long as the Y ticks.
    L.LineUnit = 2 * (FigureMarkerSize - 1);
    L.SeriesPenWidth = 2;
    const std::int64_t M = FigureMarkerSize, Tick = L.LineUnit / 2 + 1;
    const std::int64_t Title = LineHeight(F.Title), Legend = LineHeight(F.Legend),
                       Label = LineHeight(F.Label), Pad = Label / 4;

    // The Y numbers stand two ticks' lengths from the plot; the first and
    // last X numbers are centred on its edges; a legend marker stands four
    // and a half marker sizes before its entry.
    const std::int64_t XHalf = (NumberWidth(N.X, F.Label) + 1) / 2;
    const std::int64_t MarkerRoom = C.TitledSeries > 0 ? 5 * M : 0;
    const std::int64_t Left =
        Pad + std::max({N.Left > 0 ? NumberWidth(N.Left, F.Label) + 2 * M : M, XHalf, MarkerRoom});
    const std::int64_t Right =
        Pad + std::max(N.Right > 0 ? NumberWidth(N.Right, F.Label) + 2 * M : M, XHalf);
    L.PlotLeft = ClampToInt(Left);
    L.PlotWidth = ClampToInt(std::max(std::int64_t(W) - Left - Right, std::int64_t(W) / 3));
    BarLayout(L, BarWidth);
    L.BarHalfWidth = std::max(L.BarHalfWidth, 1);

    FigureRows R;
    // As many legend entries to a row as fit beside each other, up to three,
    // from the plot's left edge to the figure's right one.
    const std::int64_t Entry = TitleWidth(C.LongestSeriesTitle, F.Legend) + MarkerRoom + Pad;
    const std::int64_t Across = std::max<std::int64_t>(W - Pad - L.PlotLeft, L.PlotWidth);
    while (R.LegendColumns > 1 && Across / R.LegendColumns < Entry)
        --R.LegendColumns;
    R.LegendColumnWidth = ClampToInt(Across / R.LegendColumns);
    R.LegendRows =
        ClampToInt((std::int64_t(C.TitledSeries) + R.LegendColumns - 1) / R.LegendColumns);

    // The Y titles share a row unless they would meet.
    const bool LeftTitle = C.AnyLeft && !G.TitYL.empty();
    const bool RightTitle = C.AnyRight && !G.TitYR.empty();
    const bool TwoRows = LeftTitle && RightTitle &&
                         TitleWidth(TextCharacters(G.TitYL), F.Title) +
                                 TitleWidth(TextCharacters(G.TitYR), F.Title) + 4 * Pad >
                             W;
    const std::int64_t YRows = TwoRows ? 2 : LeftTitle || RightTitle ? 1 : 0;

    R.TitleStep = ClampToInt(Title);
    R.MainTitleY = ClampToInt(Pad + Title / 2);
    R.LeftTitleY = ClampToInt(Pad + C.MainTitles * Title + Title / 2);
    R.RightTitleY = ClampToInt(R.LeftTitleY + (TwoRows ? Title : 0));
    R.TitleLeft = ClampToInt(Pad);
    R.TitleRight = ClampToInt(W - Pad);
    // The top Y number is centred on the plot's top edge.
    const std::int64_t Top = Pad + (C.MainTitles + YRows) * Title + Label / 2;
    const std::int64_t LegendLines = std::int64_t(R.LegendRows) + C.EquationRows;
    const std::int64_t Below =
        Tick + Label * 3 / 2 + C.XTitles * Title + LegendLines * Legend + Pad;
    const std::int64_t Plot =
        std::max({std::int64_t(H) - Top - Below, std::int64_t(H) / 5, std::int64_t(3)});
    L.PlotHeight = ClampToInt(Plot);
    L.PlotBottom = ClampToInt(Top + Plot);
    // The X numbers' line starts half a line below the ticks.
    L.XNumberY = ClampToInt(L.PlotBottom + Tick + Label);
    R.XTitleY = ClampToInt(L.PlotBottom + Tick + Label * 3 / 2 + Title / 2);
    R.LegendY = ClampToInt(R.XTitleY - Title / 2 + C.XTitles * Title + Legend / 2);
    R.LegendStep = ClampToInt(Legend);
    L.Figure = R;
    return L;
}

// Neighbouring scale numbers stay apart: a Y number's height, an X
// number's width and a quarter of its font's size between them.
bool NumbersApart(const ChartLayout& L, const AxisNumberWidths& N) {
    if (N.YSteps > 0 && L.PlotHeight / N.YSteps < EmOf(L.LabelSize)) return false;
    return N.XSteps <= 0 ||
           L.PlotWidth / N.XSteps >= NumberWidth(N.X, L.LabelSize) + EmOf(L.LabelSize) / 4;
}

// The plot keeps two fifths of the height.
bool PlotRoomy(const ChartLayout& L) {
    return std::int64_t(L.PlotHeight) * 5 >= std::int64_t(L.SurfaceHeight) * 2;
}

} // namespace

ChartLayout FigureLayout(const TGraphSettings& Settings, const ChartCounts& Counts,
                         const AxisNumberWidths& Numbers, int SurfaceWidth, int SurfaceHeight,
                         int BarWidth) {
    ChartLayout L;
    for (FigureFonts F : FigureTitleSteps) {
        for (F.Label = LargestFigureLabel; F.Label >= SmallestFigureFont; --F.Label) {
            L = FigureWithFonts(Settings, Counts, Numbers, SurfaceWidth, SurfaceHeight, BarWidth,
                                F);
            if (NumbersApart(L, Numbers)) break;
        }
        if (PlotRoomy(L)) break;
    }
    return L;
}

} // namespace tessel
