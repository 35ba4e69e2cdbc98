// The plug-in in a real frei0r host: MLT's melt renders a transition between two
// colour clips through it, into BMP files that are checked pixel by pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "render/progress.h"
#include "tests/support/child_process.h"
#include "tests/support/expected_pattern.h"
#include "tests/support/melt_scene.h"
#include "tests/support/test_paths.h"
#include "tools/imaging/bmp_file.h"

namespace {

namespace fs = std::filesystem;

// A frame size that is a multiple of 3 in neither direction, and 21 frames, so that
// progress steps by 0.05 and every level shows.
constexpr int32_t kWidth = 50, kHeight = 31, kLastFrame = 20;
// What frame i must show: melt animates progress linearly, i / 20 at frame i.
std::vector<std::string> expectedSources(int frame) {
    const float progress = pebblize::nearestFloat(frame / double{kLastFrame});
    if (pebblize::showsVaWhole(progress)) return std::vector<std::string>(kHeight, std::string(kWidth, 'a'));
    if (pebblize::showsVbWhole(progress)) return std::vector<std::string>(kHeight, std::string(kWidth, 'b'));
    return expectedRegionSources(0, pebblize::revealLevel(progress), kWidth, kHeight);
}

}  // namespace

// Without a threads property, and with threads=1 as the frei0r guide advises, melt hands
// the plug-in whole frames.
TEST(Melt, RendersTheTransitionFrameByFrame) {
    const fs::path plugin = fs::absolute(testPath(0));
    const std::string melt = testPath(1);
    ASSERT_EQ(setenv("FREI0R_PATH", plugin.parent_path().c_str(), 1), 0);

    for (const char* threads : {"", "threads=1"}) {
        const fs::path out = fs::absolute(std::string("melt_frames") + (*threads ? "_threads1" : ""));
        fs::remove_all(out);
        fs::create_directories(out);
        writeMeltProfile(out / "profile", kWidth, kHeight);
        const std::string last = std::to_string(kLastFrame);
        std::vector<std::string> arguments = {
            melt, "-profile", (out / "profile").string(),
            colourClip(kMeltVaColour), "out=" + last, "-track", colourClip(kMeltVbColour), "out=" + last,
            "-transition", "frei0r.pebblize", "in=0", "out=" + last, "a_track=0", "b_track=1",
            "progress=0=0;" + last + "=1"};
        if (*threads) arguments.push_back(threads);
        arguments.insert(arguments.end(),
                         {"-consumer", "avformat:" + (out / "frame%02d.bmp").string(), "vcodec=bmp", "pix_fmt=bgr24"});

        const fs::path log = out / "melt.log";
        ASSERT_EQ(runProgram(arguments, log), 0) << "melt failed:\n" << contentsOf(log);
        for (int frame = 0; frame <= kLastFrame; ++frame) {
            char name[32];
            std::snprintf(name, sizeof name, "frame%02d.bmp", frame + 1);  // the image files count from 1
            const fs::path file = out / name;
            ASSERT_TRUE(fs::exists(file)) << file << " missing; melt said:\n" << contentsOf(log);
            EXPECT_EQ(sourcesOf(pebblize::readBmp(file.string())), expectedSources(frame))
                << "frame " << frame << (*threads ? ", " : "") << threads;
        }
    }
}

TEST(Melt, ProgressOutsideZeroToOneShowsOneClipWhole) {
    ASSERT_EQ(setenv("FREI0R_PATH", fs::absolute(testPath(0)).parent_path().c_str(), 1), 0);
    const fs::path out = fs::absolute("melt_progress_beyond_range");
    fs::remove_all(out);
    fs::create_directories(out);
    for (const auto& c : kProgressBeyondRange) {
        EXPECT_EQ(meltTransitionFrame(testPath(1), out, 12, 7, "frei0r.pebblize", {std::string("progress=") + c.value}, 1, 0),
                  wholeClip(c.shows, 12, 7))
            << "progress=" << c.value;
    }
}

TEST(Melt, CellSizeParameterSizesThePebbles) {
    ASSERT_EQ(setenv("FREI0R_PATH", fs::absolute(testPath(0)).parent_path().c_str(), 1), 0);
    const fs::path out = fs::absolute("melt_cell_size");
    fs::remove_all(out);
    fs::create_directories(out);
    // 7 / 63 gives cells of 8 pixels; the ends give 1 and 64.
    for (const auto& [value, cell] : {std::pair{"0.111", 8}, std::pair{"0", 1}, std::pair{"1", 64}}) {
        std::vector<std::string> expected;
        for (int y = 0; y < 70; ++y) {
            std::string row;
            for (int x = 0; x < 200; ++x) row += expectedSourceInCells(0, 5, y, x, cell);
            expected.push_back(row);
        }
        EXPECT_EQ(meltTransitionFrame(testPath(1), out, 200, 70, "frei0r.pebblize",
                                      {"progress=0.5", std::string("cell size=") + value}, 1, 0),
                  expected)
            << "cell size " << value;
    }
}
