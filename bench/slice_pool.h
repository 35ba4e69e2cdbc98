#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A frame rendered in slices, as hosts render it: N threads each take one slice of
// rows at once, the calling thread the first, and the call returns when all are done.
// Between the frames of a timed run the workers spin, so that starting a frame costs
// about what the best of hosts' own pools costs; parked between runs, they sleep, so
// that an idle pool takes no core from the next. Every case timed on one pool pays
// the same for it.
namespace pebblize::bench {

class SlicePool {
public:
    explicit SlicePool(int threads);
    ~SlicePool();
    SlicePool(const SlicePool&) = delete;
    SlicePool& operator=(const SlicePool&) = delete;

    int threads() const { return threads_; }
    // Runs slice(index) for every index from 0 to threads() - 1, each on its own thread.
    void run(const std::function<void(int index)>& slice);
    // Lets the workers sleep until the next run.
    void park() { parked_.store(true); }

private:
    void start();
    void work(int index);

    int threads_;
    std::vector<std::thread> workers_;
    const std::function<void(int)>* slice_ = nullptr;
    std::atomic<uint64_t> frame_{0};  // frames started
    std::mutex sleeping_;             // held to check frame_ before sleeping, and to start a frame
    std::condition_variable woken_;
    std::atomic<int> unfinished_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> parked_{false};
};

// Threads of this machine, as hosts count them.
int machineThreads();

}  // namespace pebblize::bench
