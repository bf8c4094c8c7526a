#pragma once

#include <QApplication>
#include <QString>
#include <new>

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

// The message for a command that ran out of memory (Failure): the reader's
// estimate of the file it was reading when there is one (TMemoryShortage),
// "Not enough memory to open FILE: it needs about N MB.", else a plain "Not
// enough memory".
QString OutOfMemoryMessage(const std::bad_alloc& Failure);

} // namespace tessel::ui
