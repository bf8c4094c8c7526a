#pragma once

namespace tessel::ui {

// The preference "Print fit statistics": Print Data adds the statistics of
// each fit after its R^2 line. Off until the user turns it on; kept in the
// user's settings (UserSettings), not in the configuration file.
bool PrintFitStatistics();
void SetPrintFitStatistics(bool On);

} // namespace tessel::ui
