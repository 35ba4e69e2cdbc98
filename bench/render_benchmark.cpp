// Render speed beside the work no transition can avoid, for the module's 3-byte
// pixels (bgr24), the 4-byte ones of frei0r and MLT (rgba32), MLT's packed 4:2:2
// (yuyv422, 2 bytes a pixel) and OpenFX's 16-bit and float RGBA (rgba64, rgba128f). Every case reports bytes per second, x_copy, its time
// over a plain row-by-row copy of the same region, and x_limit, its time over the
// limit: a streamed two-picture select of the same bytes through a 3-pixel mask (the
// part of the name after the case, "bgr24/1920x1080", pairs them). Large frames
// rotate through enough buffers that each call reads from memory, not from cache;
// regions from 2 MiB of output up (1280x720 and larger) stream their stores past the
// cache. At 1920x1080 and 3840x2160, bgr24, rgba32 and yuyv422 also run in cells of
// 2, 5, 16 and 64 pixels (cellN_levelL). --buffer_offset=N starts every buffer N bytes
// past a 64-byte line, as the rows of a region that begins at some pixel other than a
// row's first do. At HD and 4K the same frames also run in slices of rows on several
// threads at once, as hosts render them ("/slices:N").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/slice_pool.h"
#include "bench/streamed_select.h"
#include "render/geometry.h"
#include "render/region_render.h"

namespace {

struct Size { int32_t width, height; const char* name; };
const Size kSizes[] = {{640, 480, "640x480"},     {960, 540, "960x540"},     {1280, 720, "1280x720"},
                       {1920, 1080, "1920x1080"}, {3840, 2160, "3840x2160"}};
constexpr size_t kLine = 64;
size_t bufferOffset = 0;

// Sets of output, Va and Vb for one frame size: 24-bit rows padded as the module's
// are, or packed rows as frei0r and MLT give them.
class Frames {
public:
    Frames(const Size& size, size_t pixelBytes)
        : size_(size), pixelBytes_(pixelBytes),
          stride_(pixelBytes == 3 ? pebblize::rowStride(size.width) : size.width * static_cast<int32_t>(pixelBytes)) {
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

template <typename Layout>
void limitBaseline(benchmark::State& state, Size size) {
    constexpr size_t kPixelBytes = Layout::rowBytes(1);
    Frames& frames = framesOf(size, kPixelBytes);
    size_t set = 0;
    for (auto _ : state) {
        const pebblize::RegionBuffers region = frames.region(set);
        pebblize::bench::streamedSelect(region.out, region.va, region.vb, region.rowStride, frames.rowBytes(), region.height,
                                        kPixelBytes);
        benchmark::ClobberMemory();
        set = (set + 1) % frames.sets();
    }
    state.SetBytesProcessed(state.iterations() * frames.regionBytes());
}

template <typename Layout>
void render(benchmark::State& state, Size size, float progress, int32_t fieldMode, int32_t cellSize) {
    Frames& frames = framesOf(size, Layout::rowBytes(1));
    size_t set = 0;
    for (auto _ : state) {
        pebblize::RegionBuffers region = frames.region(set);
        region.cellSize = cellSize;
        pebblize::renderRegion<Layout>(region, progress, fieldMode);
        benchmark::ClobberMemory();
        set = (set + 1) % frames.sets();
    }
    state.SetBytesProcessed(state.iterations() * frames.regionBytes());
}

// The same frame in slices of rows on a pool of threads, one slice a thread, as hosts
// render frames ("/slices:N" after the case's pixels and size), each slice anchored
// at its absolute first row, the stores chosen by the frame as every host chooses
// them. Every iteration renders a frame of the pattern, of the limit and of the copy
// over the same slices on the same pool, one after the other from different sets of
// buffers, and x_limit and x_copy are the medians of the iterations' own ratios: on a
// shared machine, with many threads, a frame's neighbours in time are the only fair
// baseline.
pebblize::bench::SlicePool& poolOf(int threads) {
    static std::map<int, std::unique_ptr<pebblize::bench::SlicePool>> pools;
    auto& pool = pools[threads];
    if (!pool) pool = std::make_unique<pebblize::bench::SlicePool>(threads);
    return *pool;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

template <typename Layout>
void sliced(benchmark::State& state, Size size, float progress, int threads) {
    constexpr size_t kPixelBytes = Layout::rowBytes(1);
    Frames& frames = framesOf(size, kPixelBytes);
    const pebblize::Stores stores = pebblize::storesFor(frames.regionBytes());
    pebblize::bench::SlicePool& pool = poolOf(threads);
    using Slice = pebblize::RegionBuffers;
    const std::function<void(const Slice&)> kinds[3] = {
        [&](const Slice& slice) { pebblize::renderRegion<Layout>(slice, progress, pebblize::FullFrame, stores); },
        [&](const Slice& slice) {
            pebblize::bench::streamedSelect(slice.out, slice.va, slice.vb, slice.rowStride, frames.rowBytes(),
                                            slice.height, kPixelBytes);
        },
        [&](const Slice& slice) {
            for (int32_t row = 0; row < slice.height; ++row) {
                const int64_t at = int64_t{row} * slice.rowStride;
                std::memcpy(slice.out + at, slice.va + at, frames.rowBytes());
            }
        },
    };
    // One frame of a kind from the next set of buffers, its seconds.
    size_t set = 0;
    auto frame = [&](const std::function<void(const Slice&)>& kind) {
        const Slice region = frames.region(set);
        set = (set + 1) % frames.sets();
        const auto start = std::chrono::steady_clock::now();
        pool.run([&](int index) { kind(pebblize::rowsOf(region, pebblize::sliceRows(region.height, index, threads))); });
        benchmark::ClobberMemory();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> overLimit, overCopy;
    bool patternFirst = true;
    for (auto _ : state) {
        // The pattern and the limit take turns to go first: whichever follows the
        // other may find the memory system still busy with the first's stores.
        double pattern = 0, limit = 0;
        if (patternFirst) pattern = frame(kinds[0]), limit = frame(kinds[1]);
        else limit = frame(kinds[1]), pattern = frame(kinds[0]);
        patternFirst = !patternFirst;
        const double copy = frame(kinds[2]);
        state.SetIterationTime(pattern);
        overLimit.push_back(pattern / limit);
        overCopy.push_back(pattern / copy);
    }
    pool.park();
    state.SetBytesProcessed(state.iterations() * frames.regionBytes());
    state.counters["x_limit"] = median(overLimit);
    state.counters["x_copy"] = median(overCopy);
}

// Adds x_copy and x_limit: each run's time over the copy's and over the limit's of
// its pixels and frame size, the part of the name after the case ("bgr24/1920x1080").
// A run is held until both are known (the limit runs first), so that every row of
// the table has both.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            for (auto& [prefix, counter, times] : baselines_) {
                if (name.rfind(prefix, 0) == 0) times[sizeOf(run)] = run.GetAdjustedRealTime();
            }
            held_.push_back(run);
        }
        std::vector<Run> ready;
        while (!held_.empty() && withRatios(held_.front())) {
            ready.push_back(held_.front());
            held_.erase(held_.begin());
        }
        if (!ready.empty()) ConsoleReporter::ReportRuns(ready);
    }
    // Runs whose baselines a filter left out, as they are.
    void Finalize() override {
        if (!held_.empty()) ConsoleReporter::ReportRuns(held_);
        held_.clear();
        ConsoleReporter::Finalize();
    }

private:
    struct Baseline {
        std::string prefix, counter;
        std::map<std::string, double> times;
    };

    static std::string sizeOf(const Run& run) {
        const std::string name = run.benchmark_name();
        return name.substr(name.find('/') + 1);
    }

    // Sets both ratios where both baselines are known; a case that measured its
    // own has them already.
    bool withRatios(Run& run) const {
        if (run.counters.count("x_copy")) return true;
        for (const auto& baseline : baselines_) {
            if (!baseline.times.count(sizeOf(run))) return false;
        }
        for (const auto& [prefix, counter, times] : baselines_) {
            run.counters[counter] = benchmark::Counter(run.GetAdjustedRealTime() / times.at(sizeOf(run)));
        }
        return true;
    }

    Baseline baselines_[2] = {{"copy/", "x_copy", {}}, {"limit/", "x_limit", {}}};
    std::vector<Run> held_;
};

template <typename Layout>
void registerLayout(const char* pixels, std::initializer_list<int32_t> fieldModes, bool withCells) {
    for (const Size& size : kSizes) {
        const std::string at = std::string("/") + pixels + "/" + size.name;
        benchmark::RegisterBenchmark(("limit" + at).c_str(), limitBaseline<Layout>, size);
        benchmark::RegisterBenchmark(("copy" + at).c_str(), copyBaseline<Layout::rowBytes(1)>, size);
        benchmark::RegisterBenchmark(("whole_va" + at).c_str(), render<Layout>, size, 0.0f, 0, 1);
        benchmark::RegisterBenchmark(("whole_vb" + at).c_str(), render<Layout>, size, 1.0f, 0, 1);
        for (int32_t fieldMode : fieldModes) {
            for (int level : {1, 5, 8}) {
                const std::string name = "level" + std::to_string(level) + "_mode" + std::to_string(fieldMode) + at;
                benchmark::RegisterBenchmark(name.c_str(), render<Layout>, size, (level + 0.5f) / 10.0f, fieldMode, 1);
            }
        }
        // Larger pebbles, where they matter: HD and 4K.
        if (size.width < 1920 || !withCells) continue;
        for (int32_t cell : {2, 5, 16, 64}) {
            for (int level : {1, 5, 8}) {
                const std::string name = "cell" + std::to_string(cell) + "_level" + std::to_string(level) + at;
                benchmark::RegisterBenchmark(name.c_str(), render<Layout>, size, (level + 0.5f) / 10.0f, 0, cell);
            }
        }
    }
}

// A preview's small region of a large frame, a sixth of its width and height, rendered
// alone again and again from the same buffers (in cache, as a paused preview's are):
// with the frame's stores, as hosts choose them, beside the same region with stores
// through the cache and beside its copy. Each iteration times a run of frames of each
// in turn, long enough that a kind's first frame, which finds the output where the
// other kind left it, does not count; x_cached, the median of the iterations' ratios,
// is what choosing the stores by the frame costs such a region.
template <typename Layout>
void preview(benchmark::State& state, Size size) {
    Frames& frames = framesOf(size, Layout::rowBytes(1));
    const pebblize::Stores stores = pebblize::storesFor(frames.regionBytes());
    pebblize::RegionBuffers region = frames.region(0);
    const int64_t at = int64_t{size.height / 2 - size.height / 12} * region.rowStride +
                       int64_t(Layout::rowBytes(size_t(size.width / 2 - size.width / 12)));
    region.out += at;
    region.va += at;
    region.vb += at;
    region.width = size.width / 6;
    region.height = size.height / 6;
    const size_t rowBytes = Layout::rowBytes(size_t(region.width));
    constexpr int kRun = 64;
    auto seconds = [](auto call) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRun; ++i) call();
        benchmark::ClobberMemory();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRun;
    };
    std::vector<double> overCached, overCopy;
    for (auto _ : state) {
        const double framed = seconds([&] { pebblize::renderRegion<Layout>(region, 0.55f, pebblize::FullFrame, stores); });
        const double cached =
            seconds([&] { pebblize::renderRegion<Layout>(region, 0.55f, pebblize::FullFrame, pebblize::Stores::Cached); });
        const double copy = seconds([&] {
            for (int32_t row = 0; row < region.height; ++row) {
                std::memcpy(region.out + int64_t{row} * region.rowStride, region.va + int64_t{row} * region.rowStride,
                            rowBytes);
            }
        });
        state.SetIterationTime(framed * kRun);
        overCached.push_back(framed / cached);
        overCopy.push_back(framed / copy);
    }
    state.SetBytesProcessed(state.iterations() * kRun * int64_t(rowBytes) * region.height);
    state.counters["x_cached"] = median(overCached);
    state.counters["x_copy"] = median(overCopy);
}

// HD and 4K frames in 1, 2, 4 and 8 slices and one a thread of the machine, and a
// preview's region of each.
template <typename Layout>
void registerSliced(const char* pixels) {
    std::vector<int> counts{1, 2, 4, 8};
    if (pebblize::bench::machineThreads() > 8) counts.push_back(pebblize::bench::machineThreads());
    for (const Size& size : kSizes) {
        if (size.width < 1920) continue;
        for (int threads : counts) {
            for (int level : {1, 5, 8}) {
                const std::string name = "level" + std::to_string(level) + "/" + pixels + "/" + size.name +
                                         "/slices:" + std::to_string(threads);
                benchmark::RegisterBenchmark(name.c_str(), sliced<Layout>, size, (level + 0.5f) / 10.0f, threads)
                    ->UseManualTime();
            }
        }
        const std::string name = std::string("preview/") + pixels + "/" + size.name;
        benchmark::RegisterBenchmark(name.c_str(), preview<Layout>, size)->UseManualTime();
    }
}

// frei0r hosts ask only for whole frames; MLT renders fields as regions of their own.
void registerAll() {
    registerLayout<pebblize::WholePixels<3>>("bgr24", {0, 1, 3}, true);
    registerLayout<pebblize::WholePixels<4>>("rgba32", {0}, true);
    registerLayout<pebblize::PackedYuv422>("yuyv422", {0}, true);
    // OpenFX hosts' RGBA of 16-bit and float channels.
    registerLayout<pebblize::WholePixels<8>>("rgba64", {0}, false);
    registerLayout<pebblize::WholePixels<16>>("rgba128f", {0}, false);
    registerSliced<pebblize::WholePixels<3>>("bgr24");
    registerSliced<pebblize::WholePixels<4>>("rgba32");
    registerSliced<pebblize::PackedYuv422>("yuyv422");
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
