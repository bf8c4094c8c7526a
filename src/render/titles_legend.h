#pragma once

#include "canvas.h"
#include "fit_bands.h"

namespace tessel {

struct ChartContext;
class Series;

// The main, X and Y titles in the title font; leaves the canvas with the
// legend's font. Returns LegendTop, the y of the first legend row on screen.
int DrawTitles(const ChartContext& C);

// Where legend entry N (counted over the titled series only) puts its text,
// left-aligned; its marker stands 4 marker sizes to the left.
CanvasPoint LegendEntryAt(const ChartContext& C, int N, int LegendTop);

// Legend entry N of W in the current pen and font: its marker and its title.
void DrawLegendEntry(const ChartContext& C, int N, int LegendTop, const Series& W);

// Where equation line N (counted over the series whose equation is shown)
// puts its text, left-aligned: the rows after the legend's last.
CanvasPoint EquationRowAt(const ChartContext& C, int N, int LegendTop);

// Equation line N of W in the current pen and font: its equation with its
// coefficients and R^2 (LegendEquationLine), with their standard errors when
// the profile asks for them (LegendEquationLineWithErrors).
void DrawEquationRow(const ChartContext& C, int N, int LegendTop, const Series& W);

// The line after the equations, when a series whose equation is shown has
// its bands drawn: which band is which (BandKeyText), in the current font.
void DrawBandKeyRow(const ChartContext& C, int N, int LegendTop, PredictionBand Prediction);

} // namespace tessel
