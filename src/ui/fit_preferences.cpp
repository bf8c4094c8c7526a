/*
 * Keeps two yes-or-no fit preferences in the user settings and translates them into the enum
 * values a chart takes. Nothing is cached: each getter reads the settings anew, a missing key
 * counting as off, so a change holds from the next call.
 */
#include "ui/fit_preferences.h"

#include "ui/user_settings.h"

namespace tessel::ui {

namespace {
const QString Key = QStringLiteral("Print/FitStatistics");
const QString AbsoluteKey = QStringLiteral("Fit/ErrorsAbsolute");
} // namespace

bool PrintFitStatistics() {
    return UserSettings().value(Key, false).toBool();
}

EquationValues ChartEquationValues() {
    return PrintFitStatistics() ? EquationValues::WithErrors : EquationValues::Plain;
}

bool FitErrorsAbsolute() {
    return UserSettings().value(AbsoluteKey, false).toBool();
}

void SetFitErrorsAbsolute(bool On) {
    QSettings Settings = UserSettings();
    Settings.setValue(AbsoluteKey, On);
}

ErrorScaling FitErrorScaling() {
    return FitErrorsAbsolute() ? ErrorScaling::Absolute : ErrorScaling::Scaled;
}

// Works on its own copy, so callers must use the returned profile.
ChartProfile WithFitChoices(ChartProfile Profile) {
    Profile.Equations = ChartEquationValues();
    Profile.FitErrors = FitErrorScaling();
    return Profile;
}

void SetPrintFitStatistics(bool On) {
    QSettings Settings = UserSettings();
    Settings.setValue(Key, On);
}

} // namespace tessel::ui
