#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tessel {

namespace detail {
// The cap a TWorkThreadsLimit sets on the work the thread it lives on starts.
inline thread_local unsigned WorkThreadsCap = 0;
} // namespace detail

// The processor's cores, at most 8.
inline unsigned WorkCores() {
    return std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
}

// The threads large work is shared among: the processor's cores, at most 8,
// and no more than a TWorkThreadsLimit of the calling thread allows.
inline unsigned WorkThreads() {
    const unsigned Cap = detail::WorkThreadsCap;
    return Cap > 0 ? std::min(WorkCores(), Cap) : WorkCores();
}

// While it lives, the work the calling thread starts uses at most Most
// threads (at least one): for work that is to leave the other cores free,
// and to see that a result does not depend on the threads. Limits nest.
class TWorkThreadsLimit {
public:
    explicit TWorkThreadsLimit(unsigned Most) : Before_(detail::WorkThreadsCap) {
        Most = std::max(Most, 1u);
        detail::WorkThreadsCap = Before_ > 0 ? std::min(Before_, Most) : Most;
    }
    ~TWorkThreadsLimit() { detail::WorkThreadsCap = Before_; }
    TWorkThreadsLimit(const TWorkThreadsLimit&) = delete;
    TWorkThreadsLimit& operator=(const TWorkThreadsLimit&) = delete;

private:
    unsigned Before_;
};

// Threads kept for many rounds of work: Run(Count, Task) calls Task(K) for
// K in 0..Count-1 (at most Size()), K = 0 on the calling thread, and returns
// once all are done.
class WorkCrew {
public:
    explicit WorkCrew(unsigned Size) : Size_(std::max(Size, 1u)) {
        for (unsigned K = 1; K < Size_; ++K)
            Threads_.emplace_back([this, K] { Serve(K); });
    }
    ~WorkCrew() {
        {
            const std::lock_guard<std::mutex> Lock(Mutex_);
            Closing_ = true;
        }
        Wake_.notify_all();
        for (std::thread& T : Threads_)
            T.join();
    }
    WorkCrew(const WorkCrew&) = delete;
    WorkCrew& operator=(const WorkCrew&) = delete;

    unsigned Size() const { return Size_; }

    void Run(unsigned Count, const std::function<void(unsigned)>& Task) {
        Count = std::min(Count, Size_);
        {
            const std::lock_guard<std::mutex> Lock(Mutex_);
            Task_ = &Task;
            Count_ = Count;
            Pending_ = Count > 0 ? Count - 1 : 0;
            ++Round_;
        }
        Wake_.notify_all();
        std::exception_ptr Failure;
        try {
            if (Count > 0) Task(0);
        } catch (...) {
            Failure = std::current_exception();
        }
        std::unique_lock<std::mutex> Lock(Mutex_);
        Done_.wait(Lock, [this] { return Pending_ == 0; });
        Task_ = nullptr;
        // Task must not throw on the other threads; its own failure is raised
        // once they are done.
        if (Failure) std::rethrow_exception(Failure);
    }

private:
    void Serve(unsigned K) {
        std::uint64_t Seen = 0;
        for (;;) {
            std::unique_lock<std::mutex> Lock(Mutex_);
            Wake_.wait(Lock, [&] { return Closing_ || Round_ != Seen; });
            if (Closing_) return;
            Seen = Round_;
            if (K >= Count_) continue;
            const std::function<void(unsigned)>* Task = Task_;
            Lock.unlock();
            (*Task)(K);
            Lock.lock();
            if (--Pending_ == 0) Done_.notify_one();
        }
    }

    unsigned Size_;
    std::vector<std::thread> Threads_;
    std::mutex Mutex_;
    std::condition_variable Wake_, Done_;
    const std::function<void(unsigned)>* Task_ = nullptr;
    unsigned Count_ = 0, Pending_ = 0;
    std::uint64_t Round_ = 0;
    bool Closing_ = false;
};

namespace detail {

// The crew the program's work shares, made with the first work that wants
// threads and kept for the rest of the run (never taken down, so no work
// can outlive it), and whether some work has it now.
inline WorkCrew& SharedCrew() {
    static WorkCrew* const Crew = new WorkCrew(WorkCores());
    return *Crew;
}
inline std::atomic<bool> SharedCrewBusy{false};

} // namespace detail

// Task(K) for K in 0..Threads-1, each on its own thread, K = 0 on the
// calling one, and back once all are done. The threads are the shared
// crew's; work that finds it busy (another thread's work) starts threads of
// its own. What the tasks start runs on their own threads. A failure on a
// thread (no memory) is raised on the calling one.
template <class Function> void OnThreads(unsigned Threads, const Function& Task) {
    if (Threads <= 1) {
        Task(0u);
        return;
    }
    std::vector<std::exception_ptr> Failures(Threads);
    const std::function<void(unsigned)> Guarded = [&](unsigned K) {
        // Work a task starts in turn stays on the task's thread: each of
        // many tasks starting threads of its own would start them many times
        // over, past any limit of the caller.
        const TWorkThreadsLimit OneThread(1);
        try {
            Task(K);
        } catch (...) {
            Failures[K] = std::current_exception();
        }
    };
    bool Free = false;
    if (Threads <= WorkCores() && detail::SharedCrewBusy.compare_exchange_strong(Free, true)) {
        struct Release {
            ~Release() { detail::SharedCrewBusy = false; }
        } Releasing;
        detail::SharedCrew().Run(Threads, Guarded);
    } else {
        std::vector<std::thread> Pool;
        for (unsigned K = 1; K < Threads; ++K)
            Pool.emplace_back(Guarded, K);
        Guarded(0);
        for (std::thread& T : Pool)
            T.join();
    }
    for (const std::exception_ptr& Failure : Failures)
        if (Failure) std::rethrow_exception(Failure);
}

// Task(First, Last) over [0, Count) cut into consecutive ranges of at least
// MinimumRange items, each range on its own thread. Each range must write
// only what belongs to its items, so the result does not depend on the
// threads; small counts run on the calling thread. The ranges follow the
// thread count: a floating sum goes by SumOfBlocks instead.
template <class Function>
void ForEachRange(std::size_t Count, std::size_t MinimumRange, const Function& Task) {
    const std::size_t Ranges =
        std::min<std::size_t>(WorkThreads(), Count / std::max<std::size_t>(MinimumRange, 1));
    if (Ranges <= 1) {
        Task(std::size_t(0), Count);
        return;
    }
    OnThreads(unsigned(Ranges),
              [&](unsigned K) { Task(Count * K / Ranges, Count * (K + 1) / Ranges); });
}

// The size of the blocks that a sum over many points is cut into: fixed, so
// that the sum depends on the points alone, never on the threads.
inline constexpr std::size_t SumBlockSize = 65536;

// A sum over [0, Count) in blocks of Block items: Partial(First, Last) of
// each block [K Block, (K + 1) Block) (the last one shorter), on up to
// WorkThreads() threads, then Combine(Sum, BlockPartial) on the calling
// thread in block order, from the first block's partial on. The result
// depends only on Count, Block and the items, whatever thread worked out
// which block; with Count at most Block it is Partial(0, Count), the plain
// loop. Partial returns a default-constructible value; integer counts,
// flags and extremes combine exactly, floating sums as this order rounds.
template <class Function, class Combination>
auto SumOfBlocks(std::size_t Count, const Function& Partial, const Combination& Combine,
                 std::size_t Block = SumBlockSize) {
    Block = std::max<std::size_t>(Block, 1);
    const std::size_t Blocks = Count <= Block ? 1 : (Count + Block - 1) / Block;
    if (Blocks == 1) return Partial(std::size_t(0), Count);
    using Value = decltype(Partial(std::size_t(0), Count));
    // Each partial in a value of its own (a vector of bool would pack them
    // into words that several threads write).
    struct Slot {
        Value Part{};
    };
    std::vector<Slot> Partials(Blocks);
    std::atomic<std::size_t> Next{0};
    OnThreads(unsigned(std::min<std::size_t>(WorkThreads(), Blocks)), [&](unsigned) {
        // After a failure elsewhere the blocks left are not started.
        try {
            for (std::size_t K = Next++; K < Blocks; K = Next++)
                Partials[K].Part = Partial(K * Block, std::min(Count, (K + 1) * Block));
        } catch (...) {
            Next = Blocks;
            throw;
        }
    });
    Value Sum = std::move(Partials[0].Part);
    for (std::size_t K = 1; K < Blocks; ++K)
        Combine(Sum, Partials[K].Part);
    return Sum;
}

// Each of Tasks on its own thread when Parallel, else one after another.
template <class Function> void RunEach(std::vector<Function>& Tasks, bool Parallel) {
    if (!Parallel || Tasks.size() < 2) {
        for (Function& Task : Tasks)
            Task();
        return;
    }
    OnThreads(unsigned(Tasks.size()), [&](unsigned K) { Tasks[K](); });
}

// Task(I) for each item I in [0, Count), on up to Threads threads (the
// calling one among them), each taking the next item left: items of
// unequal size keep every thread busy. Each call must write only what
// belongs to its item. A failure on a thread (no memory) is raised on the
// calling one once all are done.
template <class Function>
void ForEachItem(std::size_t Count, unsigned Threads, const Function& Task) {
    Threads = unsigned(std::min<std::size_t>(Threads, Count));
    if (Threads <= 1) {
        for (std::size_t I = 0; I < Count; ++I)
            Task(I);
        return;
    }
    std::atomic<std::size_t> Next{0};
    std::vector<std::exception_ptr> Failures(Count);
    OnThreads(Threads, [&](unsigned) {
        for (std::size_t I = Next++; I < Count; I = Next++) {
            try {
                Task(I);
            } catch (...) {
                Failures[I] = std::current_exception();
            }
        }
    });
    for (const std::exception_ptr& Failure : Failures)
        if (Failure) std::rethrow_exception(Failure);
}

} // namespace tessel
