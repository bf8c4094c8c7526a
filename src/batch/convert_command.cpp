/*
 * Converts a data file, a table or a graph file into a graph file. The input's extension picks the
 * reader, each reader fills the same TDocument, and the document is then written under the second
 * file name. A failure at any step prints its reason and returns before the output is written.
 */
#include "convert_command.h"

#include "batch_input.h"
#include "core/data_file.h"
#include "core/document.h"
#include "core/file_names.h"
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "core/series.h"
#include "fit_command.h"
#include "render/auto_axes.h"
#include "table_commands.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>

namespace tessel::batch {

namespace {

bool OpenData(const std::string& FileName, TDocument& Doc, std::ostream& Err) {
    const DataOpenResult Open = OpenDataInput(Doc, FileName, [&Err](const DataOpenPlan& Plan) {
        if (!Plan.Message.empty()) Err << Plan.Message << '\n';
    });
    if (!Open.ScanError.empty()) {
        Err << Open.ScanError << '\n';
        return false;
    }
    if (!Open.Read.Ok) {
        Err << Open.Read.Message << '\n';
        return false;
    }
    // The handler above has already printed a plan's message, so the text about the missing Y
    // column is added only when there was none.
    if (Open.Created.empty()) {
        // Open makes no series of it, so there is no chart to save.
        if (Open.Plan.Message.empty()) Err << "The file " << FileName << " has no Y column.\n";
        return false;
    }
    return true;
}

} // namespace

int ConvertCommand(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err) {
    int Exit = ExitOk;
    const std::optional<ParsedArgs> Parsed = ParseCommandArgs("convert", Args, Out, Err, Exit);
    if (!Parsed) return Exit;
    const std::string& In = Parsed->Files[0];
    const std::string& OutName = Parsed->Files[1];
    const std::string Ext = OpenExtension(In);
    const bool Table = IsTableFile(In);
    if (Ext != ".PRN" && Ext != ".GRA" && !Table) {
        Err << "tessel-batch convert: " << In << " is not a .prn, .gra, .csv or .tsv file\n";
        return ExitUsage;
    }
    // ParseCommandArgs accepts these options for any input, since it knows names and not file
    // kinds; they are turned down here before anything is opened.
    if (!Table && HasTableOptions(*Parsed))
        return UsageError("convert", "the table options are for .csv and .tsv files", Err);

    // A chart starts from the settings of a fresh program.
    TDocument Doc;
    if (Table) {
        if (const int Read = ReadTableChart("convert", In, *Parsed, Doc, Err); Read != ExitOk)
            return Read;
    } else if (!(Ext == ".PRN" ? OpenData(In, Doc, Err) : OpenGraphInput(Doc, In, Err))) {
        return ExitUsage;
    }

    // Has to come after the series are read and before the write, as it works from the series and
    // changes the settings that are saved.
    if (Parsed->Has("--auto-axes")) AutoAxes(Doc.SeriesList(), Doc.GraphSettings);
    const GraphWriteResult Written = WriteGraphFile(Doc, OutName);
    if (!Written.Ok) {
        Err << Written.Error << '\n';
        return ExitUsage;
    }
    return ExitOk;
}

} // namespace tessel::batch
