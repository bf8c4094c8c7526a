// Sums by blocks: the same bits whatever the threads, the plain loop for one
// block, and a failure on any thread raised on the caller.
#include "core/extended.h"
#include "core/parallel.h"
#include "test_support.h"

#include <new>
#include <vector>

namespace tessel {
namespace {

// Values whose sum depends on the order of the additions: each block of
// eight loses or keeps the ones beside the large values differently.
std::vector<Extended> OrderSensitive(std::size_t Count) {
    std::vector<Extended> V(Count);
    for (std::size_t I = 0; I < Count; ++I)
        V[I] = I % 3 == 0   ? 1e20L * Extended(I % 7 + 1)
               : I % 3 == 1 ? 1.0L + Extended(I) / 3
                            : -1e20L * Extended(I % 5 + 1);
    return V;
}

Extended BlockSum(const std::vector<Extended>& V, std::size_t Block) {
    return SumOfBlocks(
        V.size(),
        [&](std::size_t First, std::size_t Last) {
            Extended Part = 0;
            for (std::size_t I = First; I < Last; ++I)
                Part += V[I];
            return Part;
        },
        [](Extended& Sum, Extended Part) { Sum += Part; }, Block);
}

TEST(SumOfBlocks, SameBitsWhateverTheThreads) {
    constexpr std::size_t Block = 8;
    for (const std::size_t Count :
         {std::size_t(0), std::size_t(1), Block - 1, Block, Block + 1, 29 * Block + 5}) {
        const std::vector<Extended> V = OrderSensitive(Count);
        // Each block added up in point order, the blocks in block order.
        Extended Expected = 0;
        for (std::size_t First = 0; First < Count || First == 0; First += Block) {
            Extended Part = 0;
            for (std::size_t I = First; I < std::min(Count, First + Block); ++I)
                Part += V[I];
            Expected = First == 0 ? Part : Expected + Part;
            if (Count == 0) break;
        }
        for (const unsigned Threads : {1u, 2u, 3u, 8u}) {
            const TWorkThreadsLimit Limit(Threads);
            EXPECT_EQ(test::Bits(BlockSum(V, Block)), test::Bits(Expected))
                << Count << " values on " << Threads << " threads";
        }
        if (Count <= Block) {
            // One block is the plain loop.
            Extended Plain = 0;
            for (const Extended Value : V)
                Plain += Value;
            EXPECT_EQ(test::Bits(BlockSum(V, Block)), test::Bits(Plain)) << Count;
        }
    }
    // The order matters for these values: the blocks are no accident.
    const std::vector<Extended> V = OrderSensitive(29 * Block + 5);
    EXPECT_NE(test::Bits(BlockSum(V, Block)), test::Bits(BlockSum(V, V.size())));
}

TEST(SumOfBlocks, CombinesInBlockOrderAndRaisesFailures) {
    const TWorkThreadsLimit Limit(8);
    const std::vector<std::size_t> Firsts = SumOfBlocks(
        std::size_t(100), [](std::size_t First, std::size_t) { return std::vector{First}; },
        [](std::vector<std::size_t>& All, const std::vector<std::size_t>& Part) {
            All.insert(All.end(), Part.begin(), Part.end());
        },
        10);
    EXPECT_EQ(Firsts, (std::vector<std::size_t>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
    for (const std::size_t Failing : {std::size_t(0), std::size_t(50), std::size_t(90)})
        EXPECT_THROW(SumOfBlocks(
                         std::size_t(100),
                         [&](std::size_t First, std::size_t) {
                             if (First == Failing) throw std::bad_alloc();
                             return 1;
                         },
                         [](int& Sum, int Part) { Sum += Part; }, 10),
                     std::bad_alloc)
            << Failing;
}

// Flags of many small blocks worked out on many threads at once: each
// block's flag is its own, none lost to another thread's.
TEST(SumOfBlocks, FlagsOfManyBlocks) {
    const TWorkThreadsLimit Limit(8);
    for (int Round = 0; Round < 20; ++Round) {
        const bool All = SumOfBlocks(
            std::size_t(4096), [](std::size_t, std::size_t) { return true; },
            [](bool& Sum, bool Part) { Sum = Sum && Part; }, 1);
        ASSERT_TRUE(All) << Round;
    }
}

TEST(WorkThreadsLimit, NestsAndEnds) {
    const unsigned Cores = WorkThreads();
    {
        const TWorkThreadsLimit Outer(2);
        EXPECT_EQ(WorkThreads(), std::min(Cores, 2u));
        {
            const TWorkThreadsLimit Inner(5);
            EXPECT_EQ(WorkThreads(), std::min(Cores, 2u));
        }
        const TWorkThreadsLimit One(0);
        EXPECT_EQ(WorkThreads(), 1u);
    }
    EXPECT_EQ(WorkThreads(), Cores);
}

} // namespace
} // namespace tessel
