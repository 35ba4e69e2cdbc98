#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

#include "commands.h"
#include "effect_call.h"
#include "interrupts.h"
#include "tools/imaging/picture_size.h"
#include "tools/imaging/sample_pictures.h"

namespace vfxhost {
namespace {

using Clock = std::chrono::steady_clock;
using pebblize::Picture;

// Output, Va and Vb of one frame. Frames larger than the cache rotate through
// enough sets that every call reads from memory.
struct FrameSet { Picture out, va, vb; };

std::vector<FrameSet> frameSets(const Size& size) {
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
            return std::vector<FrameSet>(static_cast<size_t>(count), FrameSet{Picture(size.width, size.height), va, vb});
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
    std::vector<FrameSet> sets = frameSets(options.size);
    const Region whole{0, 0, options.size.width, options.size.height};

    std::vector<Case> cases;
    cases.push_back({"copy (memcpy of each row)", [](FrameSet& f) {
                         for (int32_t y = 0; y < f.out.height; ++y) {
                             std::memcpy(f.out.pixel(0, y), f.va.pixel(0, y), static_cast<size_t>(f.out.width) * 3);
                         }
                     }, {}});
    auto addRender = [&](const std::string& name, float progress, int32_t fieldMode) {
        cases.push_back({name, [&plugin, &whole, progress, fieldMode](FrameSet& f) {
                             applyEffect(plugin, f.out, f.va, f.vb, progress, whole, fieldMode);
                         }, {}});
    };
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

    out << "vfxhost bench: " << plugin.path() << ", " << options.size.width << "x" << options.size.height << ", "
        << sets.size() << (sets.size() == 1 ? " buffer set (in cache)" : " buffer sets (from memory)") << ", "
        << rounds << " rounds of " << calls << " calls\n";
    char line[128];
    std::snprintf(line, sizeof line, "%-28s %10s %10s %8s\n", "case", "ms/frame", "frames/s", "x copy");
    out << line;
    const double copy = median(cases.front().seconds);
    for (const Case& c : cases) {
        const double seconds = median(c.seconds);
        std::snprintf(line, sizeof line, "%-28s %10.3f %10.1f %8.2f\n", c.name.c_str(), seconds * 1e3, 1 / seconds,
                      seconds / copy);
        out << line;
    }
}

}  // namespace vfxhost
