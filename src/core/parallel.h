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
    // A failure on a thread (no memory) is raised on the calling one.
    std::vector<std::exception_ptr> Failures(Ranges);
    std::vector<std::thread> Pool;
    for (std::size_t K = 1; K < Ranges; ++K)
        Pool.emplace_back([&, K] {
            try {
                Task(Count * K / Ranges, Count * (K + 1) / Ranges);
            } catch (...) {
                Failures[K] = std::current_exception();
            }
        });
    try {
        Task(std::size_t(0), Count / Ranges);
    } catch (...) {
        Failures[0] = std::current_exception();
    }
    for (std::thread& T : Pool)
        T.join();
    for (const std::exception_ptr& Failure : Failures)
        if (Failure) std::rethrow_exception(Failure);
}

// Each of Tasks on its own thread when Parallel, else one after another.
template <class Function> void RunEach(std::vector<Function>& Tasks, bool Parallel) {
    if (!Parallel || Tasks.size() < 2) {
        for (Function& Task : Tasks)
            Task();
        return;
    }
    std::vector<std::exception_ptr> Failures(Tasks.size());
    std::vector<std::thread> Pool;
    for (std::size_t K = 1; K < Tasks.size(); ++K)
        Pool.emplace_back([&Tasks, &Failures, K] {
            try {
                Tasks[K]();
            } catch (...) {
                Failures[K] = std::current_exception();
            }
        });
    try {
        Tasks[0]();
    } catch (...) {
        Failures[0] = std::current_exception();
    }
    for (std::thread& T : Pool)
        T.join();
    for (const std::exception_ptr& Failure : Failures)
        if (Failure) std::rethrow_exception(Failure);
}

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
    const auto Work = [&] {
        for (std::size_t I = Next++; I < Count; I = Next++) {
            try {
                Task(I);
            } catch (...) {
                Failures[I] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> Pool;
    for (unsigned T = 1; T < Threads; ++T)
        Pool.emplace_back(Work);
    Work();
    for (std::thread& T : Pool)
        T.join();
    for (const std::exception_ptr& Failure : Failures)
        if (Failure) std::rethrow_exception(Failure);
}

} // namespace tessel
