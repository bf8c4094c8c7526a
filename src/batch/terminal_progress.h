#pragma once

#include "core/progress.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace tessel {

// Long work of the batch tool tells how far it is on one line of stderr,
// written over as it goes, when stderr is a terminal (a person watching);
// into a file or a pipe it writes nothing. It never asks the work to stop.
class TerminalProgress final : public TProgress {
public:
    // What names the work ("print-data") and what its units are ("rows").
    TerminalProgress(std::ostream& Err, bool Shown, std::string What, std::string Units);
    ~TerminalProgress() override;
    bool Advance(std::uint64_t Done, std::uint64_t Total) override;
    // The work is done: the last report says all of it.
    void Finished() { Advance(Total_, Total_); }

    // Whether Err is the standard error of this process and that is a terminal.
    static bool ShownOn(const std::ostream& Err);

private:
    std::ostream& Err_;
    bool Shown_;
    std::string What_, Units_;
    int LastPercent_ = -1;
    std::uint64_t Total_ = 0;
};

} // namespace tessel
