#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tessel::batch {

// tessel-batch convert IN.prn|IN.gra OUT.gra: opens IN as the Open command
// does (by its extension) with default chart settings and saves the chart to
// OUT as Save Graph does.
int ConvertCommand(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err);

} // namespace tessel::batch
