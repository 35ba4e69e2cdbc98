// The luma maps in MLT's own wipes, the route for editors that load no plug-in: the
// luma transition at softness 0 (Shotcut's transitions, Kdenlive's Luma) and the
// composite transition with a luma (Kdenlive's Wipe), between two colour clips, every
// byte of every frame checked. Each byte of the 4:2:2 frames they work in comes whole
// from the clip its pixel's cell shows, so a pixel is whole where its pair's pixels
// show one clip: always at even pebble sizes, not at cells of one pixel.
#include <framework/mlt.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "lumas/luma_map.h"
#include "mlt_scene.h"
#include "render/progress.h"
#include "render/reveal_matrix.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using pebblize::LumaFileFormat;
using pebblize::LumaMapSpec;

const SceneClips kOpaque = {.va = "0x2080c0ff", .vb = "0xd04010ff"};
// What a consumer of a progressive profile sets on every frame.
const Properties kProgressive = {{"consumer.progressive", "1"}};

const ScratchFolder& mapFolder() {
    static const ScratchFolder folder("luma-maps");
    return folder;
}

// The map, written once into the test's folder.
std::string mapFile(const LumaMapSpec& mapSpec) {
    const fs::path file = mapFolder() / (std::to_string(mapSpec.bitsPerSample) + "-" + pebblize::lumaMapFileName(mapSpec));
    if (!fs::exists(file)) {
        pebblize::MemorySink sink;
        pebblize::writeLumaMap(mapSpec, sink);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(sink.bytes().data()), static_cast<std::streamsize>(sink.bytes().size()));
    }
    return file.string();
}

// The wipes as the editors make them: the luma transition (softness 0, as Shotcut sets
// it for a file, and Kdenlive's Luma); the composite with the map as Kdenlive's Wipe
// sets it, its opacity from 0 to 100 % over the composition.
enum class Wipe { Luma, Composite };
Properties wipeProperties(Wipe wipe, const std::string& map) {
    if (wipe == Wipe::Luma) return {{"resource", map}, {"softness", "0"}};
    return {{"luma", map},     {"softness", "0"}, {"geometry", "0=0% 0% 100% 100% 0%;-1=0% 0% 100% 100% 100%"},
            {"aligned", "0"}, {"fill", "1"},     {"progressive", "1"}};
}

// The transition's own step on each field's lines: for a progressive frame the level of
// position / frames, MLT's own progress, on both.
struct LineLevels {
    int32_t even, odd;
};
LineLevels transitionLevels(int position, int frames) {
    const int32_t level = pebblize::revealLevel(pebblize::nearestFloat(position / double(frames)));
    return {level, level};
}

// What a 4:2:2 frame shows: the level of each field's lines (the thresholds whose
// pixels show B are 1 to it), -1 where a threshold shows both clips or those it shows B
// for are no step of the pattern; the first byte from neither clip as its cell says;
// and whether every pixel is whole (its pair's pixels show one clip).
struct Shown {
    int32_t even = 0, odd = 0;
    bool wholePixels = true;
    std::string fault;
};
Shown shownBy(const Image& frame, const Image& a, const Image& b, int32_t pebble) {
    Shown shown;
    uint32_t showsB[2] = {}, showsA[2] = {};
    for (int y = 0; y < frame.height; ++y) {
        bool previousB = false;
        for (int x = 0; x < frame.width; ++x) {
            const size_t at = 2 * (size_t(y) * frame.width + x);
            const bool isA = frame.bytes[at] == a.bytes[at] && frame.bytes[at + 1] == a.bytes[at + 1];
            const bool isB = frame.bytes[at] == b.bytes[at] && frame.bytes[at + 1] == b.bytes[at + 1];
            if (!isA && !isB && shown.fault.empty()) shown.fault = "pixel " + std::to_string(x) + "," + std::to_string(y);
            (isB ? showsB : showsA)[y % 2] |= 1u << pebblize::thresholdAt(y, x, pebble);
            if (x % 2 && isB != previousB) shown.wholePixels = false;
            previousB = isB;
        }
    }
    int32_t* levels[2] = {&shown.even, &shown.odd};
    for (int field = 0; field < 2; ++field) {
        int32_t level = 0;
        for (int32_t t = 1; t <= 9; ++t) level = showsB[field] >> t & 1 ? t : level;
        const uint32_t step = (2u << level) - 2;  // thresholds 1 to level
        const bool isStep = (showsB[field] & showsA[field]) == 0 && showsB[field] == (step & (showsB[field] | showsA[field]));
        *levels[field] = isStep && shown.fault.empty() ? level : -1;
    }
    return shown;
}

// Whether a frame shows, on each field's lines, the transition's step for them.
bool showsTransitionsStep(const Shown& shown, const LineLevels& levels) {
    return shown.even == levels.even && shown.odd == levels.odd;
}

std::string levelsText(const Shown& shown) {
    return (shown.fault.empty() ? "" : shown.fault + " from neither clip; ") + "level " + std::to_string(shown.even) +
           " on even lines, " + std::to_string(shown.odd) + " on odd";
}

}  // namespace

// Every size the maps ship for, at each pebble size they ship in, in the luma wipe
// over ten frames: each frame shows the transition's step, 0.7's and 0.9's included.
TEST(LumaMaps, EveryShippedSizeShowsEachStepOfTheTransition) {
    const struct { int width, height; } sizes[] = {{1280, 720}, {1920, 1080}, {2560, 1440}, {3840, 2160}, {1080, 1920}, {720, 576}};
    for (const auto& size : sizes) {
        for (int32_t pebble : {1, 2, 4, 8}) {
            const LumaMapSpec mapSpec{size.width, size.height, pebble, 16, LumaFileFormat::Pgm};
            Scene scene(size.width, size.height, true, "luma", wipeProperties(Wipe::Luma, mapFile(mapSpec)),
                        {.va = kOpaque.va, .vb = kOpaque.vb, .frames = 10});
            const Image a = scene.source(0, mlt_image_yuv422), b = scene.source(1, mlt_image_yuv422);
            for (int position = 0; position < 10; ++position) {
                const Shown shown = shownBy(scene.render(position, mlt_image_yuv422, kProgressive), a, b, pebble);
                EXPECT_TRUE(showsTransitionsStep(shown, transitionLevels(position, 10)))
                    << pebblize::lumaMapFileName(mapSpec) << ", frame " << position << " of 10 shows " << levelsText(shown);
                EXPECT_EQ(shown.wholePixels, pebble % 2 == 0 || position == 0) << pebblize::lumaMapFileName(mapSpec) << ", frame " << position;
            }
        }
    }
}

// Transitions of 2 frames to several hundred, every frame checked: the 16-bit PGM
// shows the transition's own step on every one; every map shows one whole step on
// each, the steps in the pattern's order, and the transition's own for every length up
// to the one its samples were chosen for.
TEST(LumaMaps, EveryFrameOfEveryLengthShowsOneStepInOrder) {
    std::vector<int> lengths;
    for (int frames = 2; frames <= 60; ++frames) lengths.push_back(frames);
    for (int frames : {75, 99, 100, 150, 199, 250, 301, 400}) lengths.push_back(frames);
    const struct { LumaMapSpec mapSpec; int exactUpTo; const char* name; } maps[] = {
        {{24, 12, 2, 16, LumaFileFormat::Pgm}, 400, "16-bit PGM"},
        {{24, 12, 2, 8, LumaFileFormat::Pgm}, 36, "8-bit PGM"},
        {{24, 12, 2, 8, LumaFileFormat::Png}, 30, "8-bit PNG"},
        {{24, 12, 2, 16, LumaFileFormat::Png}, 30, "16-bit PNG"},
    };
    for (const auto& map : maps) {
        int own = 0, frames = 0;
        for (int length : lengths) {
            Scene scene(map.mapSpec.width, map.mapSpec.height, true, "luma", wipeProperties(Wipe::Luma, mapFile(map.mapSpec)),
                        {.va = kOpaque.va, .vb = kOpaque.vb, .frames = length});
            const Image a = scene.source(0, mlt_image_yuv422), b = scene.source(1, mlt_image_yuv422);
            int32_t last = 0;
            for (int position = 0; position < length; ++position) {
                const Shown shown = shownBy(scene.render(position, mlt_image_yuv422, kProgressive), a, b, map.mapSpec.pebble);
                const std::string where =
                    std::string(map.name) + ", frame " + std::to_string(position) + " of " + std::to_string(length);
                ASSERT_TRUE(shown.fault.empty() && shown.even >= last && shown.odd == shown.even)
                    << where << " shows no step, or one before the last: " << levelsText(shown);
                last = shown.even;
                const bool isOwn = showsTransitionsStep(shown, transitionLevels(position, length));
                own += isOwn;
                ++frames;
                if (length <= map.exactUpTo) {
                    EXPECT_TRUE(isOwn) << where << " shows " << levelsText(shown);
                }
            }
        }
        std::cout << map.name << ": " << own << " of " << frames << " frames show the transition's own step\n";
    }
}

// Interlaced, MLT's luma takes the second field's lines from the map's rows one line
// down (its rows are counted in both fields' steps), so that a map cannot show the
// pattern there: the wipe is for progressive frames, as Shotcut sets it.
TEST(LumaMaps, InterlacedTheLumaReadsTheSecondFieldOneMapRowDown) {
    const LumaMapSpec mapSpec{24, 12, 2, 16, LumaFileFormat::Pgm};
    Properties properties = wipeProperties(Wipe::Luma, mapFile(mapSpec));
    Scene scene(mapSpec.width, mapSpec.height, false, "luma", properties, {.va = kOpaque.va, .vb = kOpaque.vb, .frames = 10});
    const Image a = scene.source(0, mlt_image_yuv422), b = scene.source(1, mlt_image_yuv422);
    const Shown shown = shownBy(scene.render(5, mlt_image_yuv422, {{"consumer.progressive", "0"}, {"consumer.top_field_first", "1"}}),
                                a, b, mapSpec.pebble);
    EXPECT_GE(shown.even, 0) << levelsText(shown);
    EXPECT_LT(shown.odd, 0) << levelsText(shown);
}

// Kdenlive's Wipe times its steps by its opacity, from 0 at the composition's first
// frame to 100 % at its last: frame i of n shows the step at i / (n - 1), every frame
// of every length.
TEST(LumaMaps, TheCompositesWipeShowsTheStepOfItsOpacityOnEveryFrame) {
    const LumaMapSpec mapSpec{24, 12, 2, 16, LumaFileFormat::Pgm};
    for (int length = 2; length <= 80; ++length) {
        Scene scene(mapSpec.width, mapSpec.height, true, "composite", wipeProperties(Wipe::Composite, mapFile(mapSpec)),
                    {.va = kOpaque.va, .vb = kOpaque.vb, .frames = length});
        const Image a = scene.source(0, mlt_image_yuv422), b = scene.source(1, mlt_image_yuv422);
        for (int position = 0; position < length; ++position) {
            const Shown shown = shownBy(scene.render(position, mlt_image_yuv422, kProgressive), a, b, mapSpec.pebble);
            const int32_t level = std::min(9, pebblize::revealLevel(pebblize::nearestFloat(position / double(length - 1))));
            EXPECT_TRUE(showsTransitionsStep(shown, {level, level}))
                << "frame " << position << " of " << length << " shows " << levelsText(shown) << ", not " << level;
        }
    }
}

// The luma transition of a project an editor exported as MLT XML, as it wrote it: its
// properties (the map it names left for the test's to be put in), and its length.
struct ExportedLuma {
    Properties properties;
    int frames = 0;
};
ExportedLuma exportedLuma(const std::string& project) {
    std::ifstream in(project);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::regex transition(R"re(<transition[^>]*\bin="(\d+)" out="(\d+)">([\s\S]*?)</transition>)re");
    const std::regex property(R"re(<property name="([^"]+)">([^<]*)</property>)re");
    for (auto found = std::sregex_iterator(text.begin(), text.end(), transition); found != std::sregex_iterator(); ++found) {
        ExportedLuma luma;
        const std::string body = (*found)[3];
        for (auto p = std::sregex_iterator(body.begin(), body.end(), property); p != std::sregex_iterator(); ++p) {
            luma.properties[(*p)[1]] = (*p)[2];
        }
        if (luma.properties["mlt_service"] != "luma") continue;
        for (const char* placed : {"mlt_service", "a_track", "b_track", "resource"}) luma.properties.erase(placed);
        luma.frames = std::stoi((*found)[2]) - std::stoi((*found)[1]) + 1;
        return luma;
    }
    return {};
}

// Flowblade 2.8's "Wipe Clip Length" compositor, as Flowblade wrote it into the project
// it exported (a 1920x1080 project, the compositor over the 90 frames of the first
// part of clip B cut where clip A ends, a shipped map its "User Luma"): MLT's luma at
// softness 0.0, each frame the transition's own step, whole at the even pebble sizes.
TEST(LumaMaps, FlowbladesWipeClipLengthShowsTheTransitionsStepOnEveryFrame) {
    ExportedLuma luma = exportedLuma(testPath(3) + "/flowblade-2.8-wipe-clip-length.mlt");
    ASSERT_EQ(luma.frames, 90) << "no luma transition of 90 frames in the exported project";
    EXPECT_EQ(luma.properties["softness"], "0.0");
    for (int32_t pebble : {2, 4}) {
        const LumaMapSpec mapSpec{1920, 1080, pebble, 16, LumaFileFormat::Pgm};
        Properties properties = luma.properties;
        properties["resource"] = mapFile(mapSpec);
        Scene scene(mapSpec.width, mapSpec.height, true, "luma", properties,
                    {.va = kOpaque.va, .vb = kOpaque.vb, .frames = luma.frames});
        const Image a = scene.source(0, mlt_image_yuv422), b = scene.source(1, mlt_image_yuv422);
        for (int position = 0; position < luma.frames; ++position) {
            const Shown shown = shownBy(scene.render(position, mlt_image_yuv422, kProgressive), a, b, pebble);
            EXPECT_TRUE(showsTransitionsStep(shown, transitionLevels(position, luma.frames)) && shown.wholePixels)
                << pebblize::lumaMapFileName(mapSpec) << ", frame " << position << " shows " << levelsText(shown);
        }
    }
}

// A map made for another frame size is scaled by the wipe, and its cells then are no
// longer the pattern's: no frame shows a step of it.
TEST(LumaMaps, AMapOfAnotherSizeDoesNotShowThePattern) {
    const LumaMapSpec made{1280, 720, 1, 16, LumaFileFormat::Pgm};
    for (Wipe wipe : {Wipe::Luma, Wipe::Composite}) {
        Scene scene(1920, 1080, true, wipe == Wipe::Luma ? "luma" : "composite", wipeProperties(wipe, mapFile(made)),
                    {.va = kOpaque.va, .vb = kOpaque.vb, .frames = 10});
        const Image a = scene.source(0, mlt_image_yuv422), b = scene.source(1, mlt_image_yuv422);
        const Shown shown = shownBy(scene.render(5, mlt_image_yuv422, kProgressive), a, b, 1);
        EXPECT_TRUE(shown.even < 0 && shown.odd < 0) << (wipe == Wipe::Luma ? "luma" : "composite") << ": " << levelsText(shown);
    }
}
