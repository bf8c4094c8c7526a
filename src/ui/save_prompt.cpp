/*
 * Runs the save dialog in a loop until the name is free, is accepted by OwnFile or is confirmed
 * with Yes; cancelling leaves with nothing. The two question functions supply wording that fits
 * the Question rule.
 */
#include "ui/save_prompt.h"

#include "core/data_file.h"
#include "ui/file_names.h"

#include <QFileInfo>
#include <string>

namespace tessel::ui {

std::optional<FileChoice> AskSaveFileName(FileDialogRequest& Request, const OverwriteRules& Rules) {
    for (;;) {
        const std::optional<FileChoice> Choice = CurrentPrompts().SaveFile(Request);
        if (!Choice) return std::nullopt;
        // The existence check, the question and the answer all use this one name, whether it comes
        // from NameOf or from the dialog.
        const QString Name = Rules.NameOf ? Rules.NameOf(*Choice) : Choice->FileName;
        Request.FileName = Name;
        if (Rules.Filter == ReshownFilter::LastChosen) Request.FilterIndex = Choice->FilterIndex;
        const FileChoice Chosen{Name, Choice->FilterIndex};
        if (!QFileInfo::exists(Name) || (Rules.OwnFile && Rules.OwnFile(Name))) return Chosen;
        CurrentPrompts().Beep();
        // Question must be set, as it is called here without a check.
        if (CurrentPrompts().Message(Rules.Question(Name), MessageIcon::Warning, YesNoButtons) ==
            MessageButton::Yes)
            return Chosen;
    }
}

QString OverwriteQuestion(const QString& Name) {
    return QStringLiteral("The File  ") + Name + QStringLiteral("  already exists overwrite it?");
}

QString DataOverwriteQuestion(const QString& Name) {
    // The data files' rule asks about every existing file but their own,
    // which the caller has ruled out already.
    return FromFileSystemName(
        CheckDataOverwrite(ToFileSystemName(Name), std::string(), true).Question);
}

} // namespace tessel::ui
