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

// One part of a longer piece of work: Done of Total of the part become the
// units Base to Base + Span of the whole, which is Whole units long.
class TProgressPart final : public TProgress {
public:
    TProgressPart(TProgress* Whole, std::uint64_t Base, std::uint64_t Span, std::uint64_t Total)
        : Whole_(Whole), Base_(Base), Span_(Span), Total_(Total) {}

    bool Advance(std::uint64_t Done, std::uint64_t Total) override {
        const double Share = Total == 0 ? 0.0 : double(Done) / double(Total);
        return Whole_->Advance(Base_ + std::uint64_t(Share * double(Span_)), Total_);
    }

    // This part, or null when there is no whole to report to.
    TProgress* Get() { return Whole_ ? this : nullptr; }

private:
    TProgress* Whole_;
    std::uint64_t Base_, Span_, Total_;
};

// Bytes between two reports of a file's reading or writing, and points
// between two reports of a computation.
inline constexpr std::uint64_t ProgressBytesStep = std::uint64_t(1) << 20;
inline constexpr std::uint64_t ProgressPointsStep = std::uint64_t(1) << 16;

} // namespace tessel
