#include "ui/fit_preferences.h"

#include "ui/user_settings.h"

namespace tessel::ui {

namespace {
const QString Key = QStringLiteral("Print/FitStatistics");
} // namespace

bool PrintFitStatistics() {
    return UserSettings().value(Key, false).toBool();
}

EquationValues ChartEquationValues() {
    return PrintFitStatistics() ? EquationValues::WithErrors : EquationValues::Plain;
}

void SetPrintFitStatistics(bool On) {
    QSettings Settings = UserSettings();
    Settings.setValue(Key, On);
}

} // namespace tessel::ui
