#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Shared parts of the fuzz targets. Each target is one LLVMFuzzerTestOneInput;
// with TESSEL_FUZZ it links libFuzzer, otherwise replay_main.cpp runs it over
// files, so the same checks guard the seed corpus and every regression input.

namespace tessel {
class TDocument;
}

namespace tessel::fuzz {

// The chart the current input works on.
TDocument& Doc();

// The state of a program just started: a new chart (graph settings,
// preferences, graph file name, series numbers, no series) and a silent beep.
void ResetProgramState();

// Reports a broken invariant of the target and aborts, so that libFuzzer keeps
// the input and the replay fails.
[[noreturn]] void CheckFailed(const char* Condition, const char* File, int Line);

// A file of this process for readers that take a path; removed at exit.
const std::string& ScratchFile();

// Replaces the scratch file's contents with Bytes; aborts when it cannot.
void WriteScratch(std::string_view Bytes);

// Bytes held through operator new (the whole program's C++ allocations) now,
// and the most held since the last ResetPeakHeldBytes. A reader's own
// allocations are PeakHeldBytes() - HeldBytes() taken just before it ran.
std::size_t HeldBytes();
std::size_t PeakHeldBytes();
void ResetPeakHeldBytes();

inline std::string_view AsText(const std::uint8_t* Data, std::size_t Size) {
    return {reinterpret_cast<const char*>(Data), Size};
}

} // namespace tessel::fuzz

#define TESSEL_FUZZ_CHECK(Condition)                                                               \
    ((Condition) ? void(0) : ::tessel::fuzz::CheckFailed(#Condition, __FILE__, __LINE__))
