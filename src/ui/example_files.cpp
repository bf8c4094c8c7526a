/*
 * Finds the folder of the example files and lists the readable ones in it, with an empty answer
 * when there is no folder.
 */
#include "ui/example_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tessel::ui {

QString ExamplesFolder() {
    const QString Named = qEnvironmentVariable("TESSEL_EXAMPLES");
    // A variable that is set but names no folder gives an empty answer; the installed folder is
    // not tried then.
    if (!Named.isEmpty()) return QFileInfo(Named).isDir() ? QDir(Named).absolutePath() : QString();
    const QDir Beside(QCoreApplication::applicationDirPath() +
                      QStringLiteral("/../share/doc/tessel/examples"));
    return Beside.exists() ? Beside.canonicalPath() : QString();
}

QStringList ExampleFiles(const QString& Folder) {
    if (Folder.isEmpty()) return {};
    const QDir Dir(Folder);
    QStringList Files;
    // One pass for each pattern keeps all charts ahead of the data files.
    for (const char* Pattern : {"*.gra", "*.prn"})
        for (const QFileInfo& File : Dir.entryInfoList({QString::fromLatin1(Pattern)},
                                                       QDir::Files | QDir::Readable, QDir::Name))
            Files.push_back(File.absoluteFilePath());
    return Files;
}

} // namespace tessel::ui
