#pragma once

#include <QSettings>
#include <QString>

namespace tessel::ui {

// The user's own settings of the program beyond its configuration file
// (window places, recent files, options added to the Preferences dialog):
// an INI file "tessel.ini" in the user's configuration folder, or in the
// folder named by TESSEL_SETTINGS_DIR when that is set (the tests use it).
QSettings UserSettings();

// The file UserSettings reads and writes.
QString UserSettingsPath();

} // namespace tessel::ui
