#pragma once

#include <cstdint>

namespace tessel {

// What long work (reading or writing a file, a fit or Math on a large series,
// printing many pages) reports as it goes, and how it learns that the user
// asked it to stop.
class TProgress {
public:
    virtual ~TProgress() = default;
    // Done of Total units (bytes, points, pages) are done. False asks the
    // work to stop; it then throws TCancelled once it has left everything as
    // it was before it began.
    virtual bool Advance(std::uint64_t Done, std::uint64_t Total) = 0;
};

// Thrown by work whose TProgress asked it to stop.
struct TCancelled {};

} // namespace tessel
