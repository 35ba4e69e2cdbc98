#include "slice_pool.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pebblize::bench {
namespace {

inline void pause() {
#if defined(__SSE2__)
    _mm_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

}  // namespace

SlicePool::SlicePool(int threads) : threads_(threads < 1 ? 1 : threads) {
    for (int index = 1; index < threads_; ++index) workers_.emplace_back([this, index] { work(index); });
}

SlicePool::~SlicePool() {
    stopping_ = true;
    start();
    for (std::thread& worker : workers_) worker.join();
}

void SlicePool::run(const std::function<void(int)>& slice) {
    slice_ = &slice;
    unfinished_.store(threads_ - 1);
    parked_.store(false);
    start();
    slice(0);
    while (unfinished_.load(std::memory_order_acquire) != 0) pause();
}

// A new frame for the workers, and a wake-up for those asleep: taking the lock between
// the count and the notice means none can have checked the count and not yet slept.
void SlicePool::start() {
    frame_.fetch_add(1, std::memory_order_release);
    { std::lock_guard<std::mutex> lock(sleeping_); }
    woken_.notify_all();
}

void SlicePool::work(int index) {
    uint64_t seen = 0;
    for (;;) {
        uint64_t frame;
        while ((frame = frame_.load(std::memory_order_acquire)) == seen) {
            if (parked_.load(std::memory_order_relaxed)) {
                std::unique_lock<std::mutex> lock(sleeping_);
                woken_.wait(lock, [&] { return (frame = frame_.load(std::memory_order_acquire)) != seen; });
                break;
            }
            pause();
        }
        seen = frame;
        if (stopping_) return;
        (*slice_)(index);
        unfinished_.fetch_sub(1, std::memory_order_release);
    }
}

int machineThreads() {
    const unsigned int threads = std::thread::hardware_concurrency();
    return threads == 0 ? 1 : static_cast<int>(threads);
}

}  // namespace pebblize::bench
