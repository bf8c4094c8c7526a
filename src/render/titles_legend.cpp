/*
 * Writes the text around the plot: titles, legend entries, equation rows and the band key.
 * DrawTitles has to run first, since it returns the LegendTop handed to the later calls and leaves
 * the legend font set. Equation rows are turned into legend entry numbers or figure rows, so both
 * kinds of row share one position formula. LegendTop counts only on screen: paper measures rows
 * from the page bottom, and a figure has rows of its own.
 */
#include "titles_legend.h"

#include "chart_context.h"
#include "checked_math.h"
#include "core/equation_with_errors.h"
#include "core/fit_report_text.h"
#include "core/series.h"
#include "fit_bands.h"
#include "markers.h"

#include <cstdint>
#include <string>

namespace tessel {

namespace {

// Each non-empty title of Titles, on lines counted from 1 and placed at y
// LineY(k); empty titles take no line. Returns the number drawn.
template <typename LineY>
int TitleLines(const ChartContext& C, const std::string* const (&Titles)[3], LineY Y) {
    int K = 0;
    for (const std::string* T : Titles) {
        if (T->empty()) continue;
        ++K;
        // Centred on the whole surface, not on the plot, so unequal side margins do not shift it.
        C.Surface.DrawTextAt(C.Layout.SurfaceWidth / 2, ClampToInt(Y(K)), *T, TextAlign::Center);
    }
    return K;
}

// A figure's titles on its own rows; its legend starts at the row after them.
int DrawFigureTitles(const ChartContext& C, const std::string* const (&Main)[3],
                     const std::string* const (&X)[3], const FigureRows& R) {
    const TGraphSettings& G = C.Settings;
    const std::int64_t Step = R.TitleStep;
    // K starts at 1, so the first title drawn sits exactly at MainTitleY and each further one a
    // TitleStep lower.
    TitleLines(C, Main, [&](std::int64_t K) { return R.MainTitleY + (K - 1) * Step; });
    TitleLines(C, X, [&](std::int64_t K) { return R.XTitleY + (K - 1) * Step; });
    if (C.Counts.AnyLeft && !G.TitYL.empty())
        C.Surface.DrawTextAt(R.TitleLeft, R.LeftTitleY, G.TitYL, TextAlign::Left);
    if (C.Counts.AnyRight && !G.TitYR.empty())
        C.Surface.DrawTextAt(R.TitleRight, R.RightTitleY, G.TitYR, TextAlign::Right);
    // DrawTitles returns right after this function, before its own switch to the legend font, so
    // the switch is made here too.
    C.Surface.SetFont(C.Style.LegendFont);
    return R.LegendY;
}

// Where a figure's legend writes in Column of Row.
CanvasPoint FigureLegendAt(const ChartLayout& L, const FigureRows& R, int Row, int Column) {
    return {ClampToInt(L.PlotLeft + std::int64_t(Column) * R.LegendColumnWidth),
            ClampToInt(R.LegendY + std::int64_t(Row) * R.LegendStep)};
}

} // namespace

int DrawTitles(const ChartContext& C) {
    const TGraphSettings& G = C.Settings;
    const ChartLayout& L = C.Layout;
    const std::int64_t H = L.SurfaceHeight, Unit = L.LineUnit, Bottom = L.PlotBottom;
    const bool Portrait = C.Profile.Printer.Portrait;
    C.Surface.SetFont(C.Style.TitleFont);

    const std::string* const Main[3] = {&G.TitTop1, &G.TitTop2, &G.TitTop3};
    const std::string* const X[3] = {&G.TitX1, &G.TitX2, &G.TitX3};
    if (L.Figure) return DrawFigureTitles(C, Main, X, *L.Figure);
    int XLines;
    if (C.OnPaper()) {
        // The first title lies 8 line units down in portrait and 7 in landscape, each further one
        // 4 units lower.
        TitleLines(C, Main, [&](std::int64_t K) { return (4 * K + (Portrait ? 4 : 3)) * Unit; });
        XLines = TitleLines(
            C, X, [&](std::int64_t K) { return Bottom + (4 * K + (Portrait ? 4 : 5)) * Unit; });
    } else {
        // Multiplied before dividing: with H = 500 the lines fall at 20, 40 and 60, while H / 1000
        // taken first would give 0.
        TitleLines(C, Main, [&](std::int64_t K) { return K * 40 * H / 1000; });
        XLines =
            TitleLines(C, X, [&](std::int64_t K) { return (40 * K + 36) * H / 1000 + Bottom - 2; });
    }
    // Follows the X titles actually drawn: with H = 500, one title puts the legend at Bottom + 55,
    // none at Bottom + 35.
    const int LegendTop = ClampToInt((std::int64_t(XLines + 1) * 40 + 34) * H / 1000 + Bottom - 2);

    // A Y title stands above its axis, and only while the axis carries a series.
    const int Y = ClampToInt(std::int64_t(L.PlotTop()) - 4 * Unit);
    if (C.Counts.AnyLeft && !G.TitYL.empty())
        C.Surface.DrawTextAt(L.PlotLeft - L.WidthUnit, Y, G.TitYL, TextAlign::Left);
    if (C.Counts.AnyRight && !G.TitYR.empty())
        C.Surface.DrawTextAt(L.PlotRight() + L.WidthUnit, Y, G.TitYR, TextAlign::Right);

    C.Surface.SetFont(C.Style.LegendFont);
    return LegendTop;
}

CanvasPoint LegendEntryAt(const ChartContext& C, int N, int LegendTop) {
    const ChartLayout& L = C.Layout;
    if (L.Figure)
        return FigureLegendAt(L, *L.Figure, N / L.Figure->LegendColumns,
                              N % L.Figure->LegendColumns);
    // Entries fill each row from left to right, three to a row: N = 4 goes to row 1, column 1.
    const std::int64_t Column = N % 3, Row = N / 3, H = L.SurfaceHeight;
    std::int64_t Offset = Column * (L.PlotWidth / 3);
    std::int64_t Y;
    if (C.OnPaper()) {
        // Anchored to the bottom of the page: the last row 11 line units above it.
        if (!C.Profile.Printer.Portrait) Offset -= 10;
        // Needs the row counts to be final before drawing. With 2 legend rows and 1 equation row,
        // row 0 stands 19 line units above the page bottom and row 2 stands 11.
        Y = H - ((std::int64_t(C.Counts.LegendRows) + C.Counts.EquationRows - Row) * 4 + 7) *
                    L.LineUnit;
    } else {
        Y = Row * 40 * H / 1000 + LegendTop;
    }
    return {ClampToInt(L.PlotLeft + Offset), ClampToInt(Y)};
}

void DrawLegendEntry(const ChartContext& C, int N, int LegendTop, const Series& W) {
    const CanvasPoint At = LegendEntryAt(C, N, LegendTop);
    const int M = C.Layout.MarkerSize;
    // The same form choice as for the plotted points, so the key matches the markers in the plot.
    DrawMarker(C.Surface, At.X - 4 * M, At.Y, W.SeriesNumber, M,
               C.Style.ShieldMarker ? MarkerForm::Monochrome : MarkerForm::Standard);
    C.Surface.DrawTextAt(At.X, At.Y, W.Look.Title, TextAlign::Left);
}

CanvasPoint EquationRowAt(const ChartContext& C, int N, int LegendTop) {
    // The rows after the legend's last, at the place of a first legend entry.
    if (const auto& R = C.Layout.Figure) return FigureLegendAt(C.Layout, *R, R->LegendRows + N, 0);
    // The factor 3 must equal the column count in LegendEntryAt, which keeps the row in column 0:
    // 2 legend rows and N = 1 give entry 9, hence row 3.
    return LegendEntryAt(C, 3 * (C.Counts.LegendRows + N), LegendTop);
}

void DrawEquationRow(const ChartContext& C, int N, int LegendTop, const Series& W) {
    const CanvasPoint At = EquationRowAt(C, N, LegendTop);
    const std::string Line = C.Profile.Equations == EquationValues::WithErrors
                                 ? LegendEquationLineWithErrors(W.FitObj, C.Profile.FitErrors)
                                 : LegendEquationLine(W.FitObj);
    C.Surface.DrawTextAt(At.X, At.Y, Line, TextAlign::Left);
}

void DrawBandKeyRow(const ChartContext& C, int N, int LegendTop, PredictionBand Prediction) {
    // N is the number of equation rows already written, so after two equations in rows 0 and 1 the
    // key takes row 2.
    const CanvasPoint At = EquationRowAt(C, N, LegendTop);
    C.Surface.DrawTextAt(At.X, At.Y, BandKeyText(Prediction), TextAlign::Left);
}

} // namespace tessel
