#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace tessel {

// The threads large work is shared among: the processor's cores, at most 8.
inline unsigned WorkThreads() {
    return std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
}

// Task(First, Last) over [0, Count) cut into consecutive ranges of at least
// MinimumRange items, each range on its own thread. Each range must write
// only what belongs to its items, so the result does not depend on the
// threads; small counts run on the calling thread.
template <class Function>
void ForEachRange(std::size_t Count, std::size_t MinimumRange, const Function& Task) {
    const std::size_t Ranges =
        std::min<std::size_t>(WorkThreads(), Count / std::max<std::size_t>(MinimumRange, 1));
    if (Ranges <= 1) {
        Task(std::size_t(0), Count);
        return;
    }
    std::vector<std::thread> Pool;
    for (std::size_t K = 1; K < Ranges; ++K)
        Pool.emplace_back([&, K] { Task(Count * K / Ranges, Count * (K + 1) / Ranges); });
    Task(std::size_t(0), Count / Ranges);
    for (std::thread& T : Pool)
        T.join();
}

// Each of Tasks on its own thread when Parallel, else one after another.
template <class Function> void RunEach(std::vector<Function>& Tasks, bool Parallel) {
    if (!Parallel || Tasks.size() < 2) {
        for (Function& Task : Tasks)
            Task();
        return;
    }
    std::vector<std::thread> Pool;
    for (std::size_t K = 1; K < Tasks.size(); ++K)
        Pool.emplace_back([&Tasks, K] { Tasks[K](); });
    Tasks[0]();
    for (std::thread& T : Pool)
        T.join();
}

} // namespace tessel
