#pragma once

#include "extended.h"

#include <cstddef>
#include <span>
#include <vector>

namespace tessel {

// Count values Stride apart in memory, read only: one field of an array of
// records (the X of a series' points) or, with Stride 1, a plain array.
class StridedValues {
public:
    StridedValues() = default;
    StridedValues(const Extended* First, std::size_t Count, std::size_t Stride = 1)
        : First_(First), Count_(Count), Stride_(Stride) {}
    StridedValues(std::span<const Extended> Values) // NOLINT: a plain array is one
        : StridedValues(Values.data(), Values.size()) {}
    StridedValues(const std::vector<Extended>& Values) // NOLINT: a plain array is one
        : StridedValues(Values.data(), Values.size()) {}

    Extended operator[](std::size_t I) const { return First_[I * Stride_]; }
    std::size_t size() const { return Count_; }
    bool empty() const { return Count_ == 0; }

private:
    const Extended* First_ = nullptr;
    std::size_t Count_ = 0;
    std::size_t Stride_ = 1;
};

} // namespace tessel
