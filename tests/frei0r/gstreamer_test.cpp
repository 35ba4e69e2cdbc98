// The frei0r plug-in in GStreamer: Debian's frei0r wrapper offers it as the element
// frei0r-mixer-pebblize. gst-launch-1.0 mixes two test sources at a fixed progress
// into raw frames, which are checked against the same sources rendered alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/progress.h"
#include "tests/support/child_process.h"
#include "tests/support/expected_pattern.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// Neither side is a multiple of 3, so the 3 x 3 tile is cut short at the right edge (47 = 15 * 3 +
// 2) and at the bottom (31 = 10 * 3 + 1).
constexpr int kWidth = 47, kHeight = 31, kFrames = 3;
// gst-launch plays three small frames in well under a second.
const Watchdog kLaunchWatchdog{std::chrono::seconds(120)};

// A file that cannot be opened gives an empty vector rather than an error, so callers compare
// sizes before they look at the bytes.
std::vector<uint8_t> bytesOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(GStreamer, MixesTwoSourcesThroughThePattern) {
    const ScratchFolder work("gstreamer");
    // A registry of this test's own, so that the wrapper looks for plug-ins afresh.
    setenv("GST_REGISTRY", (work / "registry.bin").c_str(), 1);
    // The variable names folders to search, not a plug-in file, hence the parent path.
    setenv("FREI0R_PATH", fs::absolute(testPath(0)).parent_path().c_str(), 1);
    const std::string launch = testPath(1);

    // Any 32-bit layout goes through as it is: the plug-in never reads a channel.
    for (const char* format : {"RGBA", "AYUV"}) {
        // Both sources and every run share these caps, so a byte offset means the same pixel in
        // all the raw files.
        const std::string caps = std::string("video/x-raw,format=") + format + ",width=" + std::to_string(kWidth) +
                                 ",height=" + std::to_string(kHeight) + ",framerate=25/1";
        // The words end with the caps, so the caller has to add "!" and the element to link to.
        // num-buffers ends the stream, which lets gst-launch exit by itself.
        auto source = [&](const char* pattern) {
            return std::vector<std::string>{"videotestsrc", std::string("pattern=") + pattern,
                                            "num-buffers=" + std::to_string(kFrames), "!", caps};
        };
        // A failed ASSERT returns from this lambda only; the test carries on after the call.
        auto alone = [&](const char* pattern, const fs::path& file) {
            std::vector<std::string> arguments = {launch, "-q"};
            for (const std::string& word : source(pattern)) arguments.push_back(word);
            arguments.insert(arguments.end(), {"!", "filesink", "location=" + file.string()});
            ASSERT_EQ(runProgram(arguments, work / "alone.log", kLaunchWatchdog), 0) << contentsOf(work / "alone.log");
        };
        alone("smpte", work / "a.raw");
        alone("ball", work / "b.raw");
        const std::vector<uint8_t> a = bytesOf(work / "a.raw"), b = bytesOf(work / "b.raw");
        const size_t frameBytes = size_t(kWidth) * kHeight * 4;
        ASSERT_EQ(a.size(), frameBytes * kFrames) << format;

        for (const char* progress : {"0.35", "0.7", "1"}) {
            // The mixer and its file sink come first under the name mix; each source is then a
            // chain of its own, linked to a pad of mix. Va goes to sink_0 and Vb to sink_1.
            std::vector<std::string> arguments = {launch, "-q", "frei0r-mixer-pebblize", "name=mix",
                                                  std::string("progress=") + progress, "!", "filesink",
                                                  "location=" + (work / "mix.raw").string()};
            for (const char* pattern : {"smpte", "ball"}) {
                for (const std::string& word : source(pattern)) arguments.push_back(word);
                arguments.insert(arguments.end(), {"!", pattern == std::string("smpte") ? "mix.sink_0" : "mix.sink_1"});
            }
            ASSERT_EQ(runProgram(arguments, work / "mix.log", kLaunchWatchdog), 0) << contentsOf(work / "mix.log");
            const std::vector<uint8_t> mixed = bytesOf(work / "mix.raw");
            ASSERT_EQ(mixed.size(), a.size()) << format << ", progress " << progress;

            const int32_t level = pebblize::revealLevel(pebblize::nearestFloat(std::stod(progress)));
            const bool whole = pebblize::showsVbWhole(pebblize::nearestFloat(std::stod(progress)));
            std::vector<uint8_t> expected(a.size());
            for (size_t at = 0; at < a.size(); at += 4) {
                // The remainder folds each frame onto the first, as progress is the same for all
                // three. With 5828 bytes a frame, offset 6020 leaves 192, which is pixel 48: row
                // 1, column 1.
                const size_t pixel = (at % frameBytes) / 4;
                const bool fromVb = whole || expectedSource(0, level, pixel / kWidth, pixel % kWidth) == 'b';
                // The copy keeps the full offset, so each pixel comes from the source's frame of
                // the same number.
                std::copy_n((fromVb ? b : a).begin() + at, 4, expected.begin() + at);
            }
            EXPECT_TRUE(mixed == expected) << format << ", progress " << progress;
        }
    }
}
