// The native MLT transition in MLT itself: a tractor of two colour clips with the
// transition planted over them, frames rendered through MLT's API in every format
// the transition takes, each byte checked against the pattern written out from the
// rules.
#include <framework/mlt.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "render/progress.h"
#include "tests/support/expected_pattern.h"
#include "tests/support/progress_beyond_range.h"
#include "mlt_scene.h"

namespace {

constexpr int kLastFrame = 20;  // the scene's 21 frames: the automatic progress is position / 21

// The level of each frame line: the same for a whole frame, each field's own when
// interlaced.
struct LineLevels {
    int32_t even, odd;
    int32_t of(int line) const { return line % 2 ? odd : even; }
};

LineLevels wholeFrame(double progress) {
    const int32_t level = pebblize::revealLevel(pebblize::nearestFloat(progress));
    return {level, level};
}

// The automatic progress at a position and half a frame later, as MLT computes them.
LineLevels fields(int position, bool topFieldFirst) {
    const double now = position / double(kLastFrame + 1), next = (position + 1) / double(kLastFrame + 1);
    const int32_t first = pebblize::revealLevel(pebblize::nearestFloat(now));
    const int32_t later = pebblize::revealLevel(pebblize::nearestFloat(now + (next - now) / 2));
    return topFieldFirst ? LineLevels{first, later} : LineLevels{later, first};
}

bool showsVb(const LineLevels& levels, int line, int column, int cell) {
    return expectedSourceInCells(0, levels.of(line), line, column, cell) == 'b';
}

// What the transition must give, from both clips' images and the rules: whole pixels
// from their source; a 4:2:2 pair's chroma from the clip both its pixels show, else
// the rounded mean; a 4:2:0 sample the rounded mean of its four pixels' sources.
Image expected(mlt_image_format format, const Image& a, const Image& b, const LineLevels& levels, int cell = 1) {
    Image out = a;
    const int w = a.width, h = a.height;
    auto pick = [&](size_t at, bool fromVb) { out.bytes[at] = (fromVb ? b : a).bytes[at]; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool fromVb = showsVb(levels, y, x, cell);
            const size_t pixel = size_t(y) * w + x;
            if (!out.alpha.empty()) out.alpha[pixel] = (fromVb ? b : a).alpha[pixel];
            if (format == mlt_image_rgba || format == mlt_image_rgb) {
                const size_t bytes = format == mlt_image_rgba ? 4 : 3;
                for (size_t i = 0; i < bytes; ++i) pick(pixel * bytes + i, fromVb);
            } else if (format == mlt_image_yuv422) {
                pick(2 * pixel, fromVb);
                const int first = x & ~1;
                const bool firstVb = showsVb(levels, y, first, cell);
                const bool secondVb = first + 1 < w ? showsVb(levels, y, first + 1, cell) : firstVb;
                const size_t chroma = 2 * pixel + 1;
                if (firstVb == secondVb) pick(chroma, firstVb);
                else out.bytes[chroma] = uint8_t((a.bytes[chroma] + b.bytes[chroma] + 1) / 2);
            } else {
                pick(pixel, fromVb);
            }
        }
    }
    if (format == mlt_image_yuv420p) {
        // libav's planes where both images hold them, else whole blocks only; a sample
        // stands for the pixels of its block that lie inside the picture.
        const bool roundedUp = a.chromaRoundedUp && b.chromaRoundedUp;
        const int samples = chromaSamples(w, roundedUp), rows = chromaSamples(h, roundedUp);
        const size_t luma = size_t(w) * h;
        for (size_t plane : {luma, luma + size_t(samples) * rows}) {
            for (int j = 0; j < rows; ++j) {
                for (int i = 0; i < samples; ++i) {
                    int pixels = 0, fromVb = 0;
                    for (int y = 2 * j; y < 2 * j + 2 && y < h; ++y) {
                        for (int x = 2 * i; x < 2 * i + 2 && x < w; ++x) {
                            ++pixels;
                            fromVb += showsVb(levels, y, x, cell);
                        }
                    }
                    const size_t at = plane + size_t(j) * samples + i;
                    out.bytes[at] = uint8_t((a.bytes[at] * (pixels - fromVb) + b.bytes[at] * fromVb + pixels / 2) / pixels);
                }
            }
        }
    }
    return out;
}

const mlt_image_format kFormats[] = {mlt_image_rgba, mlt_image_rgb, mlt_image_yuv422, mlt_image_yuv420p};

std::string caseName(mlt_image_format format, int width, int height, int position) {
    return std::string(mlt_image_format_name(format)) + " " + std::to_string(width) + "x" + std::to_string(height) +
           " at " + std::to_string(position);
}

}  // namespace

TEST(MltTransition, EveryFormatSizeAndSlicingShowsThePattern) {
    const struct { int width, height; } sizes[] = {{1, 1}, {2, 2}, {47, 30}, {48, 30}, {47, 31}, {1921, 1081}};
    for (const auto& size : sizes) {
        Scene scene(size.width, size.height, true, "pebblize", {});
        for (mlt_image_format format : kFormats) {
            const Image a = scene.source(0, format), b = scene.source(1, format);
            ASSERT_FALSE(a.bytes.empty());
            for (int position : {0, 1, 6, 10, 14, 19, kLastFrame}) {
                const Image frame = scene.render(position, format);
                const Image want = expected(format, a, b, wholeFrame(position / double(kLastFrame + 1)));
                EXPECT_TRUE(frame.bytes == want.bytes) << caseName(format, size.width, size.height, position);
                EXPECT_TRUE(frame.alpha == want.alpha) << "alpha, " << caseName(format, size.width, size.height, position);
            }
        }
        // Every slicing gives the same bytes, in both field orders too.
        for (const char* threads : {"0", "2", "4", "7", "13"}) {
            Scene slicedScene(size.width, size.height, true, "pebblize", {{"threads", threads}});
            for (mlt_image_format format : kFormats) {
                for (const Properties& consumer : {Properties{}, Properties{{"consumer.progressive", "0"}, {"consumer.top_field_first", "1"}}}) {
                    const Image whole = scene.render(10, format, consumer), slicedImage = slicedScene.render(10, format, consumer);
                    EXPECT_TRUE(whole.bytes == slicedImage.bytes && whole.alpha == slicedImage.alpha)
                        << "threads " << threads << ", " << (consumer.empty() ? "" : "interlaced, ")
                        << caseName(format, size.width, size.height, 10);
                }
            }
        }
    }
}

TEST(MltTransition, InterlacedOutputRendersEachFieldAtItsOwnTime) {
    for (mlt_image_format format : kFormats) {
        for (bool topFieldFirst : {true, false}) {
            Scene scene(47, 31, true, "pebblize", {});
            const Image a = scene.source(0, format), b = scene.source(1, format);
            // Positions where the later field, half a frame on, reaches the next level.
            for (int position : {2, 6, 9, 16}) {
                const Image frame = scene.render(position, format,
                                                 {{"consumer.progressive", "0"}, {"consumer.top_field_first", topFieldFirst ? "1" : "0"}});
                EXPECT_TRUE(frame.bytes == expected(format, a, b, fields(position, topFieldFirst)).bytes)
                    << (topFieldFirst ? "top" : "bottom") << " field first, " << caseName(format, 47, 31, position);
            }
        }
        // Without a consumer the profile says; MLT's default order is the lower field first.
        Scene interlaced(47, 31, false, "pebblize", {});
        const Image a = interlaced.source(0, format), b = interlaced.source(1, format);
        EXPECT_TRUE(interlaced.render(9, format).bytes == expected(format, a, b, fields(9, false)).bytes)
            << "interlaced profile, " << caseName(format, 47, 31, 9);
    }
}

TEST(MltTransition, KeyframedProgressOverridesThePlaceInTheTransition) {
    Scene scene(47, 31, true, "pebblize", {{"progress", "0=0.2;10=0.8;20=0.3"}});
    for (mlt_image_format format : kFormats) {
        const Image a = scene.source(0, format), b = scene.source(1, format);
        const struct { int position; double progress; } steps[] = {{0, 0.2}, {5, 0.5}, {10, 0.8}, {15, 0.55}};
        for (const auto& step : steps) {
            EXPECT_TRUE(scene.render(step.position, format).bytes == expected(format, a, b, wholeFrame(step.progress)).bytes)
                << caseName(format, 47, 31, step.position);
        }
    }
}

TEST(MltTransition, ProgressAndThreadsOutsideTheirRangesAreTakenIntoThem) {
    // A progress a user can type outside 0 to 1 shows one clip whole, as keyframes do.
    std::vector<std::pair<std::string, char>> progress;
    for (const auto& c : kProgressBeyondRange) progress.emplace_back(c.value, c.shows);
    progress.emplace_back("0=0;20=inf", 'b');
    for (const auto& [value, shows] : progress) {
        Scene scene(12, 7, true, "pebblize", {{"progress", value}});
        for (mlt_image_format format : kFormats) {
            const Image whole = scene.source(shows == 'a' ? 0 : 1, format);
            EXPECT_TRUE(scene.render(kLastFrame, format).bytes == whole.bytes) << "progress=" << value << ", "
                                                                            << caseName(format, 12, 7, kLastFrame);
        }
    }
    // Slices outside 0 to 256 are taken to the nearer end: the same bytes as one slice.
    Scene oneSlice(47, 31, true, "pebblize", {});
    for (const char* threads : {"-1", "-2147483648", "300", "2147483647"}) {
        Scene scene(47, 31, true, "pebblize", {{"threads", threads}});
        for (mlt_image_format format : kFormats) {
            EXPECT_TRUE(scene.render(10, format).bytes == oneSlice.render(10, format).bytes)
                << "threads=" << threads << ", " << caseName(format, 47, 31, 10);
        }
    }
}

// The frei0r plug-in through MLT's frei0r module, beside the native transition in the
// same place, at steps, outside 0 to 1 and with its pebble size.
TEST(MltTransition, RgbaEqualsTheFrei0rPluginInTheSamePlace) {
    const struct { const char* progress; const char* frei0rCell; const char* cell; } cases[] = {
        {"0.35", "0", "1"}, {"0.7", "0", "1"}, {"0.95", "0", "1"}, {"0.5", "0.111", "8"}, {"0.5", "1", "64"},
        {"1e30", "0", "1"}, {"-inf", "0", "1"}, {"nan", "0", "1"}};
    for (const auto& c : cases) {
        Scene native(47, 31, true, "pebblize", {{"progress", c.progress}, {"cell", c.cell}});
        Scene frei0r(47, 31, true, "frei0r.pebblize", {{"progress", c.progress}, {"cell size", c.frei0rCell}});
        for (int position : {3, 12}) {
            const Image mine = native.render(position, mlt_image_rgba), theirs = frei0r.render(position, mlt_image_rgba);
            ASSERT_FALSE(theirs.bytes.empty()) << "frei0r.pebblize did not render";
            EXPECT_TRUE(mine.bytes == theirs.bytes)
                << "progress " << c.progress << ", cell size " << c.frei0rCell << ", position " << position;
        }
    }
}

// Whether this MLT has libav's converter, the only one of MLT's that makes yuv420p
// from rgb (an MLT built without libav, as the Windows test host is, has not).
bool libavConverts() {
    mlt_profile profile = mlt_profile_init(nullptr);
    mlt_filter converter = mlt_factory_filter(profile, "avcolour_space", nullptr);
    mlt_filter_close(converter);
    mlt_profile_close(profile);
    return converter != nullptr;
}

TEST(MltTransition, Yuv420pAtOddSizesTakesEachLayoutsChromaWhole) {
    const struct { int width, height; } sizes[] = {{1, 1}, {3, 3}, {5, 3}, {47, 35}};
    const struct { PictureLayout layout; const char* name; } layouts[] = {
        {PictureLayout::Rgb, "rgb through MLT's converter"},
        {PictureLayout::Yuv420pRoundedUp, "libav's planes"},
        {PictureLayout::Yuv420pWholeBlocks, "whole blocks in w x h x 3 / 2 bytes"}};
    const bool fromRgb = libavConverts();
    for (const auto& size : sizes) {
        for (const auto& layout : layouts) {
            if (layout.layout == PictureLayout::Rgb && !fromRgb) continue;
            Scene scene(size.width, size.height, true, "pebblize", {}, {.pictures = layout.layout});
            const Image a = scene.source(0, mlt_image_yuv420p), b = scene.source(1, mlt_image_yuv420p);
            ASSERT_FALSE(a.bytes.empty());
            // Odd sizes hold libav's planes only where the producer allocated them.
            EXPECT_EQ(a.chromaRoundedUp, layout.layout != PictureLayout::Yuv420pWholeBlocks || size.width % 2 + size.height % 2 == 0)
                << layout.name << ", " << a.allocation << " bytes";
            for (int position : {3, 10, 17, kLastFrame}) {
                const Image frame = scene.render(position, mlt_image_yuv420p, {}, a.chromaRoundedUp && b.chromaRoundedUp);
                const Image want = expected(mlt_image_yuv420p, a, b, wholeFrame(position / double(kLastFrame + 1)));
                EXPECT_EQ(frame.bytes, want.bytes) << layout.name << ", " << caseName(mlt_image_yuv420p, size.width, size.height, position);
            }
        }
    }
}

TEST(MltTransition, CellPropertyAndItsKeyframesSizeThePebblesInEveryFormat) {
    // A fixed cell size, keyframes of it, and values outside 1 to 64 taken to the ends.
    const struct { const char* cell; int position; int expected; } cases[] = {
        {"4", 10, 4}, {"0=1;20=21", 10, 11}, {"0=1;20=21", 20, 21}, {"0", 10, 1}, {"1000", 10, 64}, {"-5", 10, 1}};
    for (const auto& c : cases) {
        Scene scene(47, 31, true, "pebblize", {{"cell", c.cell}});
        for (mlt_image_format format : kFormats) {
            const Image a = scene.source(0, format), b = scene.source(1, format);
            const Image frame = scene.render(c.position, format);
            const Image want = expected(format, a, b, wholeFrame(c.position / double(kLastFrame + 1)), c.expected);
            EXPECT_TRUE(frame.bytes == want.bytes) << "cell=" << c.cell << ", " << caseName(format, 47, 31, c.position);
        }
    }
    // Slices and fields keep the cells whole.
    Scene whole(47, 31, true, "pebblize", {{"cell", "5"}}), sliced(47, 31, true, "pebblize", {{"cell", "5"}, {"threads", "7"}});
    for (mlt_image_format format : kFormats) {
        const Properties interlaced{{"consumer.progressive", "0"}, {"consumer.top_field_first", "1"}};
        EXPECT_TRUE(whole.render(9, format, interlaced).bytes == sliced.render(9, format, interlaced).bytes)
            << caseName(format, 47, 31, 9);
    }
}
