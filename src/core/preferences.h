#pragma once

#include <cstdint>
#include <string>

namespace tessel {

inline constexpr std::int32_t DefaultMaxDataIndex = 10;
inline constexpr std::int32_t DefaultBarWidth = 1;

// The two preferences the configuration file keeps.
struct Preferences {
    std::int32_t MaxDataIndex = DefaultMaxDataIndex;
    std::int32_t BarWidth = DefaultBarWidth;
    friend bool operator==(const Preferences&, const Preferences&) = default;
};

// The file and the values of the last failed save, until a save succeeds.
struct UnsavedPreferences {
    std::string Path;
    Preferences Values;
};

} // namespace tessel
