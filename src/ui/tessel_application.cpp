/*
 * Passes events on to Qt and turns a std::bad_alloc escaping from a handler into an error message,
 * so the event loop goes on after the failed command.
 */
#include "ui/tessel_application.h"

#include "core/file_checks.h"
#include "ui/file_names.h"
#include "ui/prompts.h"

#include <new>
#include <optional>

namespace tessel::ui {

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::bad_alloc& Failure) {
        CurrentPrompts().StandardError(OutOfMemoryMessage(Failure));
        // Qt takes false as an event nobody handled.
        return false;
    }
}

QString OutOfMemoryMessage(const std::bad_alloc& Failure) {
    // The cast gives null for other kinds of bad_alloc, which get the plain sentence.
    if (const auto* Shortage = dynamic_cast<const TMemoryShortage*>(&Failure))
        return FromFileSystemName(NotEnoughMemoryMessage(Shortage->FileName, Shortage->Need));
    return QStringLiteral("Not enough memory to finish the command.");
}

} // namespace tessel::ui
