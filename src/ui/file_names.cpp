/*
 * Derives the upper-case key by which a file name's extension is compared, makes names absolute
 * and works out where the configuration file is.
 */
#include "ui/file_names.h"

#include "core/config_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdlib>

namespace tessel::ui {

QString OpenExtensionKey(const QString& Name) {
    const qsizetype Slash = Name.lastIndexOf(QLatin1Char('/'));
    const qsizetype Dot = Name.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder: "data.d/run" has its dot at 4 and its slash
    // at 6, so it has no key.
    if (Dot < 0 || Dot < Slash) return {};
    QString Key = Name.mid(Dot, 4);
    // Only ASCII letters change case, so a name's other characters never
    // turn into a match.
    for (QChar& C : Key)
        if (C >= QLatin1Char('a') && C <= QLatin1Char('z')) C = QChar(C.unicode() - 'a' + 'A');
    return Key;
}

QString AbsoluteFileName(const QString& Name) {
    if (Name.isEmpty()) return Name;
    return QDir::cleanPath(QFileInfo(Name).absoluteFilePath());
}

std::string ProgramConfigPath() {
    return ConfigFileLocation(
        ToFileSystemName(QCoreApplication::applicationFilePath()), std::getenv(ConfigPathVariable),
        ToFileSystemName(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
}

} // namespace tessel::ui
