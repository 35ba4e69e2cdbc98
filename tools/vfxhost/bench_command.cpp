#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

#include "bench/streamed_select.h"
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

struct Case {
    std::string name;
    std::function<void(FrameSet&)> call;
    std::vector<double> seconds;  // per frame, one sample a round
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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
                     }, {}});
    auto addRender = [&](const std::string& name, float progress, int32_t fieldMode) {
        cases.push_back({name, [&plugin, &whole, progress, fieldMode](FrameSet& f) {
                             applyEffect(plugin, f.buffers(), progress, whole, fieldMode);
                         }, {}});
    };
    cases.push_back({"limit (streamed select)", [](FrameSet& f) {
                         const FrameBuffers buffers = f.buffers();
                         pebblize::bench::streamedSelect(buffers.out, buffers.va, buffers.vb, f.stride(), f.rowBytes(),
                                                         f.height(), 3);
                     }, {}});
    addRender("progress 0 (Va whole)", 0.0f, 0);
    addRender("progress 1 (Vb whole)", 1.0f, 0);
    for (int32_t fieldMode : {0, 1, 3}) {
        for (int level : {1, 5, 8}) {
            addRender("level " + std::to_string(level) + ", field mode " + std::to_string(fieldMode),
                      (static_cast<float>(level) + 0.5f) / 10.0f, fieldMode);
        }
    }

    // Rounds of every case in turn, each sample a few milliseconds of calls, until
    // the time is up: the median of a case's samples is its figure.
    size_t next = 0;
    auto timeCalls = [&](Case& c, int calls) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < calls; ++i) c.call(sets[next++ % sets.size()]);
        return std::chrono::duration<double>(Clock::now() - start).count() / calls;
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
    const double copy = median(cases[0].seconds), limit = median(cases[1].seconds);
    for (const Case& c : cases) {
        const double seconds = median(c.seconds);
        std::snprintf(line, sizeof line, "%-28s %10.3f %10.1f %8.2f %8.2f\n", c.name.c_str(), seconds * 1e3, 1 / seconds,
                      seconds / copy, seconds / limit);
        out << line;
    }
}

}  // namespace vfxhost
