/*
 * Renders a set of differing jobs one by one, then all at once with a thread for each, and expects
 * the same bytes. Each render has buffers of its own, so the threads share only the loaded module
 * and the job list, which they just read.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "module_render.h"

using pebblize::bitsOf;

// Hosts render several frames at once; each call must be exactly what it is alone.
TEST(Threads, ConcurrentFramesEqualTheSameCallsOneAfterAnother) {
    LoadedModule module;
    ASSERT_TRUE(module.usable());
    struct Job { uint32_t progressBits; int32_t fieldMode; Region region; };
    std::vector<Job> jobs;
    for (int i = 0; i < 16; ++i) {
        jobs.push_back({bitsOf(0.05f + 0.06f * static_cast<float>(i)), i % 4, Region{i % 3, i % 2, 150 + 7 * i, 90}});
    }
    auto render = [&](const Job& job) {
        TestBuffers buffers(200, 100);
        renderThroughModule(module, buffers, job.progressBits, job.region, job.fieldMode);
        return buffers.out;
    };

    std::vector<std::vector<uint8_t>> alone;
    for (const Job& job : jobs) alone.push_back(render(job));

    // Sized before the threads start, so each writes its own element and nothing moves.
    std::vector<std::vector<uint8_t>> together(jobs.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < jobs.size(); ++i) {
        threads.emplace_back([&, i] {
            // Each repeat replaces the one before; the last is compared.
            for (int repeat = 0; repeat < 20; ++repeat) together[i] = render(jobs[i]);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (size_t i = 0; i < jobs.size(); ++i) EXPECT_EQ(together[i], alone[i]) << "job " << i;
}
