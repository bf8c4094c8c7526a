#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

namespace tessel::ui::test {

// The last steps of a monkey run, kept in fixed buffers so that a crash
// handler can still print them with the seed that reproduces the run.
class MonkeyLog {
public:
    static constexpr int Kept = 48;
    static constexpr std::size_t LineSize = 240;

    void Start(std::uint32_t Seed);
    std::uint32_t Seed() const { return Seed_; }

    // A line of the current step; longer lines are cut. With Trace set every
    // line is also printed at once.
    void Add(std::string_view Line);
    bool Trace = false;
    // The step under way, shown after the kept lines until its first line
    // is added; empty between steps.
    void SetCurrent(std::string_view Step);
    // What the event loop is busy with when a step's events never end.
    void SetBusy(std::string_view What);
    // The kept lines, oldest first, after the seed.
    std::string Recent() const;

    // While a run is under way a crash (segmentation fault, abort, bus or
    // floating-point error) prints the seed and the kept lines before the
    // process dies.
    static void ReportCrashesOf(const MonkeyLog* Log);

private:
    friend void WriteCrashReport(const MonkeyLog& Log);

    std::uint32_t Seed_ = 0;
    int Count_ = 0;
    std::array<std::array<char, LineSize>, Kept> Lines_{};
    std::array<char, LineSize> Current_{};
    std::array<char, LineSize> Busy_{};
};

// Aborts the process, with the log printed, when no step finishes for
// Limit seconds: a dialog left open or a command that never returns.
class MonkeyWatchdog {
public:
    MonkeyWatchdog(const MonkeyLog& Log, int LimitSeconds);
    ~MonkeyWatchdog();
    MonkeyWatchdog(const MonkeyWatchdog&) = delete;
    MonkeyWatchdog& operator=(const MonkeyWatchdog&) = delete;

    // A step has finished.
    void Beat() { ++Beats_; }

private:
    const MonkeyLog& Log_;
    std::atomic<std::uint64_t> Beats_{0};
    std::atomic<bool> Stop_{false};
    std::thread Thread_;
};

} // namespace tessel::ui::test
