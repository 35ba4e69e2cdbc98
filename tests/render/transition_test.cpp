/*
 * Drives renderTransition through whole frames: a region set inside larger buffers, rendered at a
 * given progress and field mode. The checks cover the mixed pattern, the levels that show one clip
 * whole, an output shared with a source, and input for which nothing may be written. Most tests
 * compare the region pixel by pixel or the entire output, so bytes around the region are watched
 * too. The last test covers only the choice between cached and streamed stores, which depends on
 * the frame's width.
 */
#include "render/transition.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "render/float_bits.h"
#include "render/progress.h"
#include "tests/support/expected_pattern.h"
#include "tests/support/test_buffers.h"

using pebblize::floatFromBits;
using pebblize::renderTransition;
using pebblize::TransitionFrame;

namespace {

// A region inside wider buffers, off the buffers' origin, 159 bytes a row: whole
// vectors and a tail.
constexpr int32_t kBiWidth = 57, kRows = 10, kLeft = 2, kTop = 1, kWidth = 53, kHeight = 8;

const int32_t kFieldModes[] = {0, 1, 2, 3, -1};

std::vector<std::string> uniform(char source) {
    return std::vector<std::string>(kHeight, std::string(kWidth, source));
}

}  // namespace

// Levels are given by hand because they truncate: 0.7 gives 6 and 0.9 gives 8. The ends, -5 and
// 15, check that levels beyond the thresholds still give a plain picture.
TEST(Transition, PatternFollowsTheThresholdsOfEachFieldMode) {
    const struct { float progress; int32_t level; } steps[] = {
        {-0.5f, -5}, {0.05f, 0}, {0.1f, 1}, {0.25f, 2}, {0.35f, 3}, {0.45f, 4}, {0.5f, 5}, {0.65f, 6},
        {0.7f, 6}, {0.75f, 7}, {0.85f, 8}, {0.9f, 8}, {0.95f, 9}, {1.5f, 15},
    };
    for (int32_t fieldMode : {0, 1, 2, 3, -1, INT32_MIN}) {
        for (const auto& step : steps) {
            TestBuffers buffers(kBiWidth, kRows);
            renderTransition(buffers.frame(step.progress, kLeft, kTop, kWidth, kHeight), fieldMode);
            EXPECT_EQ(buffers.regionSources(kLeft, kTop, kWidth, kHeight), expectedRegionSources(fieldMode, step.level, kWidth, kHeight))
                << "fieldMode " << fieldMode << ", progress " << step.progress;
            EXPECT_TRUE(buffers.outsideUnchanged(kLeft, kTop, kWidth, kHeight))
                << "fieldMode " << fieldMode << ", progress " << step.progress;
        }
    }
}

// Levels of 0 or less show Va and levels of 9 or more show Vb, even after wrapping. 3e8 wraps to
// -1294967296 and shows Va, while 5e8 wraps to 705032704 and shows Vb. Infinity has level 0, so it
// shows Va rather than Vb.
TEST(Transition, LevelsOutsideOneToEightShowOneClipWhole) {
    const struct { float progress; char source; const char* name; } cases[] = {
        {0.0f, 'a', "+0"}, {-0.0f, 'a', "-0"}, {floatFromBits(0x7FC00000u), 'a', "quiet NaN"},
        {floatFromBits(0xFFC00000u), 'a', "negative quiet NaN"}, {floatFromBits(0x7F800001u), 'a', "signalling NaN"},
        {floatFromBits(0x00000001u), 'a', "smallest subnormal"}, {floatFromBits(0x7F800000u), 'a', "+infinity"},
        {floatFromBits(0xFF800000u), 'a', "-infinity"}, {-0.5f, 'a', "-0.5"}, {3e8f, 'a', "3e8"},
        {1.0f, 'b', "1"}, {floatFromBits(0x3F7FFFFFu), 'b', "1 - ulp"}, {floatFromBits(0x3F800001u), 'b', "1 + ulp"},
        {0.95f, 'b', "0.95"}, {5e8f, 'b', "5e8"},
    };
    for (int32_t fieldMode : kFieldModes) {
        for (const auto& c : cases) {
            TestBuffers buffers(kBiWidth, kRows);
            renderTransition(buffers.frame(c.progress, kLeft, kTop, kWidth, kHeight), fieldMode);
            EXPECT_EQ(buffers.regionSources(kLeft, kTop, kWidth, kHeight), uniform(c.source))
                << "fieldMode " << fieldMode << ", progress " << c.name;
            EXPECT_TRUE(buffers.outsideUnchanged(kLeft, kTop, kWidth, kHeight))
                << "fieldMode " << fieldMode << ", progress " << c.name;
        }
    }
}

TEST(Transition, OutputInEitherSourceBufferGivesTheSamePicture) {
    const float progresses[] = {0.0f, floatFromBits(0x7FC00000u), 0.1f, 0.35f, 0.75f, 0.9f, 1.0f};
    for (int32_t fieldMode : kFieldModes) {
        for (float progress : progresses) {
            for (bool intoVa : {true, false}) {
                TestBuffers buffers(kBiWidth, kRows);
                std::vector<uint8_t>& source = intoVa ? buffers.va : buffers.vb;
                // Gives the separate output the same starting bytes as the shared buffer will
                // have, so the two can be compared whole, including what lies outside the region.
                buffers.out = source;
                renderTransition(buffers.frame(progress, kLeft, kTop, kWidth, kHeight), fieldMode);

                // A copy taken after the first render, which wrote only to the separate output.
                // The frame then points both its output and one source at this copy.
                std::vector<uint8_t> shared = source;
                TransitionFrame frame = buffers.frame(progress, kLeft, kTop, kWidth, kHeight);
                frame.outBits = shared.data();
                (intoVa ? frame.fromBits : frame.toBits) = shared.data();
                renderTransition(frame, fieldMode);
                EXPECT_EQ(shared, buffers.out) << (intoVa ? "into Va" : "into Vb") << ", fieldMode "
                                               << fieldMode << ", progress " << progress;
            }
        }
    }
}

TEST(Transition, WritesNothingForEmptyRegionsOrMissingBuffers) {
    const struct { int32_t width, height; } sizes[] = {{0, 4}, {4, 0}, {4, -2}, {-1, 4}, {INT32_MIN, 4}};
    // The three values stand for Va whole, a mix and Vb whole, since each may take its own route
    // through the render.
    for (float progress : {0.0f, 0.5f, 1.0f}) {
        for (const auto& size : sizes) {
            TestBuffers buffers(kBiWidth, kRows);
            renderTransition(buffers.frame(progress, kLeft, kTop, size.width, size.height), 0);
            EXPECT_EQ(buffers.out, buffers.initialOut) << "width " << size.width << ", height " << size.height;
        }
        // Either source missing stops the whole render, even when the picture would not need it:
        // at progress 0 only Va shows, yet a null toBits must still leave the output as it was.
        for (const uint8_t* TransitionFrame::*missing : {&TransitionFrame::fromBits, &TransitionFrame::toBits}) {
            TestBuffers buffers(kBiWidth, kRows);
            TransitionFrame frame = buffers.frame(progress, kLeft, kTop, kWidth, kHeight);
            frame.*missing = nullptr;
            renderTransition(frame, 0);
            EXPECT_EQ(buffers.out, buffers.initialOut) << "a null source, progress " << progress;
        }
        TestBuffers buffers(kBiWidth, kRows);
        TransitionFrame frame = buffers.frame(progress, kLeft, kTop, kWidth, kHeight);
        frame.outBits = nullptr;
        renderTransition(frame, 0);  // a null output is left alone, not written through
    }
}

// At 3 bytes a pixel, 1115 * 627 * 3 = 2097315 bytes reaches 2097152, while 1114 * 626 * 3 =
// 2092092 does not. Negative widths must stay cached: -1920 squared equals 1920 squared, so a size
// computed without regard to sign would pick streaming.
TEST(Transition, StoresFollowTheFramesWidthNotTheRegion) {
    // A 16:9 frame 1115 pixels wide holds 2 MiB, one of 1114 just under.
    const struct { int32_t biWidth; pebblize::Stores stores; } cases[] = {
        {INT32_MIN, pebblize::Stores::Cached}, {-1920, pebblize::Stores::Cached},   {0, pebblize::Stores::Cached},
        {960, pebblize::Stores::Cached},       {1114, pebblize::Stores::Cached},    {1115, pebblize::Stores::Streamed},
        {1920, pebblize::Stores::Streamed},    {3840, pebblize::Stores::Streamed},
    };
    for (const auto& c : cases) EXPECT_EQ(pebblize::storesForFrameWidth(c.biWidth), c.stores) << "biWidth " << c.biWidth;
}
