#pragma once

#include <memory>
#include <new>
#include <utility>

namespace tessel {

// std::allocator, except that a vector grown without a value leaves its new
// elements of plain types unset instead of zeroing them. A column of a
// million rows is then touched first by the threads that fill it, not all
// at once by the one that makes it. resize(N, Value) and every other way of
// giving elements a value work as usual.
template <class T> class UninitialisedAllocator : public std::allocator<T> {
public:
    template <class U> struct rebind { using other = UninitialisedAllocator<U>; };

    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>& Other) noexcept // NOLINT
        : std::allocator<T>(Other) {}

    template <class U>
    void construct(U* Place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(Place)) U;
    }
    template <class U, class... Args> void construct(U* Place, Args&&... Values) {
        ::new (static_cast<void*>(Place)) U(std::forward<Args>(Values)...);
    }
};

template <class T, class U>
bool operator==(const UninitialisedAllocator<T>&, const UninitialisedAllocator<U>&) noexcept {
    return true;
}

} // namespace tessel
