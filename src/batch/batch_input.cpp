#include "batch_input.h"

#include "core/file_checks.h"
#include "core/graph_settings.h"

namespace tessel::batch {

namespace {

std::string IncompatibleMessage(const std::string& FileName) {
    return "The file " + FileName + " has an incompatible format.";
}

} // namespace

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

GraphReadResult ReadGraphInput(const std::string& FileName, const SeriesFactory& Factory) {
    GraphReadResult Refused;
    std::optional<std::string> Pipe;
    if (!ReadPipeInput(FileName, MaxGraphFileBytes(), Pipe, Refused.Message)) {
        GraphFileName = FileName;
        return Refused;
    }
    if (!Pipe) return ReadGraphFile(FileName, Factory);
    GraphFileName = FileName;
    const std::uint64_t Need = GraphOpenNeed(Pipe->size(), CountTextLines(*Pipe));
    Refused.Message = MemoryRefusal(FileName, Need);
    if (!Refused.Message.empty()) return Refused;
    NoteMemoryNeed(FileName, Need);
    return ReadGraphText(*Pipe, Factory);
}

DataOpenResult OpenDataInput(const std::string& FileName, int OpenSeries,
                             const DataSeriesFactory& Create, const DataPlanHandler& OnPlan) {
    std::optional<std::string> Pipe;
    DataOpenResult Refused;
    if (!ReadPipeInput(FileName, MaxDataFileBytes(), Pipe, Refused.ScanError)) return Refused;
    if (!Pipe) return OpenDataFile(FileName, OpenSeries, Create, OnPlan);
    return OpenDataText(*Pipe, FileName, OpenSeries, Create, OnPlan);
}

} // namespace tessel::batch
