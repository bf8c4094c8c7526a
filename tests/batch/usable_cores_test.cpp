#include "batch_process.h"
#include "usable_cores.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <unistd.h>

namespace tessel::batch {
namespace {

// The affinity of the calling thread while it lives, then the one before.
class PinnedThread {
public:
    explicit PinnedThread(int Cpu) {
        CPU_ZERO(&Before_);
        Pinned_ = ::sched_getaffinity(0, sizeof Before_, &Before_) == 0;
        if (!Pinned_) return;
        cpu_set_t One;
        CPU_ZERO(&One);
        CPU_SET(Cpu, &One);
        Pinned_ = ::sched_setaffinity(0, sizeof One, &One) == 0;
    }
    ~PinnedThread() {
        if (Pinned_) ::sched_setaffinity(0, sizeof Before_, &Before_);
    }
    bool Pinned() const { return Pinned_; }

private:
    cpu_set_t Before_;
    bool Pinned_ = false;
};

int FirstUsableCpu() {
    cpu_set_t Set;
    CPU_ZERO(&Set);
    if (::sched_getaffinity(0, sizeof Set, &Set) != 0) return -1;
    for (int Cpu = 0; Cpu < CPU_SETSIZE; ++Cpu)
        if (CPU_ISSET(Cpu, &Set)) return Cpu;
    return -1;
}

TEST(UsableCoresTest, CountsTheCoresTheProcessMayRunOn) {
    cpu_set_t Set;
    CPU_ZERO(&Set);
    ASSERT_EQ(::sched_getaffinity(0, sizeof Set, &Set), 0);
    EXPECT_EQ(UsableCores(), unsigned(CPU_COUNT(&Set)));
    const PinnedThread One(FirstUsableCpu());
    ASSERT_TRUE(One.Pinned());
    EXPECT_EQ(UsableCores(), 1u);
}

// A chart of a small file is drawn on one thread, a large one on a thread
// for every 16 MB, up to the most given; what is no regular file keeps the
// most.
TEST(UsableCoresTest, AChartIsWorthAThreadForEverySixteenMegabytes) {
    const std::filesystem::path Dir =
        std::filesystem::temp_directory_path() / ("tessel-worth-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
    const std::string File = (Dir / "chart.gra").string();
    struct Case {
        std::uintmax_t Bytes;
        unsigned Most, Threads;
    };
    constexpr std::uintmax_t MB = std::uintmax_t(1) << 20;
    const Case Cases[] = {{0, 8, 1},         {10 * MB, 8, 1},  {16 * MB - 1, 8, 1},
                          {32 * MB, 8, 2},   {100 * MB, 8, 6}, {1000 * MB, 8, 8},
                          {1000 * MB, 3, 3}, {100 * MB, 0, 1}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Bytes) + " bytes, at most " + std::to_string(C.Most));
        { std::ofstream(File, std::ios::binary | std::ios::trunc); }
        std::filesystem::resize_file(File, C.Bytes);
        EXPECT_EQ(ThreadsWorthTheChart(File, C.Most), C.Threads);
    }
    EXPECT_EQ(ThreadsWorthTheChart(Dir.string(), 5), 5u); // no regular file
    EXPECT_EQ(ThreadsWorthTheChart((Dir / "missing.gra").string(), 4), 4u);
    std::filesystem::remove_all(Dir);
}

// On one core the tool shares its work among no threads, and prints what
// it prints on all of them.
TEST(UsableCoresTest, AFitOnOneCorePrintsWhatItPrintsOnAll) {
    const std::filesystem::path Dir =
        std::filesystem::temp_directory_path() / ("tessel-cores-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
    const std::string Data = (Dir / "wave.prn").string();
    {
        std::ofstream Out(Data, std::ios::binary);
        for (int I = 1; I <= 300000; ++I)
            Out << I * 0.001 << ' ' << (I % 977) * 0.37 - I * 0.0002 << "\r\n";
    }
    const std::vector<std::string> Args = {"fit", "--type", "4", "--stats", Data, "--at", "17"};
    const test::BatchRun All = test::RunBatchProcess(Args, Dir.string());
    test::BatchRun One;
    {
        const PinnedThread Pinned(FirstUsableCpu());
        ASSERT_TRUE(Pinned.Pinned());
        One = test::RunBatchProcess(Args, Dir.string());
    }
    std::filesystem::remove_all(Dir);
    ASSERT_EQ(All.Exit, 0) << All.Err;
    EXPECT_EQ(One.Exit, 0);
    EXPECT_EQ(One.Out, All.Out);
    EXPECT_EQ(One.Err, All.Err);
}

} // namespace
} // namespace tessel::batch
