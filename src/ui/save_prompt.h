#pragma once

#include "ui/prompts.h"

#include <QString>
#include <functional>
#include <optional>

namespace tessel::ui {

// Whether the save dialog, shown again after the user declined to overwrite
// a file, offers the filter asked for or the one chosen last.
enum class ReshownFilter { AsRequested, LastChosen };

// How a save command treats a name that is taken.
struct OverwriteRules {
    // The window's own file, saved over without a question; none has one
    // when not given.
    std::function<bool(const QString& Name)> OwnFile;
    // Asked, after a beep, before any other existing file is overwritten.
    std::function<QString(const QString& Name)> Question;
    // The file a confirmed choice names; the dialog's name when not given.
    std::function<QString(const FileChoice& Choice)> NameOf;
    ReshownFilter Filter = ReshownFilter::AsRequested;
};

// The save dialog of Request until the user picks a name that may be
// written (free, the window's own, or one the user agreed to overwrite) or
// cancels. The dialog shown again proposes the name last chosen. Request
// ends as the dialog was last shown, its filter the last one chosen when
// Rules follow it. The answer is the name with the filter it was chosen
// with, none when the user cancelled.
std::optional<FileChoice> AskSaveFileName(FileDialogRequest& Request, const OverwriteRules& Rules);

// "The File  NAME  already exists overwrite it?"
QString OverwriteQuestion(const QString& Name);
// The question of the data files' rule, with the name as the file system
// spells it.
QString DataOverwriteQuestion(const QString& Name);

} // namespace tessel::ui
