#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "bench/slice_pool.h"
#include "bench/streamed_select.h"
#include "render/region_render.h"
#include "commands.h"
#include "effect_call.h"
#include "interrupts.h"
#include "tools/imaging/picture_size.h"
#include "tools/imaging/sample_pictures.h"

namespace vfxhost {
namespace {

using Clock = std::chrono::steady_clock;
using pebblize::Picture;

// Output, Va and Vb of one frame, each starting offset bytes past a 64-byte line, as
// the rows of a region that begins at some pixel other than a row's first do.
class FrameSet {
public:
    FrameSet(const Picture& va, const Picture& vb, int32_t offset) : width_(va.width), height_(va.height) {
        const Picture* sources[3] = {&va, &va, &vb};  // the output starts as Va
        for (int i = 0; i < 3; ++i) {
            storage_[i].resize(va.bytes.size() + kLine + offset);
            const auto address = reinterpret_cast<uintptr_t>(storage_[i].data());
            at_[i] = storage_[i].data() + (kLine - address % kLine) % kLine + offset;
            std::memcpy(at_[i], sources[i]->bytes.data(), va.bytes.size());
        }
    }
    FrameBuffers buffers() { return {at_[0], at_[1], at_[2], width_, height_}; }
    size_t rowBytes() const { return static_cast<size_t>(width_) * 3; }
    int32_t stride() const { return pebblize::rowStride(width_); }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

private:
    static constexpr uintptr_t kLine = 64;
    int32_t width_, height_;
    std::vector<uint8_t> storage_[3];  // moved, never copied: at_ points into them
    uint8_t* at_[3];
};

// Frames larger than the cache rotate through enough sets that every call reads
// from memory.
std::vector<FrameSet> frameSets(const Size& size, int32_t offset) {
    pebblize::checkPictureSize("--size", size.width, size.height);
    const int64_t bytes = 3 * pebblize::pictureBytes(size.width, size.height);
    const int64_t outOfCache = int64_t{256} << 20;
    const int64_t count = int64_t{size.width} * size.height <= 640 * 480 ? 1 : (outOfCache + bytes - 1) / bytes;
    return pebblize::allocating(
        "--size " + std::to_string(size.width) + "x" + std::to_string(size.height),
        std::to_string(count) + " set" + (count == 1 ? "" : "s") + " of output, Va and Vb (" +
            pebblize::bytesText(static_cast<double>(count * bytes)) + ")",
        [&] {
            const Picture va = pebblize::sampleColourBars(size.width, size.height);
            const Picture vb = pebblize::sampleGradientShapes(size.width, size.height);
            std::vector<FrameSet> sets;
            sets.reserve(static_cast<size_t>(count));
            for (int64_t i = 0; i < count; ++i) sets.emplace_back(va, vb, offset);
            return sets;
        });
}

// A case and the limit it is measured against: the whole frame's, or that of the
// same slices on the same threads.
struct Case {
    std::string name;
    std::function<void(FrameSet&)> call;
    size_t limit;  // index of its limit among the cases
    // For a frame in slices: the limit over the same slices, run just before each of
    // the case's frames, so that every frame has a neighbour of its own to be
    // measured against; on many threads of a shared machine nothing else is fair.
    std::function<void(FrameSet&)> pairedLimit;
    std::vector<double> seconds;      // per frame, one sample a round
    std::vector<double> overLimits;   // with a paired limit: each frame's time over its limit's
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median over the rounds of a case's time over a baseline's in the same round: on
// a shared machine a sample's neighbours in time are the fairest baseline.
double medianRatio(const Case& c, const Case& baseline) {
    std::vector<double> ratios;
    for (size_t round = 0; round < c.seconds.size(); ++round) ratios.push_back(c.seconds[round] / baseline.seconds[round]);
    return median(ratios);
}

// Runs perSlice(first row, rows) on every thread of the pool, one slice of the frame each.
void inSlices(pebblize::bench::SlicePool& pool, int32_t height, const std::function<void(int32_t, int32_t)>& perSlice) {
    pool.run([&](int index) {
        const pebblize::RowRange rows = pebblize::sliceRows(height, index, pool.threads());
        perSlice(rows.first, rows.count);
    });
}

}  // namespace

void runBench(const std::vector<std::string>& words, std::ostream& out) {
    const BenchOptions options = parseBenchOptions(words);
    const PluginLibrary plugin(options.plugin);
    std::vector<FrameSet> sets = frameSets(options.size, options.offset);
    const Region whole{0, 0, options.size.width, options.size.height};

    std::vector<Case> cases;
    cases.push_back({"copy (memcpy of each row)", [](FrameSet& f) {
                         const FrameBuffers buffers = f.buffers();
                         for (int32_t y = 0; y < f.height(); ++y) {
                             const size_t at = static_cast<size_t>(y) * f.stride();
                             std::memcpy(buffers.out + at, buffers.va + at, f.rowBytes());
                         }
                     }, 1, {}, {}, {}});
    auto limitOver = [](FrameSet& f, int32_t first, int32_t rows) {
        const FrameBuffers buffers = f.buffers();
        const size_t at = static_cast<size_t>(first) * f.stride();
        pebblize::bench::streamedSelect(buffers.out + at, buffers.va + at, buffers.vb + at, f.stride(), f.rowBytes(), rows,
                                        3);
    };
    cases.push_back({"limit (streamed select)", [limitOver](FrameSet& f) { limitOver(f, 0, f.height()); }, 1, {}, {}, {}});
    auto addRender = [&](const std::string& name, float progress, int32_t fieldMode) {
        cases.push_back({name, [&plugin, &whole, progress, fieldMode](FrameSet& f) {
                             applyEffect(plugin, f.buffers(), progress, whole, fieldMode);
                         }, 1, {}, {}, {}});
    };
    addRender("progress 0 (Va whole)", 0.0f, 0);
    addRender("progress 1 (Vb whole)", 1.0f, 0);
    for (int32_t fieldMode : {0, 1, 3}) {
        for (int level : {1, 5, 8}) {
            addRender("level " + std::to_string(level) + ", field mode " + std::to_string(fieldMode),
                      (static_cast<float>(level) + 0.5f) / 10.0f, fieldMode);
        }
    }
    // The frame in slices of rows, one call a slice, all at once on as many threads,
    // as hosts that split frames call the module; each against the limit over the
    // same slices on the same threads.
    std::vector<int> sliceCounts{2, 4, 8};
    if (pebblize::bench::machineThreads() > 8) sliceCounts.push_back(pebblize::bench::machineThreads());
    std::vector<std::unique_ptr<pebblize::bench::SlicePool>> pools;
    for (int count : sliceCounts) {
        pebblize::bench::SlicePool& pool = *pools.emplace_back(std::make_unique<pebblize::bench::SlicePool>(count));
        const std::string slices = std::to_string(count) + " slices";
        const size_t limit = cases.size();
        cases.push_back({"limit, " + slices, [&pool, limitOver](FrameSet& f) {
                             inSlices(pool, f.height(), [&](int32_t first, int32_t rows) { limitOver(f, first, rows); });
                         }, limit, {}, {}, {}});
        for (int level : {1, 5, 8}) {
            const float progress = (static_cast<float>(level) + 0.5f) / 10.0f;
            cases.push_back({"level " + std::to_string(level) + ", " + slices, [&pool, &plugin, progress](FrameSet& f) {
                                 inSlices(pool, f.height(), [&](int32_t first, int32_t rows) {
                                     applyEffect(plugin, f.buffers(), progress, Region{0, first, f.width(), rows}, 0);
                                 });
                             }, limit, cases[limit].call, {}, {}});
        }
    }

    // Rounds of every case in turn, each sample a few milliseconds of calls, until
    // the time is up: the median of a case's samples is its figure.
    size_t next = 0;
    auto timed = [&](const std::function<void(FrameSet&)>& call) {
        const Clock::time_point start = Clock::now();
        call(sets[next++ % sets.size()]);
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    auto timeCalls = [&](Case& c, int calls) {
        double seconds = 0;
        if (c.pairedLimit) {
            for (int i = 0; i < calls; ++i) {
                // Each goes first in turn: the second may find memory still busy with
                // the first's stores.
                double limit = 0, frame = 0;
                if (i % 2 == 0) limit = timed(c.pairedLimit), frame = timed(c.call);
                else frame = timed(c.call), limit = timed(c.pairedLimit);
                c.overLimits.push_back(frame / limit);
                seconds += frame;
            }
        } else {
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < calls; ++i) c.call(sets[next++ % sets.size()]);
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
        for (auto& pool : pools) pool->park();
        return seconds / calls;
    };
    const double once = timeCalls(cases.front(), 3);
    const int calls = std::max(1, static_cast<int>(0.005 / std::max(once, 1e-9)));
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(options.seconds));
    int rounds = 0;
    do {
        stopIfInterrupted();
        for (Case& c : cases) c.seconds.push_back(timeCalls(c, calls));
        ++rounds;
    } while (Clock::now() < end || rounds < 3);

    out << "vfxhost bench: " << plugin.path() << ", " << options.size.width << "x" << options.size.height << ", buffers "
        << options.offset << " bytes past a 64-byte line, " << sets.size() << (sets.size() == 1 ? " buffer set (in cache)" : " buffer sets (from memory)") << ", "
        << rounds << " rounds of " << calls << " calls\n";
    char line[128];
    std::snprintf(line, sizeof line, "%-28s %10s %10s %8s %8s\n", "case", "ms/frame", "frames/s", "x copy", "x limit");
    out << line;
    for (const Case& c : cases) {
        const double seconds = median(c.seconds);
        std::snprintf(line, sizeof line, "%-28s %10.3f %10.1f %8.2f %8.2f\n", c.name.c_str(), seconds * 1e3, 1 / seconds,
                      medianRatio(c, cases[0]), c.pairedLimit ? median(c.overLimits) : medianRatio(c, cases[c.limit]));
        out << line;
    }
}

}  // namespace vfxhost
