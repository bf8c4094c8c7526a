#pragma once

#include "render/chart_profile.h"

namespace tessel::ui {

// The preference "Print fit statistics": Print Data adds the statistics of
// each fit after its R^2 line. Off until the user turns it on; kept in the
// user's settings (UserSettings), not in the configuration file.
bool PrintFitStatistics();
void SetPrintFitStatistics(bool On);

// With the statistics on, the chart's equation lines (Graph > Show
// Equations) give each coefficient with its standard error, on screen, on
// paper and in exported pictures.
EquationValues ChartEquationValues();

// The preference "Errors are absolute": the standard errors and bands of a
// fit weighted by Y errors take those errors as they are (unscaled, sqrt of
// the diagonal of (J^T W J)^-1) instead of scaling them by the square root
// of the reduced chi^2. Off until the user turns it on; kept in the user's
// settings.
bool FitErrorsAbsolute();
void SetFitErrorsAbsolute(bool On);
ErrorScaling FitErrorScaling();

// Profile with the user's choices for fits in force (the equation values and
// the weighted fits' errors), as every surface the chart is drawn on takes them.
ChartProfile WithFitChoices(ChartProfile Profile);

} // namespace tessel::ui
