/*
 * Writes one series out as CSV. A dialog request with a proposed name goes to AskSaveFileName,
 * which settles the name and the overwrite question, and the bytes then go to SaveFileAtomically.
 * An empty result covers both a cancelled dialog and a failed write; only the failed write shows
 * an error.
 */
#include "ui/save_csv.h"

#include "core/csv_writer.h"
#include "core/data_file.h"
#include "core/safe_file.h"
#include "core/series.h"
#include "ui/file_names.h"
#include "ui/help_topics.h"
#include "ui/prompts.h"
#include "ui/save_prompt.h"

namespace tessel::ui {

std::optional<QString> SaveDataCsv(Series& S) {
    FileDialogRequest Request;
    Request.Filters = {{QStringLiteral("CSV File"), QStringLiteral("*.csv")}};
    Request.FilterIndex = 1;
    Request.FileName = FromFileSystemName(ProposedDataName(S.FileName)) + QStringLiteral(".csv");
    Request.DefaultExtension = QStringLiteral("csv");
    Request.HideReadOnly = true;
    Request.HelpContext = TopicSeries;
    // The series' own file is a data file, never this one: every existing
    // file is asked about.
    OverwriteRules Rules;
    Rules.Question = DataOverwriteQuestion;
    const std::optional<FileChoice> Chosen = AskSaveFileName(Request, Rules);
    if (!Chosen) return std::nullopt;
    std::string Error;
    // The series is turned into bytes only once a name is settled, so a cancelled dialog costs no
    // conversion.
    if (!SaveFileAtomically(ToFileSystemName(Chosen->FileName), SeriesCsvBytes(S), Error)) {
        CurrentPrompts().StandardError(FromFileSystemName(Error));
        return std::nullopt;
    }
    return Chosen->FileName;
}

} // namespace tessel::ui
