// The bundle in a host built on the standard's host-support library: found through the
// library's plug-in cache in the build's folder, kept in the cache's XML, loaded by
// the library's binary loader, and rendered through the library's actions at every
// depth, whole, in tiles and as fields, with every pixel checked against the rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "library_host.h"
#include "tests/ofx/expected_render.h"
#include "tests/support/expected_pattern.h"
#include "tests/support/test_paths.h"

namespace libraryhost {
namespace {

constexpr char kIdentifier[] = "org.pebblize.Pebblize";

// The bundle on the command line and the folder that holds it, as the host's plug-in
// path names it.
const std::string& bundlePath() { return testPath(0); }
std::string pluginFolder() { return bundlePath().substr(0, bundlePath().find_last_of("/\\")); }

// Paths as the library writes them: on Windows with either separator.
std::string comparable(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

int pixelBytesOf(const std::string& depth) {
    return depth == kOfxBitDepthByte ? 4 : depth == kOfxBitDepthShort ? 8 : 16;
}

void fill(Picture& picture, int seed) {
    for (int y = picture.bounds.y1; y < picture.bounds.y2; ++y) {
        for (int x = picture.bounds.x1; x < picture.bounds.x2; ++x) {
            uint8_t* pixel = picture.at(x, y);
            for (int b = 0; b < picture.pixelBytes; ++b) pixel[b] = expectedrender::pictureByte(x, y, b, seed);
        }
    }
}

enum class Layout { Whole, Tiles, Fields };

struct Case {
    std::string depth;
    double progress;
    int pebbleSize;
    double scale;
    Layout layout;
};

std::string nameOf(const Case& c) {
    static const char* const layouts[] = {"whole", "tiles", "two fields"};
    return c.depth + ", progress " + std::to_string(c.progress) + ", pebble size " + std::to_string(c.pebbleSize) +
           ", scale " + std::to_string(c.scale) + ", " + layouts[int(c.layout)];
}

// Every step of the transition and the floats either side of it, at each depth and two
// pebble sizes; then each layout and render scale at two settings.
std::vector<Case> cases() {
    std::vector<Case> all;
    for (const char* depth : {kOfxBitDepthByte, kOfxBitDepthShort, kOfxBitDepthFloat}) {
        for (double progress : expectedrender::stepsAndNeighbours()) {
            for (int pebbleSize : {1, 8}) all.push_back({depth, progress, pebbleSize, 1, Layout::Whole});
        }
        for (Layout layout : {Layout::Whole, Layout::Tiles, Layout::Fields}) {
            for (double scale : {1.0, 0.5}) {
                all.push_back({depth, 0.35, 1, scale, layout});
                all.push_back({depth, 0.7, 3, scale, layout});
            }
        }
    }
    return all;
}

constexpr OfxTime kTime = 7;

// An action the plug-in did or left to the host's default.
bool done(OfxStatus status) { return status == kOfxStatOK || status == kOfxStatReplyDefault; }

// One instance of the plug-in the cache found, made and prepared as a host prepares
// it before rendering.
struct Rendering {
    Rendering(OFX::Host::ImageEffect::ImageEffectPlugin& plugin, const std::string& depth) {
        effect.reset(static_cast<Effect*>(plugin.createInstance(kOfxImageEffectContextTransition, nullptr)));
        if (!effect) return;
        effect->project.depth = depth;
        created = effect->createInstanceAction();
        preferred = effect->getClipPreferences();
    }
    std::unique_ptr<Effect> effect;
    OfxStatus created = kOfxStatFailed;
    bool preferred = false;
};

// A field of the frame as a host fetches one by default: each line doubled, so that
// every line shows the field's line of its pair.
Picture fieldOf(Picture& frame, bool lower) {
    Picture field = frame;
    for (int y = frame.bounds.y1; y < frame.bounds.y2; ++y) {
        const int line = expectedrender::doubledFieldLine(y, lower, frame.bounds.y2);
        std::memcpy(field.at(frame.bounds.x1, y), frame.at(frame.bounds.x1, line), size_t(frame.rowBytes));
    }
    return field;
}

// One render action: its window, time and field.
struct Render {
    OfxRectI window;
    OfxTime time;
    const char* field;
};

// The first byte of the output not as the rule says after the render, or "": inside
// the window, on the rendered field's lines, each pixel from the source the rule names
// at the render's time, the tile anchored at the frame's top-left pixel; every other
// byte as it was.
std::string firstWrong(const Case& c, const Project& project, const Render& render, Picture& out, Picture& from,
                       Picture& to, const std::vector<uint8_t>& before) {
    const int32_t level = expectedrender::levelAt(project.transition(render.time));
    const int cell = expectedrender::cellPixels(c.pebbleSize, c.scale);
    const int top = out.bounds.y2 - 1;
    const bool fielded = render.field != std::string(kOfxImageFieldNone);
    const bool lower = render.field == std::string(kOfxImageFieldLower);
    for (int y = out.bounds.y1; y < out.bounds.y2; ++y) {
        // A field's output is doubled lines too: only its own lines are the host's.
        if (fielded && (y % 2 == 0) != lower) continue;
        for (int x = out.bounds.x1; x < out.bounds.x2; ++x) {
            const bool inside = x >= render.window.x1 && x < render.window.x2 && y >= render.window.y1 && y < render.window.y2;
            const uint8_t* want = inside ? (expectedSourceInCells(0, level, top - y, x, cell) == 'b' ? to : from).at(x, y)
                                         : before.data() + (out.at(x, y) - out.pixels.data());
            if (std::memcmp(out.at(x, y), want, size_t(out.pixelBytes)) != 0) {
                return std::string(render.field) + ": pixel " + std::to_string(x) + ", " + std::to_string(y);
            }
        }
    }
    return "";
}

// Renders the case as a host does, begin to end, and returns what was wrong.
std::string renderedWrong(Effect& effect, const Case& c) {
    Project& project = effect.project;
    const int width = int(std::ceil(project.width * c.scale)), height = int(std::ceil(project.height * c.scale));
    const OfxRectI frame{0, 0, width, height};
    const int pixelBytes = pixelBytesOf(c.depth);
    Picture from(pixelBytes, frame), to(pixelBytes, frame), out(pixelBytes, frame);
    fill(from, 1);
    fill(to, 2);
    fill(out, 3);
    project.transition = [progress = c.progress](OfxTime time) { return progress + (time - kTime) * 0.1; };
    project.pebbleSize = c.pebbleSize;
    project.renderScale = c.scale;
    const OfxPointD scale{c.scale, c.scale};

    std::vector<Render> renders;
    if (c.layout == Layout::Fields) {
        renders = {{frame, kTime, kOfxImageFieldLower}, {frame, kTime + 0.5, kOfxImageFieldUpper}};
    } else if (c.layout == Layout::Tiles) {
        for (int y = 0; y < height; y += 5) {
            for (int x = 0; x < width; x += 9) {
                renders.push_back({{x, y, std::min(x + 9, width), std::min(y + 5, height)}, kTime, kOfxImageFieldNone});
            }
        }
    } else {
        renders = {{frame, kTime, kOfxImageFieldNone}};
    }
    if (!done(effect.beginRenderAction(kTime, kTime, 1, false, scale, true, false))) return "begin render failed";
    for (const Render& render : renders) {
        // Each field into an output of its own, from the sources' doubled lines; tiles
        // into one output.
        const bool fielded = render.field != std::string(kOfxImageFieldNone);
        const bool lower = render.field == std::string(kOfxImageFieldLower);
        Picture fieldFrom = fielded ? fieldOf(from, lower) : from, fieldTo = fielded ? fieldOf(to, lower) : to;
        Picture fieldOut = out;
        Picture& target = fielded ? fieldOut : out;
        const std::vector<uint8_t> before = target.pixels;
        project.field = render.field;
        project.pictures = {{"SourceFrom", &fieldFrom}, {"SourceTo", &fieldTo}, {kOfxImageEffectOutputClipName, &target}};
        const OfxRectD region{0, 0, double(project.width), double(project.height)};
        std::map<OFX::Host::ImageEffect::ClipInstance*, OfxRectD> interests;
        if (!done(effect.getRegionOfInterestAction(render.time, scale, region, interests))) {
            return "region of interest failed";
        }
        const OfxStatus status = effect.renderAction(render.time, render.field, render.window, scale, true, false, false);
        if (status != kOfxStatOK) return "render failed with status " + std::to_string(status);
        if (fielded) {
            const std::string wrong = firstWrong(c, project, render, target, from, to, before);
            if (!wrong.empty()) return wrong;
        }
    }
    if (!done(effect.endRenderAction(kTime, kTime, 1, false, scale, true, false))) return "end render failed";
    if (c.layout == Layout::Fields) return "";
    // The tiles together cover the frame: the whole frame as one render checks them.
    return firstWrong(c, project, {frame, kTime, kOfxImageFieldNone}, out, from, to, std::vector<uint8_t>(out.pixels.size()));
}

TEST(LibraryHost, FindsTheBuildsBundleAndKeepsItInTheCache) {
    Host host;
    std::string cacheXml;
    {
        Cache cache(host, pluginFolder(), "");
        OFX::Host::ImageEffect::ImageEffectPlugin* plugin = cache.effects.getPluginById(kIdentifier);
        ASSERT_NE(plugin, nullptr) << "no " << kIdentifier << " in " << pluginFolder();
        EXPECT_EQ(comparable(plugin->getBinary()->getBundlePath()), comparable(bundlePath()));
        EXPECT_EQ(plugin->getRawIdentifier(), kIdentifier);
        EXPECT_EQ(plugin->getContexts().count(kOfxImageEffectContextTransition), 1u);
        EXPECT_EQ(plugin->getDescriptor().getProps().getStringProperty(kOfxPropLabel), "Pebblize");
        cacheXml = cache.written();
    }
    EXPECT_NE(cacheXml.find(kIdentifier), std::string::npos) << cacheXml;

    // A second start lists the plug-in from the cache, by its label and contexts (the
    // library learns the contexts it may make from that listing), and loads its binary
    // only to make an instance.
    Cache cache(host, pluginFolder(), cacheXml);
    OFX::Host::ImageEffect::ImageEffectPlugin* plugin = cache.effects.getPluginById(kIdentifier);
    ASSERT_NE(plugin, nullptr);
    EXPECT_FALSE(plugin->getBinary()->isLoaded());
    EXPECT_EQ(plugin->getDescriptor().getProps().getStringProperty(kOfxPropLabel), "Pebblize");
    EXPECT_EQ(plugin->getContexts().count(kOfxImageEffectContextTransition), 1u);
    Rendering rendering(*plugin, kOfxBitDepthByte);
    ASSERT_TRUE(rendering.effect);
    EXPECT_EQ(rendering.created, kOfxStatOK);
    EXPECT_EQ(renderedWrong(*rendering.effect, {kOfxBitDepthByte, 0.35, 1, 1, Layout::Whole}), "");
    EXPECT_EQ(host.messages, std::vector<std::string>{});
}

TEST(LibraryHost, RendersEveryCaseAtEveryDepthExactly) {
    Host host;
    Cache cache(host, pluginFolder(), "");
    OFX::Host::ImageEffect::ImageEffectPlugin* plugin = cache.effects.getPluginById(kIdentifier);
    ASSERT_NE(plugin, nullptr);
    for (const char* depth : {kOfxBitDepthByte, kOfxBitDepthShort, kOfxBitDepthFloat}) {
        Rendering rendering(*plugin, depth);
        ASSERT_TRUE(rendering.effect);
        ASSERT_EQ(rendering.created, kOfxStatOK) << depth;
        ASSERT_TRUE(rendering.preferred) << depth;
        // The library's clip preferences settle on the depth the clips bring.
        EXPECT_EQ(rendering.effect->getClip(kOfxImageEffectOutputClipName)->getPixelDepth(), depth);
        for (const Case& c : cases()) {
            if (c.depth != depth) continue;
            EXPECT_EQ(renderedWrong(*rendering.effect, c), "") << nameOf(c);
        }
    }
    EXPECT_EQ(host.messages, std::vector<std::string>{});
}

}  // namespace
}  // namespace libraryhost
