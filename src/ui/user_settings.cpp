/*
 * Builds the path of tessel.ini and opens it as a QSettings; an empty TESSEL_SETTINGS_DIR counts
 * as unset.
 */
#include "ui/user_settings.h"

#include <QDir>
#include <QStandardPaths>

namespace tessel::ui {

QString UserSettingsPath() {
    const QString Override = qEnvironmentVariable("TESSEL_SETTINGS_DIR");
    const QString Folder =
        Override.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  QStringLiteral("/tessel")
            : Override;
    return QDir(Folder).filePath(QStringLiteral("tessel.ini"));
}

QSettings UserSettings() {
    // A QSettings cannot be copied; returning the temporary builds it directly in the caller's
    // place.
    return QSettings(UserSettingsPath(), QSettings::IniFormat);
}

} // namespace tessel::ui
