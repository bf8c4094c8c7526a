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
    } catch (const std::bad_alloc&) {
        CurrentPrompts().StandardError(OutOfMemoryMessage());
        ForgetMemoryNeed();
        return false;
    }
}

QString OutOfMemoryMessage() {
    if (const std::optional<MemoryNote> Note = LastMemoryNeed())
        return FromFileSystemName(NotEnoughMemoryMessage(Note->FileName, Note->Need));
    return QStringLiteral("Not enough memory to finish the command.");
}

} // namespace tessel::ui
