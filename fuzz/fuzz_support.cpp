/*
 * Gives the fuzz targets a fresh chart per input, a scratch file on disk and a running count of
 * heap bytes. The replaced operators new and delete at the end pass through Allocate and Release,
 * which keep the count and its peak. A target resets the peak, runs a reader and compares the peak
 * with the bytes held before. A failed check, here or in a target, ends in CheckFailed.
 */
#include "fuzz_support.h"

#include "core/document.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <new>
#include <unistd.h>

namespace tessel::fuzz {

namespace {
std::unique_ptr<TDocument>& Current() {
    static std::unique_ptr<TDocument> Document = std::make_unique<TDocument>();
    return Document;
}
} // namespace

TDocument& Doc() {
    return *Current();
}

void ResetProgramState() {
    // The new chart is built before the old one is destroyed, so both count as held for a moment.
    // References obtained from Doc() earlier dangle afterwards.
    Current() = std::make_unique<TDocument>();
}

void CheckFailed(const char* Condition, const char* File, int Line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", File, Line, Condition);
    std::abort();
}

namespace {

// The scratch file's name, in TMPDIR (or /tmp) and named after the process.
struct Scratch {
    std::string Path;
    Scratch() {
        const char* Dir = std::getenv("TMPDIR");
        Path = std::string(Dir != nullptr && *Dir != '\0' ? Dir : "/tmp") + "/tessel-fuzz-" +
               std::to_string(::getpid()) + ".tmp";
    }
    ~Scratch() {
        // The error_code overload reports failure without throwing, as a destructor must not
        // throw; a file never written is no error.
        std::error_code Ignored;
        std::filesystem::remove(Path, Ignored);
    }
};

} // namespace

const std::string& ScratchFile() {
    static const Scratch File;
    return File.Path;
}

namespace {

// Both are constant-initialised, so they are ready for allocations made by static constructors.
std::size_t Held = 0;
std::size_t Peak = 0;

void* Allocate(std::size_t Size, std::size_t Alignment, bool Throw) {
    // malloc(0) may return null, which would pass for a failure below.
    if (Size == 0) Size = 1;
    // The plain operators pass 0 and so take malloc. aligned_alloc gets a multiple of the
    // alignment: 100 bytes at 64 become 128.
    void* P = Alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(Alignment, (Size + Alignment - 1) / Alignment * Alignment)
                  : std::malloc(Size);
    if (P == nullptr) {
        if (Throw) throw std::bad_alloc();
        return nullptr;
    }
    // The usable size can exceed the request; Release subtracts the same measure, so the count
    // balances.
    Held += malloc_usable_size(P);
    Peak = std::max(Peak, Held);
    return P;
}

void Release(void* P) noexcept {
    if (P == nullptr) return;
    // The size must be read before free ends the block's life.
    Held -= malloc_usable_size(P);
    std::free(P);
}

} // namespace

std::size_t HeldBytes() {
    return Held;
}

std::size_t PeakHeldBytes() {
    return Peak;
}

void ResetPeakHeldBytes() {
    Peak = Held;
}

void WriteScratch(std::string_view Bytes) {
    std::FILE* File = std::fopen(ScratchFile().c_str(), "wb");
    TESSEL_FUZZ_CHECK(File != nullptr);
    const bool Written =
        Bytes.empty() || std::fwrite(Bytes.data(), 1, Bytes.size(), File) == Bytes.size();
    // Closing comes first in the test, so the file is closed even after a short write, and fclose
    // reports errors in flushing buffered bytes.
    TESSEL_FUZZ_CHECK(std::fclose(File) == 0 && Written);
}

} // namespace tessel::fuzz

// Every allocation of the program goes through these, so that the targets can
// weigh what a reader allocates against the size of its input.
void* operator new(std::size_t Size) {
    return tessel::fuzz::Allocate(Size, 0, true);
}
void* operator new[](std::size_t Size) {
    return tessel::fuzz::Allocate(Size, 0, true);
}
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
    return tessel::fuzz::Allocate(Size, 0, false);
}
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept {
    return tessel::fuzz::Allocate(Size, 0, false);
}
void* operator new(std::size_t Size, std::align_val_t Alignment) {
    return tessel::fuzz::Allocate(Size, std::size_t(Alignment), true);
}
void* operator new[](std::size_t Size, std::align_val_t Alignment) {
    return tessel::fuzz::Allocate(Size, std::size_t(Alignment), true);
}
void* operator new(std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept {
    return tessel::fuzz::Allocate(Size, std::size_t(Alignment), false);
}
void* operator new[](std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept {
    return tessel::fuzz::Allocate(Size, std::size_t(Alignment), false);
}
void operator delete(void* P) noexcept {
    tessel::fuzz::Release(P);
}
void operator delete[](void* P) noexcept {
    tessel::fuzz::Release(P);
}
// The size is not needed, since Release asks the allocator.
void operator delete(void* P, std::size_t) noexcept {
    tessel::fuzz::Release(P);
}
void operator delete[](void* P, std::size_t) noexcept {
    tessel::fuzz::Release(P);
}
void operator delete(void* P, std::align_val_t) noexcept {
    tessel::fuzz::Release(P);
}
void operator delete[](void* P, std::align_val_t) noexcept {
    tessel::fuzz::Release(P);
}
void operator delete(void* P, std::size_t, std::align_val_t) noexcept {
    tessel::fuzz::Release(P);
}
void operator delete[](void* P, std::size_t, std::align_val_t) noexcept {
    tessel::fuzz::Release(P);
}
// Runs when a constructor throws inside a nothrow new expression.
void operator delete(void* P, const std::nothrow_t&) noexcept {
    tessel::fuzz::Release(P);
}
void operator delete[](void* P, const std::nothrow_t&) noexcept {
    tessel::fuzz::Release(P);
}
