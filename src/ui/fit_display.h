#pragma once

namespace tessel {
class Series;
class TDocument;
} // namespace tessel

namespace tessel::ui {

// Type > Show Bands of a series: its fit is drawn with its 95 % confidence
// and prediction bands, or without; one undo step. The caller redraws.
void SetShowBands(Series& S, bool Show);

// Graph > Show Equations: each fitted series' equation under the legend, or
// none; one undo step. The caller redraws.
void SetShowEquations(TDocument& Doc, bool Show);

} // namespace tessel::ui
