/*
 * Rewrites one status line in place whenever the whole percentage changes, and ends it when the
 * object is destroyed.
 */
#include "terminal_progress.h"

#include <iostream>
#include <unistd.h>

namespace tessel {

TerminalProgress::TerminalProgress(std::ostream& Err, bool Shown, std::string What,
                                   std::string Units)
    : Err_(Err), Shown_(Shown), What_(std::move(What)), Units_(std::move(Units)) {}

TerminalProgress::~TerminalProgress() {
    // The line ends once the work is over, done or not.
    if (Shown_ && LastPercent_ >= 0) Err_ << '\n' << std::flush;
}

bool TerminalProgress::Advance(std::uint64_t Done, std::uint64_t Total) {
    // Stored before the early return, since Finished() passes it back as both arguments.
    Total_ = Total;
    if (!Shown_ || Total == 0) return true;
    // Capped at Total and rounded down: 199 of 200 gives 99, 250 of 200 gives 100.
    const int Percent = int(std::min<std::uint64_t>(Done, Total) * 100 / Total);
    if (Percent == LastPercent_) return true;
    LastPercent_ = Percent;
    Err_ << '\r' << What_ << ": " << Percent << " % (" << Done << " of " << Total << ' ' << Units_
         << ')' << std::flush;
    return true;
}

bool TerminalProgress::ShownOn(const std::ostream& Err) {
    return &Err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
}

} // namespace tessel
