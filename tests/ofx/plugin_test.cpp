// The OpenFX bundle in a strict host of our own, as a standard host or as a sparse
// one (the second word on the command line): loaded from its bundle as hosts load
// it, described in the transition context, instantiated, and rendered through its
// actions at every depth, size, window, row step, render scale and field, each pixel
// checked against the rule; then the inputs a bad host or project hands over.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "session.h"
#include "tests/support/test_paths.h"

using namespace testhost;

namespace {

// A host without render scales renders at full resolution only.
std::vector<double> renderScales() { return standardHost() ? std::vector<double>{1.0, 0.5} : std::vector<double>{1.0}; }

}  // namespace

// Reads the statuses and property sets that the Session constructor recorded when it loaded and
// described the plug-in; only the last call here asks anything new of it. The ASSERT comes first
// because without a plug-in the constructor returns before any action, and the lines below would
// read through a null pointer.
TEST(OfxBundle, LoadsAndDescribesOneTransition) {
    Session& s = session();
    ASSERT_NE(s.plugin(), nullptr) << s.fault();
    EXPECT_STREQ(s.plugin()->pluginApi, kOfxImageEffectPluginApi);
    EXPECT_EQ(s.plugin()->apiVersion, 1);
    EXPECT_STREQ(s.plugin()->pluginIdentifier, "org.pebblize.Pebblize");
    EXPECT_EQ(s.plugin()->pluginVersionMajor, 2u);
    EXPECT_EQ(s.plugin()->pluginVersionMinor, 0u);
    EXPECT_EQ(s.loaded, kOfxStatOK);
    EXPECT_EQ(s.described, kOfxStatOK);
    EXPECT_EQ(s.describedInContext, kOfxStatOK);
    EXPECT_EQ(s.created, kOfxStatOK);  // its data: the programs it builds for devices
    // Every name the plug-in set is one the standard lists on that object.
    EXPECT_EQ(s.describeRefusals, "");

    // text and integer throw std::invalid_argument for a name the set does not hold, so names that
    // only some hosts know are guarded further down by holds or knownToThisHost.
    const PropertySet& effect = s.descriptor.properties;
    EXPECT_EQ(effect.text(kOfxPropLabel), "Pebblize");
    EXPECT_EQ(effect.count(kOfxImageEffectPropSupportedContexts), 1u);
    EXPECT_EQ(effect.text(kOfxImageEffectPropSupportedContexts), kOfxImageEffectContextTransition);
    ASSERT_EQ(effect.count(kOfxImageEffectPropSupportedPixelDepths), 3u);
    EXPECT_EQ(effect.text(kOfxImageEffectPropSupportedPixelDepths, 0), kOfxBitDepthByte);
    EXPECT_EQ(effect.text(kOfxImageEffectPropSupportedPixelDepths, 1), kOfxBitDepthShort);
    EXPECT_EQ(effect.text(kOfxImageEffectPropSupportedPixelDepths, 2), kOfxBitDepthFloat);
    EXPECT_EQ(effect.text(kOfxImageEffectPluginRenderThreadSafety), kOfxImageEffectRenderFullySafe);
    EXPECT_FALSE(effect.text(kOfxPropPluginDescription).empty());
    EXPECT_FALSE(effect.text(kOfxImageEffectPluginPropGrouping).empty());
    // Set where the host knows them; each is what the standard's default says anyway.
    const std::pair<const char*, int> optional[] = {
        {kOfxImageEffectPropSupportsTiles, 1}, {kOfxImageEffectPropSupportsMultiResolution, 1},
        {kOfxImageEffectPropTemporalClipAccess, 0}, {kOfxImageEffectPluginPropHostFrameThreading, 1},
        {kOfxImageEffectPropSupportsMultipleClipDepths, 0}, {kOfxImageEffectPropSupportsMultipleClipPARs, 0},
        {kOfxImageEffectPluginPropFieldRenderTwiceAlways, 1}};
    // The host's own table is checked together with the plug-in's values: a name has to be in the
    // set exactly when this host knows it. The inner guard keeps integer from throwing where it is
    // not.
    for (const auto& [name, value] : optional) {
        EXPECT_EQ(effect.holds(name), knownToThisHost(name)) << name;
        if (effect.holds(name)) {
            EXPECT_EQ(effect.integer(name), value) << name;
        }
    }
    // Renders on devices: OpenCL where the machine has its library ("no-opencl", the
    // third word on the command line, where the test hides it), OpenGL in any host's context.
    const std::string openCL = optionalTestPath(2) == "no-opencl" ? "false" : "true";
    // These properties hold the strings "true" and "false", not ints, and both OpenCL names must
    // give the same answer.
    for (const auto& [name, value] : {std::pair{kOfxImageEffectPropOpenCLRenderSupported, openCL},
                                      std::pair{kOfxImageEffectPropOpenCLSupported, openCL},
                                      std::pair{kOfxImageEffectPropOpenGLRenderSupported, std::string("true")}}) {
        if (knownToThisHost(name)) {
            EXPECT_EQ(effect.text(name), value) << name;
        }
    }

    for (const char* clip : {kSourceFrom, kSourceTo, kOutput}) {
        ASSERT_EQ(s.contextDescriptor.clips.count(clip), 1u) << clip;
        const PropertySet& properties = s.contextDescriptor.clips.at(clip).properties;
        EXPECT_EQ(properties.count(kOfxImageEffectPropSupportedComponents), 1u) << clip;
        EXPECT_EQ(properties.text(kOfxImageEffectPropSupportedComponents), kOfxImageComponentRGBA) << clip;
        EXPECT_EQ(properties.integer(kOfxImageEffectPropSupportsTiles), 1) << clip;
    }
    // With the three names found in the loop above, a size of three proves that no other clip was
    // defined.
    EXPECT_EQ(s.contextDescriptor.clips.size(), 3u);
    ASSERT_EQ(s.contextDescriptor.params.count(kTransition), 1u);
    EXPECT_EQ(s.contextDescriptor.params.at(kTransition).type, kOfxParamTypeDouble);

    // Any other context is refused.
    PropertySet filter(describeInContextArguments());
    // The same arguments the Session used, with only the context's name replaced. The call gets a
    // fresh descriptor, so the shared contextDescriptor that later tests read stays as it was.
    filter.assign(kOfxImageEffectPropContext, {text(kOfxImageEffectContextFilter)});
    Effect other(Effect::Kind::Descriptor);
    EXPECT_EQ(s.plugin()->mainEntry(kOfxImageEffectActionDescribeInContext, other.handle(), filter.handle(), nullptr),
              kOfxStatErrUnsupported);
    // The refusal has to come before the first clip is defined.
    EXPECT_TRUE(other.clips.empty());
}

// Runs 972 combinations on the standard host (3 depths, 3 sizes, 2 scales, 3 row layouts, 6
// progress values, 3 window layouts) and 486 on the sparse one, which has a single scale.
// renderedWrong makes new images for each of them, renders and compares, and returns an empty
// string when it finds nothing wrong.
TEST(OfxBundle, EveryDepthSizeWindowRowStepScaleAndFieldShowsThePattern) {
    ASSERT_NE(session().plugin(), nullptr) << session().fault();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    int failures = 0;
    for (int pixelBytes : {4, 8, 16}) {
        // At scale 0.5 these sizes round up to 24x16, 1x1 and 5x3 pixels, so a frame never shrinks
        // to nothing and odd sizes do not halve evenly.
        for (const auto& [width, height] : {std::pair{47, 31}, std::pair{1, 1}, std::pair{10, 5}}) {
            for (double scale : renderScales()) {
                for (const auto& [rowPadding, topDown] : {std::pair{0, false}, std::pair{12, false}, std::pair{0, true}}) {
                    // Progress 0, 1 and NaN are rendered too, although IsIdentity names a source
                    // for them: the render action must give the right picture even when the host
                    // did not ask first.
                    for (double progress : {0.7, 0.9, 0.0, 1.0, nan, 0.35}) {
                        for (Layout layout : {Layout::Whole, Layout::Tiles, Layout::Fields}) {
                            const Setting s{pixelBytes, width, height, scale, rowPadding, topDown, progress};
                            const std::string wrong = renderedWrong(s, layout);
                            // The count goes up only for a wrong result, as the && stops before it
                            // otherwise. The first ten are described in full; later ones are only
                            // counted, and the check after the loops still fails for them.
                            if (!wrong.empty() && ++failures <= 10) ADD_FAILURE() << nameOf(s, layout) << ": " << wrong;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(record().imagesFetched.load(), record().imagesReleased.load());
    // unexpectedRefusals empties the list it reads, so this covers every refusal since the
    // previous reading. With the tests run in order, that includes those of the refused filter
    // context in the test before.
    EXPECT_EQ(unexpectedRefusals(), "");
}

// Checks how the parameter was described, then renders six pairs of size and scale, or only the
// three at full scale under the sparse host. Each frame is drawn in bands, so that cells cut by a
// window's edge have to join up with the next window.
TEST(OfxBundle, PebbleSizeCountsPixelsOfTheFullFrameAtEveryRenderScale) {
    ASSERT_NE(session().plugin(), nullptr) << session().fault();
    const PropertySet& pebbleSize = session().contextDescriptor.params.at(kPebbleSize).properties;
    EXPECT_EQ(pebbleSize.text(kOfxParamPropType), kOfxParamTypeInteger);
    EXPECT_EQ(pebbleSize.text(kOfxPropLabel), "Pebble size");
    EXPECT_EQ(pebbleSize.integer(kOfxParamPropDefault), 1);
    EXPECT_EQ(pebbleSize.integer(kOfxParamPropMin), 1);
    EXPECT_EQ(pebbleSize.integer(kOfxParamPropMax), 64);
    EXPECT_EQ(pebbleSize.integer(kOfxParamPropDisplayMax), 64);
    // At scale r a cell is max(1, round(s r)) pixels: 4 at 0.5 gives 2, 5 gives 3, 1 gives 1.
    for (const auto& [size, scale] : {std::pair{4, 1.0}, std::pair{4, 0.5}, std::pair{5, 0.5}, std::pair{1, 0.5},
                                      std::pair{64, 1.0}, std::pair{200, 1.0}}) {
        if (scale != 1.0 && !standardHost()) continue;
        Setting s{16, 150, 101, scale, 0, true, 0.55};
        // The expected pattern is computed with the size held to the maximum of 64, while the
        // parameter below still hands the plug-in the raw 200.
        s.pebbleSize = std::min(size, 64);
        const OfxRectI frame = s.frame();
        auto out = imageOf(16, frame, 0, true), from = imageOf(16, frame, 0, true), to = imageOf(16, frame, 0, true);
        fill(*from, 1);
        fill(*to, 2);
        setImages(s, out, from, to);
        // Has to follow setImages, which installs a function of its own that returns s.pebbleSize;
        // in the other order the plug-in would never see 200.
        session().instance.params.at(kPebbleSize).value = [size](OfxTime) { return double(size); };  // 200: taken to 64
        const std::vector<uint8_t> before = out->storage;
        OfxStatus status = kOfxStatOK;
        // Nine rows are no multiple of a 2, 4 or 64 pixel cell, so band edges fall inside cells.
        // The last band is cut to the frame: with 101 rows it starts at 99 and has 2, with 51 rows
        // it starts at 45 and has 6. The loop ends at the first band that fails.
        for (int y = 0; y < frame.y2 && status == kOfxStatOK; y += 9) {
            status = renderWindow(s, {0, y, frame.x2, std::min(y + 9, frame.y2)});
        }
        ASSERT_EQ(status, kOfxStatOK);
        EXPECT_EQ(firstWrong(s, *out, *from, *to, before), "") << "pebble size " << size << " at scale " << scale;
    }
}

// The two sources have bounds and row steps unlike the output's, so the plug-in must place each by
// its own bounds. Pixel (0, 0) lies outside SourceFrom and must come out as zero bytes where that
// source shows; in SourceTo it lies five rows and five columns in. Progress 0 and 1 show one
// source over the whole frame.
TEST(OfxBundle, SourcesShowTransparentBlackOutsideTheirImages) {
    ASSERT_NE(session().plugin(), nullptr) << session().fault();
    for (double progress : {0.35, 0.0, 1.0}) {
        Setting s;
        s.progress = progress;
        const OfxRectI frame = s.frame();
        auto out = imageOf(4, frame, 8, false);
        auto from = imageOf(4, {3, 2, 40, 25}, 4, true);  // smaller, and its own row step
        auto to = imageOf(4, {-5, -5, 60, 60}, 0, false);  // larger
        fill(*from, 1);
        fill(*to, 2);
        setImages(s, out, from, to);
        const std::vector<uint8_t> before = out->storage;
        ASSERT_EQ(renderWindow(s, frame), kOfxStatOK);
        EXPECT_EQ(firstWrong(s, *out, *from, *to, before), "") << "progress " << progress;
    }
}

TEST(OfxBundle, EightRendersAtOnceAndALargeWindowOverTheHostsThreads) {
    ASSERT_NE(session().plugin(), nullptr) << session().fault();
    // A window of 8 MiB: the plug-in splits it over the multithread suite where the
    // host has one, and renders it on the calling thread where it has not.
    Setting large{16, 640, 480, 1, 0, false, 0.45};
    const OfxRectI frame = large.frame();
    auto out = imageOf(16, frame, 0, false), from = imageOf(16, frame, 0, false), to = imageOf(16, frame, 0, false);
    fill(*from, 1);
    fill(*to, 2);
    setImages(large, out, from, to);
    const std::vector<uint8_t> before = out->storage;
    // Taken just before the render, so that only the suite calls of this one window count: one
    // under the standard host, none under the sparse one.
    const int calls = record().multiThreadCalls;
    ASSERT_EQ(renderWindow(large, frame), kOfxStatOK);
    EXPECT_EQ(record().multiThreadCalls, calls + (standardHost() ? 1 : 0));
    EXPECT_EQ(firstWrong(large, *out, *from, *to, before), "");

    // Eight windows of one frame rendered at once, as a fully thread-safe plug-in may be.
    Setting s{8, 64, 48, 1, 0, false, 0.55};
    const OfxRectI whole = s.frame();
    out = imageOf(8, whole, 0, false);
    from = imageOf(8, whole, 0, false);
    to = imageOf(8, whole, 0, false);
    fill(*from, 1);
    fill(*to, 2);
    setImages(s, out, from, to);
    const std::vector<uint8_t> start = out->storage;
    std::vector<std::thread> renders;
    std::atomic<int> failed{0};
    for (int i = 0; i < 8; ++i) {
        // The bands are six rows each and 8 x 6 = 48 covers the frame, so no two renders write the
        // same pixel. i is captured by value because the loop goes on changing it; each thread
        // adds 1 to the atomic count if its render fails.
        renders.emplace_back([&, i] { failed += renderWindow(s, {0, i * 6, 64, i * 6 + 6}) != kOfxStatOK; });
    }
    // Every thread has to be done before the count and the output are read.
    for (std::thread& render : renders) render.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(firstWrong(s, *out, *from, *to, start), "");
}

TEST(OfxBundle, IsIdentityNamesTheSourceShownWhole) {
    ASSERT_NE(session().plugin(), nullptr) << session().fault();
    // A null name means that neither source is shown whole. Values outside 0 to 1 count as the
    // nearer end and NaN counts as 0, while 0.05, close to the start, must still be rendered.
    const struct { double progress; const char* shown; } cases[] = {
        {0.0, kSourceFrom}, {std::numeric_limits<double>::quiet_NaN(), kSourceFrom}, {-2.0, kSourceFrom},
        {1.0, kSourceTo}, {5.0, kSourceTo}, {0.5, nullptr}, {0.05, nullptr}};
    for (const auto& c : cases) {
        session().instance.params.at(kTransition).value = [&c](OfxTime) { return c.progress; };
        PropertySet in(isIdentityArguments()), out(isIdentityResults());
        in.assign(kOfxPropTime, {number(3)});
        in.assign(kOfxImageEffectPropRenderWindow, {number(0), number(0), number(10), number(10)});
        const OfxStatus status =
            session().plugin()->mainEntry(kOfxImageEffectActionIsIdentity, session().instance.handle(), in.handle(), out.handle());
        EXPECT_EQ(status, c.shown ? kOfxStatOK : kOfxStatReplyDefault) << "progress " << c.progress;
        // The results are read only when the plug-in claimed an identity. The time has to come
        // back as the 3 that went in, so the host fetches the source's frame of the same moment.
        if (c.shown) {
            EXPECT_EQ(out.text(kOfxPropName), c.shown) << "progress " << c.progress;
            EXPECT_EQ(out.number(kOfxPropTime), 3.0) << "progress " << c.progress;
        }
    }
    // Also answers for the tests since the last reading of the list, which do not read it
    // themselves.
    EXPECT_EQ(unexpectedRefusals(), "");
}

TEST(OfxBundle, BadInputsFailWithAMessageAndWriteNothing) {
    ASSERT_NE(session().plugin(), nullptr) << session().fault();
    // spoil is a plain function pointer, so the lambdas capture nothing and reach the instance
    // only through their argument. message is a part of the text the plug-in must send, not the
    // whole of it.
    struct Case {
        const char* name;
        void (*spoil)(Effect&);
        const char* message;
    };
    // Each case breaks one thing in an otherwise good setup, so the message can be tied to its
    // cause. The short rows, for example, claim 8 bytes, room for just two of the 4-byte pixels.
    const Case cases[] = {
        {"SourceTo not connected",
         [](Effect& e) { e.clips.at(kSourceTo).properties.assign(kOfxImageClipPropConnected, {number(0)}); },
         "SourceTo is not connected"},
        {"SourceFrom of another depth", [](Effect& e) { e.clips.at(kSourceFrom).image = imageOf(16, {0, 0, 47, 31}, 0, false); },
         "one pixel depth"},
        {"SourceFrom not RGBA",
         [](Effect& e) {
             e.clips.at(kSourceFrom).image->properties.assign(kOfxImageEffectPropComponents, {text(kOfxImageComponentAlpha)});
         },
         "SourceFrom image is not RGBA"},
        {"Output of an unknown depth",
         [](Effect& e) { e.clips.at(kOutput).image->properties.assign(kOfxImageEffectPropPixelDepth, {text(kOfxBitDepthHalf)}); },
         "Output image is not of 8-bit"},
        {"SourceTo's image fetch failing", [](Effect& e) { e.clips.at(kSourceTo).image = nullptr; }, "SourceTo has no image"},
        {"no Transition parameter", [](Effect& e) { e.params.erase(kTransition); }, "Transition parameter"},
        {"rows shorter than the bounds",
         [](Effect& e) { e.clips.at(kSourceTo).image->properties.assign(kOfxImagePropRowBytes, {number(8)}); },
         "SourceTo image's pixels do not fit"},
        {"no pixels", [](Effect& e) { e.clips.at(kOutput).image->properties.assign(kOfxImagePropData, {pointer(nullptr)}); },
         "Output image's pixels do not fit"},
    };
    for (const Case& c : cases) {
        Setting s;
        const OfxRectI frame = s.frame();
        auto out = imageOf(4, frame, 0, false), from = imageOf(4, frame, 0, false), to = imageOf(4, frame, 0, false);
        setImages(s, out, from, to);
        // The copy brings back what a case changes in the instance itself, such as the erased
        // parameter or the unconnected clip. Changes to an image's properties need no undoing,
        // because each case makes its own images.
        const Effect kept = session().instance;
        c.spoil(session().instance);
        // Cleared after the setup, so that the single message expected below can only come from
        // this render.
        record().messages.clear();
        const std::vector<uint8_t> before = out->storage;
        EXPECT_EQ(renderWindow(s, frame), kOfxStatFailed) << c.name;
        EXPECT_EQ(out->storage, before) << c.name;
        ASSERT_EQ(record().messages.size(), 1u) << c.name;
        EXPECT_NE(record().messages[0].find(c.message), std::string::npos) << c.name << ": " << record().messages[0];
        // A render that fails halfway must still release the images it had fetched by then.
        EXPECT_EQ(record().imagesFetched.load(), record().imagesReleased.load()) << c.name;
        session().instance = kept;
    }
    EXPECT_EQ(unexpectedRefusals(), "");
}

// A host whose images need a copy larger than memory: the render fails as out of
// memory, and the host goes on.
TEST(OfxBundle, ACopyLargerThanMemoryFailsAsOutOfMemory) {
    // Like the bad inputs, but with a status of its own, so that a host can tell lack of memory
    // from images it set up wrongly.
    ASSERT_NE(session().plugin(), nullptr) << session().fault();
    Setting s;
    const OfxRectI frame = s.frame();
    auto out = imageOf(4, frame, 0, false), from = imageOf(4, frame, 0, false), to = imageOf(4, frame, 0, false);
    setImages(s, out, from, to);
    // The output claims 2^20 rows 2^30 bytes apart, so the sources, which cover only
    // the frame, are copied into a petabyte laid out as it.
    const OfxRectI claimed{0, 0, frame.x2, 1 << 20};
    // Only the properties lie; the storage keeps the size of the frame. The failure therefore has
    // to come before the first pixel is written, since the claimed rows lie far beyond the real
    // buffer.
    out->properties.assign(kOfxImagePropBounds, {number(claimed.x1), number(claimed.y1), number(claimed.x2), number(claimed.y2)});
    // 2^30 still fits the int in which the suite hands out row bytes; 2^31 would not.
    out->properties.assign(kOfxImagePropRowBytes, {number(1 << 30)});
    record().messages.clear();
    const std::vector<uint8_t> before = out->storage;
    EXPECT_EQ(renderWindow(s, claimed), kOfxStatErrMemory);
    EXPECT_EQ(out->storage, before);
    ASSERT_EQ(record().messages.size(), 1u);
    EXPECT_NE(record().messages[0].find("memory"), std::string::npos) << record().messages[0];
    EXPECT_EQ(record().imagesFetched.load(), record().imagesReleased.load());
}
