#pragma once

#include <QString>
#include <QStringList>

namespace tessel::ui {

// The folder of the example charts and data files: the one TESSEL_EXAMPLES
// names when it is set; else share/doc/tessel/examples beside the program's
// folder, where the package installs them and a build links the source
// tree's; empty when there is none.
QString ExamplesFolder();

// The charts (.gra) of Folder, then its data files (.prn), each by name.
QStringList ExampleFiles(const QString& Folder = ExamplesFolder());

} // namespace tessel::ui
