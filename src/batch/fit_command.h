#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tessel::batch {

// Exit codes of tessel-batch.
inline constexpr int ExitOk = 0;
inline constexpr int ExitUsage = 2; // usage or file error
inline constexpr int ExitRefused = 3;

// tessel-batch fit [--type N] [--column K] [--at X]... FILE.prn
int FitCommand(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err);

} // namespace tessel::batch
