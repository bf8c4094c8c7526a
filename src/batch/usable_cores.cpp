/*
 * Counts cores from the CPU affinity mask, and threads from a file's size.
 */
#include "usable_cores.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sched.h>
#include <system_error>

namespace tessel::batch {

unsigned UsableCores() {
    cpu_set_t Set;
    CPU_ZERO(&Set);
    if (::sched_getaffinity(0, sizeof Set, &Set) != 0) return 0;
    return unsigned(CPU_COUNT(&Set));
}

unsigned ThreadsWorthTheChart(const std::string& FileName, unsigned Most) {
    std::error_code Error;
    if (!std::filesystem::is_regular_file(FileName, Error)) return Most;
    const std::uintmax_t Bytes = std::filesystem::file_size(FileName, Error);
    if (Error) return Most;
    constexpr std::uintmax_t BytesAThread = std::uintmax_t(16) << 20;
    // A 40 MiB file gives 2 threads if Most allows; max keeps clamp's upper bound from falling
    // below its lower when Most is 0.
    return unsigned(std::clamp<std::uintmax_t>(Bytes / BytesAThread, 1, std::max(Most, 1u)));
}

} // namespace tessel::batch
