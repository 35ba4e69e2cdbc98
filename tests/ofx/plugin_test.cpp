// The OpenFX bundle in a host of our own: loaded from its bundle as hosts load it,
// described in the transition context, instantiated, and rendered through its
// actions at every depth, size, window, row step and render scale, each pixel checked
// against the rule; then the inputs a bad host or project hands over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "ofx/ofx_names.h"
#include "render/progress.h"
#include "test_host.h"
#include "tests/support/expected_pattern.h"
#include "tests/support/test_paths.h"

using namespace testhost;

namespace {

// The bundle on the command line, loaded once, described once, one instance made.
class Session {
public:
    Session() : bundle_(testPath(0)) {
        if (!bundle_.plugin) return;
        Plugin& p = *bundle_.plugin;
        loaded = p.mainEntry(action::kLoad, nullptr, nullptr, nullptr);
        described = p.mainEntry(action::kDescribe, descriptor.handle(), nullptr, nullptr);
        PropertySet context;
        context.values[prop::kContext].strings = {kContextTransition};
        describedInContext = p.mainEntry(action::kDescribeInContext, contextDescriptor.handle(), context.handle(), nullptr);
        instance.clips = contextDescriptor.clips;
        instance.params = contextDescriptor.params;
        for (auto& [name, clip] : instance.clips) clip.properties.values[prop::kConnected].ints = {1};
        created = p.mainEntry(action::kCreateInstance, instance.handle(), nullptr, nullptr);
    }
    Plugin* plugin() const { return bundle_.plugin; }
    const std::string& fault() const { return bundle_.fault; }

    Status loaded = -1, described = -1, describedInContext = -1, created = -1;
    Effect descriptor, contextDescriptor, instance;

private:
    LoadedBundle bundle_;
};

Session& session() {
    static Session theSession;
    return theSession;
}

void fill(Image& image, int seed) {
    for (int y = image.bounds.y1; y < image.bounds.y2; ++y) {
        for (int x = image.bounds.x1; x < image.bounds.x2; ++x) {
            uint8_t* pixel = image.at(x, y);
            for (int b = 0; b < image.pixelBytes; ++b) pixel[b] = uint8_t((x * 31 + y * 17 + b * 7) * (seed * 2 + 1) + seed * 91);
        }
    }
}

std::shared_ptr<Image> imageOf(int pixelBytes, RectI bounds, int rowPadding, bool topDown) {
    const int rowBytes = (bounds.x2 - bounds.x1) * pixelBytes + rowPadding;
    const char* depth = pixelBytes == 4 ? kBitDepthByte : pixelBytes == 8 ? kBitDepthShort : kBitDepthFloat;
    auto image = std::make_shared<Image>(pixelBytes, bounds, topDown ? -rowBytes : rowBytes);
    PropertySet& p = image->properties;
    p.values[prop::kData].pointers = {image->base};
    p.values[prop::kBounds].ints = {bounds.x1, bounds.y1, bounds.x2, bounds.y2};
    p.values[prop::kRowBytes].ints = {image->rowBytes};
    p.values[prop::kPixelDepth].strings = {depth};
    p.values[prop::kComponents].strings = {kComponentRGBA};
    p.values[prop::kPixelAspectRatio].doubles = {1.0};
    return image;
}

// One render's setting: a width x height frame (canonical), at a render scale, its
// images of one depth and row step, and the Transition's value.
struct Setting {
    int pixelBytes = 4;
    int width = 47, height = 31;
    double scale = 1;
    int rowPadding = 0;
    bool topDown = false;
    double progress = 0.35;
    int pebbleSize = 1;  // the parameter, in pixels of the full-resolution frame
    int pixelWidth() const { return int(std::ceil(width * scale)); }
    int pixelHeight() const { return int(std::ceil(height * scale)); }
};

// The instance's clips given their images: the sources' regions of definition the
// whole frame, the output's their union.
void setImages(const Setting& setting, std::shared_ptr<Image> out, std::shared_ptr<Image> from, std::shared_ptr<Image> to) {
    Effect& effect = session().instance;
    const RectD frame{0, 0, double(setting.width), double(setting.height)};
    effect.clips[kClipOutput].image = out;
    effect.clips[kClipSourceFrom].image = from;
    effect.clips[kClipSourceTo].image = to;
    for (auto& [name, clip] : effect.clips) clip.definition = frame;
    effect.params[kParamTransition].values["value"].doubles = {setting.progress};
    effect.params["PebbleSize"].values["value"].ints = {setting.pebbleSize};
}

Status renderWindow(const Setting& setting, RectI window) {
    PropertySet args;
    args.values[prop::kTime].doubles = {7};
    args.values[prop::kRenderWindow].ints = {window.x1, window.y1, window.x2, window.y2};
    args.values[prop::kRenderScale].doubles = {setting.scale, setting.scale};
    return session().plugin()->mainEntry(action::kRender, session().instance.handle(), args.handle(), nullptr);
}

// The first pixel that is not as the rule says, or a byte outside the output's pixels
// that changed: the tile anchored at the frame's top-left pixel, rows counted down
// from the top, a source's pixel transparent black outside its image.
std::string firstWrong(const Setting& setting, Image& out, Image& from, Image& to, const std::vector<uint8_t>& before) {
    const float progress = pebblize::saturatedProgress(setting.progress);
    const int32_t level = pebblize::showsVbWhole(progress) ? 10 : pebblize::showsVaWhole(progress) ? 0 : pebblize::revealLevel(progress);
    const int top = setting.pixelHeight() - 1;
    const int cell = std::max(1, int(std::lround(setting.pebbleSize * setting.scale)));
    std::vector<uint8_t> expected = before;
    for (int y = out.bounds.y1; y < out.bounds.y2; ++y) {
        for (int x = out.bounds.x1; x < out.bounds.x2; ++x) {
            Image& source = expectedSourceInCells(0, level, top - y, x, cell) == 'b' ? to : from;
            const bool inside = x >= source.bounds.x1 && x < source.bounds.x2 && y >= source.bounds.y1 && y < source.bounds.y2;
            uint8_t* want = expected.data() + (out.at(x, y) - out.storage.data());
            if (inside) std::memcpy(want, source.at(x, y), size_t(out.pixelBytes));
            else std::memset(want, 0, size_t(out.pixelBytes));
        }
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        if (out.storage[i] != expected[i]) return "byte " + std::to_string(i) + " of the output's storage";
    }
    return "";
}

std::string nameOf(const Setting& s, const char* window) {
    return std::to_string(s.pixelBytes * 2) + "-bit channels, " + std::to_string(s.width) + "x" + std::to_string(s.height) +
           " at scale " + std::to_string(s.scale) + ", row padding " + std::to_string(s.rowPadding) +
           (s.topDown ? ", top-down rows" : "") + ", progress " + std::to_string(s.progress) + ", " + window;
}

}  // namespace

TEST(OfxBundle, LoadsAndDescribesOneTransition) {
    Session& s = session();
    ASSERT_NE(s.plugin(), nullptr) << s.fault();
    EXPECT_STREQ(s.plugin()->pluginApi, kImageEffectPluginApi);
    EXPECT_EQ(s.plugin()->apiVersion, 1);
    EXPECT_STREQ(s.plugin()->pluginIdentifier, "org.pebblize.Pebblize");
    EXPECT_EQ(s.plugin()->pluginVersionMajor, 2u);
    EXPECT_EQ(s.plugin()->pluginVersionMinor, 0u);
    EXPECT_EQ(s.loaded, kOK);
    EXPECT_EQ(s.described, kOK);
    EXPECT_EQ(s.describedInContext, kOK);
    EXPECT_EQ(s.created, kReplyDefault);  // nothing of its own to make

    const PropertySet& effect = s.descriptor.properties;
    EXPECT_EQ(effect.string(prop::kLabel), "Pebblize");
    EXPECT_EQ(effect.string(prop::kSupportedContexts), kContextTransition);
    EXPECT_EQ(effect.count(prop::kSupportedContexts), 1u);
    EXPECT_EQ(effect.string(prop::kSupportedPixelDepths, 0), kBitDepthByte);
    EXPECT_EQ(effect.string(prop::kSupportedPixelDepths, 1), kBitDepthShort);
    EXPECT_EQ(effect.string(prop::kSupportedPixelDepths, 2), kBitDepthFloat);
    EXPECT_EQ(effect.integer(prop::kSupportsTiles), 1);
    EXPECT_EQ(effect.integer(prop::kSupportsMultiResolution), 1);
    EXPECT_EQ(effect.integer(prop::kTemporalClipAccess), 0);
    EXPECT_EQ(effect.string(prop::kRenderThreadSafety), kRenderFullySafe);
    EXPECT_EQ(effect.integer(prop::kHostFrameThreading), 1);
    EXPECT_FALSE(effect.string(prop::kPluginDescription).empty());
    EXPECT_FALSE(effect.string(prop::kGrouping).empty());

    for (const char* clip : {kClipSourceFrom, kClipSourceTo, kClipOutput}) {
        ASSERT_EQ(s.contextDescriptor.clips.count(clip), 1u) << clip;
        EXPECT_EQ(s.contextDescriptor.clips.at(clip).properties.string(prop::kSupportedComponents), kComponentRGBA) << clip;
    }
    EXPECT_EQ(s.contextDescriptor.clips.size(), 3u);
    ASSERT_EQ(s.contextDescriptor.params.count(kParamTransition), 1u);
    const PropertySet& transition = s.contextDescriptor.params.at(kParamTransition);
    EXPECT_EQ(transition.string("type"), kParamTypeDouble);
    EXPECT_EQ(transition.number(prop::kParamMin), 0.0);
    EXPECT_EQ(transition.number(prop::kParamMax), 1.0);

    // Any other context is refused.
    PropertySet filter;
    filter.values[prop::kContext].strings = {"OfxImageEffectContextFilter"};
    Effect other;
    EXPECT_EQ(s.plugin()->mainEntry(action::kDescribeInContext, other.handle(), filter.handle(), nullptr), kErrUnsupported);
}

TEST(OfxBundle, EveryDepthSizeWindowRowStepAndScaleShowsThePattern) {
    ASSERT_NE(session().plugin(), nullptr) << session().fault();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    int failures = 0;
    for (int pixelBytes : {4, 8, 16}) {
        for (const auto& [width, height] : {std::pair{47, 31}, std::pair{1, 1}, std::pair{10, 5}}) {
            for (double scale : {1.0, 0.5}) {
                for (const auto& [rowPadding, topDown] : {std::pair{0, false}, std::pair{12, false}, std::pair{0, true}}) {
                    for (double progress : {0.7, 0.9, 0.0, 1.0, nan, 0.35}) {
                        for (bool tiled : {false, true}) {
                            Setting s{pixelBytes, width, height, scale, rowPadding, topDown, progress};
                            const RectI frame{0, 0, s.pixelWidth(), s.pixelHeight()};
                            auto out = imageOf(pixelBytes, frame, rowPadding, topDown);
                            auto from = imageOf(pixelBytes, frame, rowPadding, topDown);
                            auto to = imageOf(pixelBytes, frame, rowPadding, topDown);
                            fill(*from, 1);
                            fill(*to, 2);
                            setImages(s, out, from, to);
                            const std::vector<uint8_t> before = out->storage;
                            // Whole, or tiles of 7 x 4 from odd offsets, as a host's tiles may lie.
                            Status status = kOK;
                            for (int y = 0; y < frame.y2 && status == kOK; y += tiled ? 4 : frame.y2) {
                                for (int x = 0; x < frame.x2 && status == kOK; x += tiled ? 7 : frame.x2) {
                                    const RectI tile{x, y, tiled ? std::min(x + 7, frame.x2) : frame.x2,
                                                     tiled ? std::min(y + 4, frame.y2) : frame.y2};
                                    status = renderWindow(s, tile);
                                }
                            }
                            const std::string wrong = status == kOK ? firstWrong(s, *out, *from, *to, before) : "render failed";
                            if (!wrong.empty() && ++failures <= 10) ADD_FAILURE() << nameOf(s, tiled ? "tiles" : "whole") << ": " << wrong;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(record().imagesFetched.load(), record().imagesReleased.load());
}

TEST(OfxBundle, PebbleSizeCountsPixelsOfTheFullFrameAtEveryRenderScale) {
    ASSERT_NE(session().plugin(), nullptr) << session().fault();
    const PropertySet& pebbleSize = session().contextDescriptor.params.at("PebbleSize");
    EXPECT_EQ(pebbleSize.string("type"), "OfxParamTypeInteger");
    EXPECT_EQ(pebbleSize.integer(prop::kParamDefault), 1);
    EXPECT_EQ(pebbleSize.integer(prop::kParamMin), 1);
    EXPECT_EQ(pebbleSize.integer(prop::kParamMax), 64);
    // At scale r a cell is max(1, round(s r)) pixels: 4 at 0.5 gives 2, 5 gives 3, 1 gives 1.
    for (const auto& [size, scale] : {std::pair{4, 1.0}, std::pair{4, 0.5}, std::pair{5, 0.5}, std::pair{1, 0.5},
                                      std::pair{64, 1.0}, std::pair{200, 1.0}}) {
        Setting s{16, 150, 101, scale, 0, true, 0.55};
        s.pebbleSize = std::min(size, 64);
        const RectI frame{0, 0, s.pixelWidth(), s.pixelHeight()};
        auto out = imageOf(16, frame, 0, true), from = imageOf(16, frame, 0, true), to = imageOf(16, frame, 0, true);
        fill(*from, 1);
        fill(*to, 2);
        setImages(s, out, from, to);
        session().instance.params["PebbleSize"].values["value"].ints = {size};  // 200: taken to 64
        const std::vector<uint8_t> before = out->storage;
        Status status = kOK;
        for (int y = 0; y < frame.y2 && status == kOK; y += 9) {
            status = renderWindow(s, {0, y, frame.x2, std::min(y + 9, frame.y2)});
        }
        ASSERT_EQ(status, kOK);
        EXPECT_EQ(firstWrong(s, *out, *from, *to, before), "") << "pebble size " << size << " at scale " << scale;
    }
}

TEST(OfxBundle, SourcesShowTransparentBlackOutsideTheirImages) {
    ASSERT_NE(session().plugin(), nullptr) << session().fault();
    for (double progress : {0.35, 0.0, 1.0}) {
        Setting s;
        s.progress = progress;
        const RectI frame{0, 0, s.pixelWidth(), s.pixelHeight()};
        auto out = imageOf(4, frame, 8, false);
        auto from = imageOf(4, {3, 2, 40, 25}, 4, true);  // smaller, and its own row step
        auto to = imageOf(4, {-5, -5, 60, 60}, 0, false);  // larger
        fill(*from, 1);
        fill(*to, 2);
        setImages(s, out, from, to);
        const std::vector<uint8_t> before = out->storage;
        ASSERT_EQ(renderWindow(s, {0, 0, frame.x2, frame.y2}), kOK);
        EXPECT_EQ(firstWrong(s, *out, *from, *to, before), "") << "progress " << progress;
    }
}

TEST(OfxBundle, EightRendersAtOnceAndALargeWindowOverTheHostsThreads) {
    ASSERT_NE(session().plugin(), nullptr) << session().fault();
    // A window of 8 MiB: the plug-in splits it over the multithread suite.
    Setting large{16, 640, 480, 1, 0, false, 0.45};
    const RectI frame{0, 0, 640, 480};
    auto out = imageOf(16, frame, 0, false), from = imageOf(16, frame, 0, false), to = imageOf(16, frame, 0, false);
    fill(*from, 1);
    fill(*to, 2);
    setImages(large, out, from, to);
    const std::vector<uint8_t> before = out->storage;
    const int calls = record().multiThreadCalls;
    ASSERT_EQ(renderWindow(large, frame), kOK);
    EXPECT_EQ(record().multiThreadCalls, calls + 1);
    EXPECT_EQ(firstWrong(large, *out, *from, *to, before), "");

    // Eight windows of one frame rendered at once, as a fully thread-safe plug-in may be.
    Setting s{8, 64, 48, 1, 0, false, 0.55};
    const RectI whole{0, 0, 64, 48};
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
        renders.emplace_back([&, i] { failed += renderWindow(s, {0, i * 6, 64, i * 6 + 6}) != kOK; });
    }
    for (std::thread& render : renders) render.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(firstWrong(s, *out, *from, *to, start), "");
}

TEST(OfxBundle, IsIdentityNamesTheSourceShownWhole) {
    ASSERT_NE(session().plugin(), nullptr) << session().fault();
    const struct { double progress; const char* shown; } cases[] = {
        {0.0, kClipSourceFrom}, {std::numeric_limits<double>::quiet_NaN(), kClipSourceFrom}, {-2.0, kClipSourceFrom},
        {1.0, kClipSourceTo}, {5.0, kClipSourceTo}, {0.5, nullptr}, {0.05, nullptr}};
    for (const auto& c : cases) {
        session().instance.params[kParamTransition].values["value"].doubles = {c.progress};
        PropertySet in, out;
        in.values[prop::kTime].doubles = {3};
        in.values[prop::kRenderScale].doubles = {1, 1};
        in.values[prop::kRenderWindow].ints = {0, 0, 10, 10};
        const Status status = session().plugin()->mainEntry(action::kIsIdentity, session().instance.handle(), in.handle(), out.handle());
        EXPECT_EQ(status, c.shown ? kOK : kReplyDefault) << "progress " << c.progress;
        if (c.shown) {
            EXPECT_EQ(out.string(prop::kName), c.shown) << "progress " << c.progress;
            EXPECT_EQ(out.number(prop::kTime), 3.0) << "progress " << c.progress;
        }
    }
}

TEST(OfxBundle, BadInputsFailWithAMessageAndWriteNothing) {
    ASSERT_NE(session().plugin(), nullptr) << session().fault();
    struct Case {
        const char* name;
        void (*spoil)(Effect&);
        const char* message;
    };
    const Case cases[] = {
        {"SourceTo not connected", [](Effect& e) { e.clips[kClipSourceTo].properties.values[prop::kConnected].ints = {0}; },
         "SourceTo is not connected"},
        {"SourceFrom of another depth", [](Effect& e) { e.clips[kClipSourceFrom].image = imageOf(16, {0, 0, 47, 31}, 0, false); },
         "one pixel depth"},
        {"SourceFrom not RGBA",
         [](Effect& e) { e.clips[kClipSourceFrom].image->properties.values[prop::kComponents].strings = {"OfxImageComponentAlpha"}; },
         "SourceFrom image is not RGBA"},
        {"Output of an unknown depth",
         [](Effect& e) { e.clips[kClipOutput].image->properties.values[prop::kPixelDepth].strings = {"OfxBitDepthHalf"}; },
         "Output image is not of 8-bit"},
        {"SourceTo's image fetch failing", [](Effect& e) { e.clips[kClipSourceTo].image = nullptr; }, "SourceTo has no image"},
        {"no Transition parameter", [](Effect& e) { e.params.erase(kParamTransition); }, "Transition parameter"},
        {"image without bounds", [](Effect& e) { e.clips[kClipSourceTo].image->properties.values.erase(prop::kBounds); },
         "SourceTo image lacks"},
    };
    for (const Case& c : cases) {
        Setting s;
        const RectI frame{0, 0, s.pixelWidth(), s.pixelHeight()};
        auto out = imageOf(4, frame, 0, false), from = imageOf(4, frame, 0, false), to = imageOf(4, frame, 0, false);
        setImages(s, out, from, to);
        const Effect kept = session().instance;
        c.spoil(session().instance);
        record().messages.clear();
        const std::vector<uint8_t> before = out->storage;
        EXPECT_EQ(renderWindow(s, frame), kFailed) << c.name;
        EXPECT_EQ(out->storage, before) << c.name;
        ASSERT_EQ(record().messages.size(), 1u) << c.name;
        EXPECT_NE(record().messages[0].find(c.message), std::string::npos) << c.name << ": " << record().messages[0];
        EXPECT_EQ(record().imagesFetched.load(), record().imagesReleased.load()) << c.name;
        session().instance = kept;
    }
}

// A host whose images need a copy larger than memory: the render fails as out of
// memory, and the host goes on.
TEST(OfxBundle, ACopyLargerThanMemoryFailsAsOutOfMemory) {
    ASSERT_NE(session().plugin(), nullptr) << session().fault();
    Setting s;
    const RectI frame{0, 0, s.pixelWidth(), s.pixelHeight()};
    auto out = imageOf(4, frame, 0, false), from = imageOf(4, frame, 0, false), to = imageOf(4, frame, 0, false);
    setImages(s, out, from, to);
    const Effect kept = session().instance;
    // The output claims 2^20 rows 2^30 bytes apart, so the sources, which cover only
    // the frame, are copied into a petabyte laid out as it.
    const RectI claimed{0, 0, frame.x2, 1 << 20};
    out->properties.values[prop::kBounds].ints = {claimed.x1, claimed.y1, claimed.x2, claimed.y2};
    out->properties.values[prop::kRowBytes].ints = {1 << 30};
    record().messages.clear();
    const std::vector<uint8_t> before = out->storage;
    EXPECT_EQ(renderWindow(s, claimed), kErrMemory);
    EXPECT_EQ(out->storage, before);
    ASSERT_EQ(record().messages.size(), 1u);
    EXPECT_NE(record().messages[0].find("memory"), std::string::npos) << record().messages[0];
    EXPECT_EQ(record().imagesFetched.load(), record().imagesReleased.load());
    session().instance = kept;
}
