#pragma once

#include "core/data_file.h"
#include "core/graph_file.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace tessel::batch {

// The tool reads a regular file by name, as Open does. A pipe or a FIFO
// (a shell's "<(...)", a process writing into a named pipe) can be read only
// once, so it is read whole into memory first, up to the largest file of its
// kind; a longer one is incompatible. Other kinds of file are refused by the
// readers.

// Text holds a pipe's bytes when FileName is one, and is empty otherwise;
// false with the message when the pipe cannot be read whole. Limit is the
// largest file of the kind expected.
bool ReadPipeInput(const std::string& FileName, std::uint64_t Limit,
                   std::optional<std::string>& Text, std::string& Error);

// Open of a graph file into Doc (GraphFileName := FileName), from a pipe too.
GraphReadResult ReadGraphInput(TDocument& Doc, const std::string& FileName);

// The same as the batch commands open a chart: the message on Err when it
// fails, the series in number order after it. True when it was read.
bool OpenGraphInput(TDocument& Doc, const std::string& FileName, std::ostream& Err);
// The end of that open once Read is done: its message on Err when it failed
// or the file ended early, the series in number order. True when it was read.
bool FinishGraphOpen(TDocument& Doc, const GraphReadResult& Read, std::ostream& Err);

// Open of a data file into Doc, from a pipe too.
DataOpenResult OpenDataInput(TDocument& Doc, const std::string& FileName,
                             const DataPlanHandler& OnPlan);

} // namespace tessel::batch
