// Render speed beside a plain row-by-row copy of the same region, the work no
// transition can avoid. Every case reports bytes per second and x_copy, its time over
// the copy's at the same size. Large frames rotate through enough buffers that each
// call reads from memory, not from cache.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "render/geometry.h"
#include "render/transition.h"

namespace {

struct Size { int32_t width, height; const char* name; };
const Size kSizes[] = {{640, 480, "640x480"}, {1920, 1080, "1920x1080"}, {3840, 2160, "3840x2160"}};

// Sets of output, Va and Vb for one frame size.
class Frames {
public:
    explicit Frames(const Size& size) : size_(size), stride_(pebblize::rowStride(size.width)) {
        const size_t bytes = static_cast<size_t>(stride_) * size.height;
        const size_t outOfCache = 256u << 20;  // well beyond any last-level cache here
        const size_t sets = size.width * size.height <= 640 * 480 ? 1 : (outOfCache + 3 * bytes - 1) / (3 * bytes);
        for (size_t i = 0; i < 3 * sets; ++i) buffers_.emplace_back(bytes, static_cast<uint8_t>(i * 37));
    }
    size_t sets() const { return buffers_.size() / 3; }
    pebblize::TransitionFrame frame(size_t set, float progress) {
        return {buffers_[3 * set].data(), buffers_[3 * set + 1].data(), buffers_[3 * set + 2].data(),
                size_.width, progress, 0, 0, size_.width, size_.height};
    }
    int64_t regionBytes() const { return int64_t{size_.width} * 3 * size_.height; }

private:
    Size size_;
    int32_t stride_;
    std::vector<std::vector<uint8_t>> buffers_;
};

Frames& framesOf(const Size& size) {
    static std::map<std::string, Frames> all;
    auto found = all.find(size.name);
    if (found == all.end()) found = all.emplace(size.name, Frames(size)).first;
    return found->second;
}

void copyBaseline(benchmark::State& state, Size size) {
    Frames& frames = framesOf(size);
    size_t set = 0;
    for (auto _ : state) {
        pebblize::TransitionFrame f = frames.frame(set, 0.0f);
        const int32_t stride = pebblize::rowStride(f.biWidth);
        for (int32_t row = 0; row < f.height; ++row) {
            std::memcpy(f.outBits + int64_t{row} * stride, f.fromBits + int64_t{row} * stride, size_t(f.width) * 3);
        }
        benchmark::ClobberMemory();
        set = (set + 1) % frames.sets();
    }
    state.SetBytesProcessed(state.iterations() * frames.regionBytes());
}

void render(benchmark::State& state, Size size, float progress, int32_t fieldMode) {
    Frames& frames = framesOf(size);
    size_t set = 0;
    for (auto _ : state) {
        pebblize::renderTransition(frames.frame(set, progress), fieldMode);
        benchmark::ClobberMemory();
        set = (set + 1) % frames.sets();
    }
    state.SetBytesProcessed(state.iterations() * frames.regionBytes());
}

// Adds x_copy: each run's time over the copy baseline of its frame size.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> withRatio = runs;
        for (Run& run : withRatio) {
            const std::string name = run.benchmark_name();
            const std::string size = name.substr(name.rfind('/') + 1);
            const double time = run.GetAdjustedRealTime();
            if (name.rfind("copy/", 0) == 0) baseline_[size] = time;
            if (baseline_.count(size)) run.counters["x_copy"] = benchmark::Counter(time / baseline_[size]);
        }
        ConsoleReporter::ReportRuns(withRatio);
    }

private:
    std::map<std::string, double> baseline_;
};

void registerAll() {
    for (const Size& size : kSizes) {
        const std::string at = std::string("/") + size.name;
        benchmark::RegisterBenchmark(("copy" + at).c_str(), copyBaseline, size);
        benchmark::RegisterBenchmark(("whole_va" + at).c_str(), render, size, 0.0f, 0);
        benchmark::RegisterBenchmark(("whole_vb" + at).c_str(), render, size, 1.0f, 0);
        for (int32_t fieldMode : {0, 1, 3}) {
            for (int level : {1, 5, 8}) {
                const std::string name = "level" + std::to_string(level) + "_mode" + std::to_string(fieldMode) + at;
                benchmark::RegisterBenchmark(name.c_str(), render, size, (level + 0.5f) / 10.0f, fieldMode);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
