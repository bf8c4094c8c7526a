#pragma once

#include "batch_args.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace tessel::batch {

// tessel-batch fit [--type N] [--column K] [--at X]... FILE.prn|FILE.gra: a
// graph file (by Open's extension rule) gives its K-th series in
// series-number order, any other file is read as a data file and gives its
// Y column K.
int FitCommand(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err);

} // namespace tessel::batch
