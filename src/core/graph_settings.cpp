/*
 * Holds the chart's global settings and returns them to their defaults, either alone or with the
 * process-wide values.
 */
#include "graph_settings.h"

#include "config_file.h"

namespace tessel {

TGraphSettings GraphSettings;
std::int32_t MaxDataIndex = 10;
std::int32_t BarWidth = 1;
std::string GraphFileName = NoNameGraph;
Extended ConstantK = 0;

void ResetGraphSettings() {
    // Saved first, since the assignment below would set it back to true.
    const bool KeepLogFormatExp = GraphSettings.LogFormatExp;
    GraphSettings = TGraphSettings{};
    GraphSettings.LogFormatExp = KeepLogFormatExp;
}

void ResetProcessSettings() {
    GraphSettings = TGraphSettings{};
    MaxDataIndex = 10;
    BarWidth = 1;
    GraphFileName = NoNameGraph;
    ConstantK = 0;
    ForgetUnsavedPreferences();
}

} // namespace tessel
