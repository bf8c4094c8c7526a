/*
 * Keeps the latest lines of a run in a ring of fixed buffers and prints them to standard error
 * when the process crashes or hangs. The signal handler and the watchdog thread both go through
 * WriteCrashReport, which reads the buffers in place and uses plain write calls, without
 * allocating. Reported names the log a crash should print; whoever reports first clears it, so the
 * report appears once.
 */
#include "monkey_log.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace tessel::ui::test {

namespace {

std::atomic<const MonkeyLog*> Reported{nullptr};

void WriteText(const char* Text, std::size_t Size) {
    // A write may take only part of the text, so the rest is sent again. An error ends the output,
    // as nothing more can be done in a handler.
    while (Size > 0) {
        const ssize_t Written = ::write(STDERR_FILENO, Text, Size);
        if (Written <= 0) return;
        Text += Written;
        Size -= std::size_t(Written);
    }
}

void WriteText(const char* Text) {
    WriteText(Text, std::strlen(Text));
}

// Digits by hand: snprintf is not safe in a signal handler.
void WriteNumber(std::uint32_t Value) {
    char Digits[16];
    int N = 0;
    // Tests at the end so that 0 still gives one digit. 305 is collected as 5, 0, 3 and turned
    // round below; 32 bits need at most 10 digits.
    do {
        Digits[N++] = char('0' + Value % 10);
        Value /= 10;
    } while (Value != 0);
    char Text[16];
    for (int I = 0; I < N; ++I)
        Text[I] = Digits[N - 1 - I];
    WriteText(Text, std::size_t(N));
}

extern "C" void CrashHandler(int Signal) {
    // Taking the log out first means that a second crash while reporting finds null and goes
    // straight to dying.
    if (const MonkeyLog* Log = Reported.exchange(nullptr)) {
        WriteText("\n*** command monkey: signal ");
        WriteNumber(std::uint32_t(Signal));
        WriteCrashReport(*Log);
    }
    // With the default action back, raising the signal again ends the process with the original
    // signal as its cause.
    std::signal(Signal, SIG_DFL);
    std::raise(Signal);
}

} // namespace

void WriteCrashReport(const MonkeyLog& Log) {
    WriteText(", seed ");
    WriteNumber(Log.Seed_);
    WriteText(", last steps:\n");
    // With 50 lines added and 48 kept, First is 2: slots 2 to 47 are printed, then 0 and 1, oldest
    // first.
    const int First = Log.Count_ > MonkeyLog::Kept ? Log.Count_ - MonkeyLog::Kept : 0;
    for (int I = First; I < Log.Count_; ++I) {
        const auto& Line = Log.Lines_[std::size_t(I % MonkeyLog::Kept)];
        WriteText("  ");
        WriteText(Line.data(), strnlen(Line.data(), Line.size()));
        WriteText("\n");
    }
    for (const auto* Line : {&Log.Current_, &Log.Busy_}) {
        if ((*Line)[0] == '\0') continue;
        WriteText(Line == &Log.Current_ ? "  now: " : "  busy: ");
        WriteText(Line->data(), strnlen(Line->data(), Line->size()));
        WriteText("\n");
    }
}

void MonkeyLog::Start(std::uint32_t Seed) {
    Seed_ = Seed;
    // Old lines stay in the buffers but are no longer reached, since readers stop at Count_.
    Count_ = 0;
}

void MonkeyLog::SetCurrent(std::string_view Step) {
    // One byte is left for the terminator, so at most 239 characters are kept.
    const std::size_t Size = std::min(Step.size(), LineSize - 1);
    std::memcpy(Current_.data(), Step.data(), Size);
    Current_[Size] = '\0';
}

void MonkeyLog::SetBusy(std::string_view What) {
    const std::size_t Size = std::min(What.size(), LineSize - 1);
    std::memcpy(Busy_.data(), What.data(), Size);
    Busy_[Size] = '\0';
}

void MonkeyLog::Add(std::string_view Line) {
    Current_[0] = '\0';
    Busy_[0] = '\0';
    auto& Slot = Lines_[std::size_t(Count_ % Kept)];
    const std::size_t Size = std::min(Line.size(), LineSize - 1);
    std::memcpy(Slot.data(), Line.data(), Size);
    Slot[Size] = '\0';
    ++Count_;
    if (Trace) std::fprintf(stderr, "%s\n", Slot.data());
}

std::string MonkeyLog::Recent() const {
    std::string Text = "seed " + std::to_string(Seed_) + ", last steps:\n";
    const int First = Count_ > Kept ? Count_ - Kept : 0;
    for (int I = First; I < Count_; ++I) {
        Text += "  ";
        Text += Lines_[std::size_t(I % Kept)].data();
        Text += '\n';
    }
    if (Current_[0] != '\0') Text += std::string("  now: ") + Current_.data() + '\n';
    return Text;
}

// The handlers are installed on the first call only; later calls just change the log. It must
// outlive its registration, and null turns the report off.
void MonkeyLog::ReportCrashesOf(const MonkeyLog* Log) {
    static const bool Installed = [] {
        for (const int Signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
            std::signal(Signal, CrashHandler);
        return true;
    }();
    (void)Installed;
    Reported = Log;
}

MonkeyWatchdog::MonkeyWatchdog(const MonkeyLog& Log, int LimitSeconds) : Log_(Log) {
    Thread_ = std::thread([this, LimitSeconds] {
        using Clock = std::chrono::steady_clock;
        std::uint64_t Seen = Beats_;
        Clock::time_point Since = Clock::now();
        while (!Stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const std::uint64_t Now = Beats_;
            if (Now != Seen) {
                Seen = Now;
                // Each new beat restarts the time limit.
                Since = Clock::now();
            } else if (Clock::now() - Since > std::chrono::seconds(LimitSeconds)) {
                WriteText("\n*** command monkey: no step finished for ");
                WriteNumber(std::uint32_t(LimitSeconds));
                WriteText(" s (a hang)");
                WriteCrashReport(Log_);
                // Cleared because abort raises SIGABRT, whose handler would print the same report
                // again.
                Reported = nullptr;
                std::abort();
            }
        }
    });
}

MonkeyWatchdog::~MonkeyWatchdog() {
    // The thread sees this after its current sleep, so joining can take about a tenth of a second.
    Stop_ = true;
    Thread_.join();
}

} // namespace tessel::ui::test
