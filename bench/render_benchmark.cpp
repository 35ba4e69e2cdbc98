// Render speed beside a plain row-by-row copy of the same region, the work no
// transition can avoid, for the module's 3-byte pixels (bgr24) and the frei0r
// plug-in's 4-byte ones (rgba32). Every case reports bytes per second and x_copy, its
// time over the copy's at the same pixel size and frame size. Large frames rotate
// through enough buffers that each call reads from memory, not from cache; regions
// from 2 MiB of output up (1280x720 and larger) stream their stores past the cache.
// --buffer_offset=N starts every buffer N bytes past a 64-byte line, as the rows of a
// region that begins at some pixel other than a row's first do.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "render/geometry.h"
#include "render/region_render.h"

namespace {

struct Size { int32_t width, height; const char* name; };
const Size kSizes[] = {{640, 480, "640x480"},     {960, 540, "960x540"},     {1280, 720, "1280x720"},
                       {1920, 1080, "1920x1080"}, {3840, 2160, "3840x2160"}};
constexpr size_t kLine = 64;
size_t bufferOffset = 0;

// Sets of output, Va and Vb for one frame size: 24-bit rows padded as the module's
// are, or packed 32-bit rows as frei0r hosts give them.
class Frames {
public:
    Frames(const Size& size, size_t pixelBytes)
        : size_(size), pixelBytes_(pixelBytes),
          stride_(pixelBytes == 3 ? pebblize::rowStride(size.width) : size.width * 4) {
        const size_t bytes = static_cast<size_t>(stride_) * size.height;
        const size_t outOfCache = 256u << 20;  // well beyond any last-level cache here
        const size_t sets = size.width * size.height <= 640 * 480 ? 1 : (outOfCache + 3 * bytes - 1) / (3 * bytes);
        for (size_t i = 0; i < 3 * sets; ++i) {
            buffers_.emplace_back(bytes + 2 * kLine, static_cast<uint8_t>(i * 37));
            const auto address = reinterpret_cast<uintptr_t>(buffers_.back().data());
            starts_.push_back(buffers_.back().data() + (kLine - address % kLine) % kLine + bufferOffset);
        }
    }
    size_t sets() const { return buffers_.size() / 3; }
    pebblize::RegionBuffers region(size_t set) {
        return {starts_[3 * set], starts_[3 * set + 1], starts_[3 * set + 2], stride_, size_.width, size_.height};
    }
    size_t rowBytes() const { return size_t(size_.width) * pixelBytes_; }
    int64_t regionBytes() const { return int64_t(rowBytes()) * size_.height; }

private:
    Size size_;
    size_t pixelBytes_;
    int32_t stride_;
    std::vector<std::vector<uint8_t>> buffers_;
    std::vector<uint8_t*> starts_;
};

Frames& framesOf(const Size& size, size_t pixelBytes) {
    static std::map<std::pair<std::string, size_t>, Frames> all;
    const std::pair<std::string, size_t> key{size.name, pixelBytes};
    auto found = all.find(key);
    if (found == all.end()) found = all.emplace(key, Frames(size, pixelBytes)).first;
    return found->second;
}

template <size_t PixelBytes>
void copyBaseline(benchmark::State& state, Size size) {
    Frames& frames = framesOf(size, PixelBytes);
    size_t set = 0;
    for (auto _ : state) {
        const pebblize::RegionBuffers region = frames.region(set);
        for (int32_t row = 0; row < region.height; ++row) {
            const int64_t at = int64_t{row} * region.rowStride;
            std::memcpy(region.out + at, region.va + at, frames.rowBytes());
        }
        benchmark::ClobberMemory();
        set = (set + 1) % frames.sets();
    }
    state.SetBytesProcessed(state.iterations() * frames.regionBytes());
}

template <size_t PixelBytes>
void render(benchmark::State& state, Size size, float progress, int32_t fieldMode) {
    Frames& frames = framesOf(size, PixelBytes);
    size_t set = 0;
    for (auto _ : state) {
        pebblize::renderRegion<pebblize::WholePixels<PixelBytes>>(frames.region(set), progress, fieldMode);
        benchmark::ClobberMemory();
        set = (set + 1) % frames.sets();
    }
    state.SetBytesProcessed(state.iterations() * frames.regionBytes());
}

// Adds x_copy: each run's time over the copy baseline of its pixel and frame size,
// the part of the name after the case ("bgr24/1920x1080").
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> withRatio = runs;
        for (Run& run : withRatio) {
            const std::string name = run.benchmark_name();
            const std::string size = name.substr(name.find('/') + 1);
            const double time = run.GetAdjustedRealTime();
            if (name.rfind("copy/", 0) == 0) baseline_[size] = time;
            if (baseline_.count(size)) run.counters["x_copy"] = benchmark::Counter(time / baseline_[size]);
        }
        ConsoleReporter::ReportRuns(withRatio);
    }

private:
    std::map<std::string, double> baseline_;
};

template <size_t PixelBytes>
void registerPixelSize(const char* pixels, std::initializer_list<int32_t> fieldModes) {
    for (const Size& size : kSizes) {
        const std::string at = std::string("/") + pixels + "/" + size.name;
        benchmark::RegisterBenchmark(("copy" + at).c_str(), copyBaseline<PixelBytes>, size);
        benchmark::RegisterBenchmark(("whole_va" + at).c_str(), render<PixelBytes>, size, 0.0f, 0);
        benchmark::RegisterBenchmark(("whole_vb" + at).c_str(), render<PixelBytes>, size, 1.0f, 0);
        for (int32_t fieldMode : fieldModes) {
            for (int level : {1, 5, 8}) {
                const std::string name = "level" + std::to_string(level) + "_mode" + std::to_string(fieldMode) + at;
                benchmark::RegisterBenchmark(name.c_str(), render<PixelBytes>, size, (level + 0.5f) / 10.0f, fieldMode);
            }
        }
    }
}

// frei0r hosts ask only for whole frames.
void registerAll() {
    registerPixelSize<3>("bgr24", {0, 1, 3});
    registerPixelSize<4>("rgba32", {0});
}

}  // namespace

int main(int argc, char** argv) {
    // Our one flag, taken out before Google Benchmark reads the rest.
    const std::string flag = "--buffer_offset=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]).rfind(flag, 0) == 0) {
            bufferOffset = std::strtoul(argv[i] + flag.size(), nullptr, 10) % kLine;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    registerAll();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
