#include "ui/save_csv.h"

#include "core/csv_writer.h"
#include "core/data_file.h"
#include "core/safe_file.h"
#include "core/series.h"
#include "ui/file_names.h"
#include "ui/prompts.h"

#include <QFileInfo>

namespace tessel::ui {

namespace {
constexpr int SpreadHelpContext = 400;
}

void SaveDataCsv(Series& S) {
    FileDialogRequest Request;
    Request.Filters = {{QStringLiteral("CSV File"), QStringLiteral("*.csv")}};
    Request.FilterIndex = 1;
    Request.FileName = FromFileSystemName(ProposedDataName(S.FileName)) + QStringLiteral(".csv");
    Request.DefaultExtension = QStringLiteral("csv");
    Request.HideReadOnly = true;
    Request.HelpContext = SpreadHelpContext;
    for (;;) {
        const std::optional<FileChoice> Choice = CurrentPrompts().SaveFile(Request);
        if (!Choice) return;
        const QString Name = Choice->FileName;
        Request.FileName = Name;
        // The series' own file is a data file, never this one: every existing
        // file is asked about.
        const DataOverwriteCheck Check =
            CheckDataOverwrite(ToFileSystemName(Name), std::string(), QFileInfo::exists(Name));
        if (!Check.Write) {
            CurrentPrompts().Beep();
            if (CurrentPrompts().Message(FromFileSystemName(Check.Question), MessageIcon::Warning,
                                         YesNoButtons) != MessageButton::Yes)
                continue;
        }
        std::string Error;
        if (!SaveFileAtomically(ToFileSystemName(Name), SeriesCsvBytes(S), Error))
            CurrentPrompts().StandardError(FromFileSystemName(Error));
        return;
    }
}

} // namespace tessel::ui
