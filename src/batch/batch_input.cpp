/*
 * Opens graph and data files for the commands, whether they are named files or pipes.
 * ReadPipeInput decides the route: a FIFO is loaded into a string that the text readers then
 * parse, and anything else is left to the readers that open a file by name. Both routes end in the
 * same result types, so commands need not know which was taken.
 */
#include "batch_input.h"

#include "core/document.h"
#include "core/file_checks.h"
#include "core/file_names.h"
#include "core/graph_settings.h"

#include <ostream>

namespace tessel::batch {

namespace {

std::string IncompatibleMessage(const std::string& FileName) {
    return "The file " + FileName + " has an incompatible format.";
}

} // namespace

// There are three outcomes: true with Text set for a pipe that was read, true with Text empty for
// anything that is not a FIFO, and false with Error set. Callers must test the result first and
// Text second.
bool ReadPipeInput(const std::string& FileName, std::uint64_t Limit,
                   std::optional<std::string>& Text, std::string& Error) {
    Text.reset();
    if (KindOfFile(FileName) != FileKind::Fifo) return true;
    std::string Bytes;
    switch (LoadInputText(FileName, InputKinds::RegularOrPipe, Limit, Bytes, Error)) {
    case LoadOutcome::Loaded:
        Text = std::move(Bytes);
        return true;
    case LoadOutcome::TooLong:
        Error = IncompatibleMessage(FileName);
        return false;
    default:
        return false;
    }
}

GraphReadResult ReadGraphInput(TDocument& Doc, const std::string& FileName) {
    GraphReadResult Refused;
    // A file that cannot be read is named with the system's reason, as the
    // program's Open and the data-file readers name it; a FIFO is read whole.
    if (KindOfFile(FileName) != FileKind::Fifo) {
        Refused.Message = FileReadProblem(FileName);
        if (!Refused.Message.empty()) {
            Doc.GraphFileName = FileName;
            return Refused;
        }
    }
    std::optional<std::string> Pipe;
    if (!ReadPipeInput(FileName, MaxGraphFileBytes(), Pipe, Refused.Message)) {
        Doc.GraphFileName = FileName;
        return Refused;
    }
    if (!Pipe) return ReadGraphFile(Doc, FileName);
    Doc.GraphFileName = FileName;
    // The estimate is made from the bytes and lines already held, so a graph too large for the
    // limits is refused before any of it is parsed into Doc.
    const std::uint64_t Need = GraphOpenNeed(Pipe->size(), CountTextLines(*Pipe));
    Refused.Message = MemoryRefusal(FileName, Need, Doc.OpenMemoryLimits());
    if (!Refused.Message.empty()) return Refused;
    return ReadingWithNeed(FileName, Need, [&] { return ReadGraphText(Doc, *Pipe); });
}

bool OpenGraphInput(TDocument& Doc, const std::string& FileName, std::ostream& Err) {
    return FinishGraphOpen(Doc, ReadGraphInput(Doc, FileName), Err);
}

// A notice is printed even when the read succeeded, and the series are sorted even when it failed.
bool FinishGraphOpen(TDocument& Doc, const GraphReadResult& Read, std::ostream& Err) {
    if (!Read.Ok) Err << Read.Message << '\n';
    if (!Read.Notice.empty()) Err << Read.Notice << '\n';
    Doc.SortSeriesList();
    return Read.Ok;
}

DataOpenResult OpenDataInput(TDocument& Doc, const std::string& FileName,
                             const DataPlanHandler& OnPlan) {
    std::optional<std::string> Pipe;
    DataOpenResult Refused;
    if (!ReadPipeInput(FileName, MaxDataFileBytes(), Pipe, Refused.ScanError)) return Refused;
    if (!Pipe) return OpenDataFile(Doc, FileName, nullptr, OnPlan);
    return OpenDataText(Doc, *Pipe, FileName, nullptr, OnPlan);
}

} // namespace tessel::batch
