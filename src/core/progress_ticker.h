#pragma once

#include "progress.h"

#include <cstdint>

namespace tessel {

// Tells a TProgress how far long work has come about every Step units, and
// throws TCancelled when it asks the work to stop. Without a TProgress it
// does nothing.
class TProgressTicker {
public:
    TProgressTicker(TProgress* Progress, std::uint64_t Total, std::uint64_t Step)
        : Progress_(Progress), Total_(Total), Step_(Step), Next_(Progress ? 0 : UINT64_MAX) {}

    void At(std::uint64_t Done) {
        if (Done < Next_) return;
        Next_ = Done + Step_;
        if (!Progress_->Advance(Done, Total_)) throw TCancelled{};
    }

private:
    TProgress* Progress_;
    std::uint64_t Total_;
    std::uint64_t Step_;
    std::uint64_t Next_;
};

// Bytes between two reports of a file's reading or writing, and points
// between two reports of a computation.
inline constexpr std::uint64_t ProgressBytesStep = std::uint64_t(1) << 20;
inline constexpr std::uint64_t ProgressPointsStep = std::uint64_t(1) << 16;

} // namespace tessel
