#pragma once

#include <QApplication>
#include <QString>

namespace tessel::ui {

// The program's application object. A command that runs out of memory part
// way (a file that took more than its estimate, a fit of millions of points)
// ends with a message instead of taking the program and the user's other
// windows with it.
class TApplication : public QApplication {
public:
    TApplication(int& Argc, char** Argv);

    bool notify(QObject* Receiver, QEvent* Event) override;
};

// The message for a command that ran out of memory: the readers' estimate of
// the file last opened when there is one, "Not enough memory to open FILE:
// it needs about N MB.", else a plain "Not enough memory".
QString OutOfMemoryMessage();

} // namespace tessel::ui
