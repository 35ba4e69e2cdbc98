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
#include <vector>

#include "render/progress.h"
#include "test_host.h"
#include "tests/support/expected_pattern.h"
#include "tests/support/test_paths.h"

using namespace testhost;

namespace {

constexpr char kTransition[] = "Transition";
constexpr char kPebbleSize[] = "PebbleSize";
constexpr char kSourceFrom[] = "SourceFrom";
constexpr char kSourceTo[] = "SourceTo";
constexpr char kOutput[] = "Output";

HostKind hostKindOfCommandLine() {
    const HostKind kind = testPath(1) == "sparse" ? HostKind::Sparse : HostKind::Standard;
    setHostKind(kind);
    return kind;
}

// What the host refused that it should not have: a standard host refuses nothing
// the plug-in asks, a sparse one only the names it does not know.
std::string unexpectedRefusals() {
    std::string unexpected;
    for (const Refusal& refusal : takeRefusals()) {
        if (refusal.status == kOfxStatErrUnknown && !knownToThisHost(refusal.name)) continue;
        unexpected += refusal.name + " (status " + std::to_string(refusal.status) + ") ";
    }
    return unexpected;
}

// The bundle on the command line, loaded once, described once, one instance made.
class Session {
public:
    Session() : kind(hostKindOfCommandLine()), bundle_(testPath(0)) {
        if (!bundle_.plugin) return;
        OfxPlugin& p = *bundle_.plugin;
        loaded = p.mainEntry(kOfxActionLoad, nullptr, nullptr, nullptr);
        described = p.mainEntry(kOfxActionDescribe, descriptor.handle(), nullptr, nullptr);
        describeRefusals = unexpectedRefusals();
        PropertySet context(describeInContextArguments());
        context.assign(kOfxImageEffectPropContext, {text(kOfxImageEffectContextTransition)});
        describedInContext =
            p.mainEntry(kOfxImageEffectActionDescribeInContext, contextDescriptor.handle(), context.handle(), nullptr);
        describeRefusals += unexpectedRefusals();
        instance = Effect::instanceOf(contextDescriptor);
        created = p.mainEntry(kOfxActionCreateInstance, instance.handle(), nullptr, nullptr);
    }
    OfxPlugin* plugin() const { return bundle_.plugin; }
    const std::string& fault() const { return bundle_.fault; }

    HostKind kind;
    OfxStatus loaded = -1, described = -1, describedInContext = -1, created = -1;
    std::string describeRefusals;
    Effect descriptor{Effect::Kind::Descriptor}, contextDescriptor{Effect::Kind::Descriptor},
        instance{Effect::Kind::Instance};

private:
    LoadedBundle bundle_;
};

Session& session() {
    static Session theSession;
    return theSession;
}

bool standardHost() { return session().kind == HostKind::Standard; }

void fill(Image& image, int seed) {
    for (int y = image.bounds.y1; y < image.bounds.y2; ++y) {
        for (int x = image.bounds.x1; x < image.bounds.x2; ++x) {
            uint8_t* pixel = image.at(x, y);
            for (int b = 0; b < image.pixelBytes; ++b) pixel[b] = uint8_t((x * 31 + y * 17 + b * 7) * (seed * 2 + 1) + seed * 91);
        }
    }
}

std::shared_ptr<Image> imageOf(int pixelBytes, OfxRectI bounds, int rowPadding, bool topDown) {
    const int rowBytes = (bounds.x2 - bounds.x1) * pixelBytes + rowPadding;
    const char* depth = pixelBytes == 4 ? kOfxBitDepthByte : pixelBytes == 8 ? kOfxBitDepthShort : kOfxBitDepthFloat;
    auto image = std::make_shared<Image>(pixelBytes, bounds, topDown ? -rowBytes : rowBytes);
    PropertySet& p = image->properties;
    p.assign(kOfxImagePropData, {pointer(image->base)});
    const std::vector<Value> rect{number(bounds.x1), number(bounds.y1), number(bounds.x2), number(bounds.y2)};
    p.assign(kOfxImagePropBounds, rect);
    p.assign(kOfxImagePropRegionOfDefinition, rect);
    p.assign(kOfxImagePropRowBytes, {number(image->rowBytes)});
    p.assign(kOfxImageEffectPropPixelDepth, {text(depth)});
    p.assign(kOfxImageEffectPropComponents, {text(kOfxImageComponentRGBA)});
    return image;
}

// The same picture with one field's lines doubled, as a host extracts a field by
// default: each line shows the field line of its pair.
std::shared_ptr<Image> fieldOf(const Image& frame, bool lower) {
    auto field = std::make_shared<Image>(frame);
    field->base = field->storage.data() + (frame.base - frame.storage.data());
    field->properties.assign(kOfxImagePropData, {pointer(field->base)});
    field->properties.assign(kOfxImagePropField, {text(lower ? kOfxImageFieldLower : kOfxImageFieldUpper)});
    for (int y = frame.bounds.y1; y < frame.bounds.y2; ++y) {
        int line = lower ? y & ~1 : y | 1;
        if (line >= frame.bounds.y2) line = y - 1;
        std::memcpy(field->at(frame.bounds.x1, y), const_cast<Image&>(frame).at(frame.bounds.x1, line),
                    size_t(frame.bounds.x2 - frame.bounds.x1) * frame.pixelBytes);
    }
    return field;
}

// One render's setting: a width x height frame (canonical), at a render scale, its
// images of one depth and row step, and the Transition's value at time 7 (it moves on
// by 0.1 a frame, so a later field shows a later step).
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
    OfxRectI frame() const { return {0, 0, pixelWidth(), pixelHeight()}; }
    double progressAt(OfxTime time) const { return progress + (time - 7) * 0.1; }
};

constexpr OfxTime kTime = 7;

// The instance's clips given their images: the sources' regions of definition the
// whole frame, the output's their union.
void setImages(const Setting& setting, std::shared_ptr<Image> out, std::shared_ptr<Image> from, std::shared_ptr<Image> to) {
    Effect& effect = session().instance;
    const OfxRectD frame{0, 0, double(setting.width), double(setting.height)};
    effect.clips.at(kOutput).image = out;
    effect.clips.at(kSourceFrom).image = from;
    effect.clips.at(kSourceTo).image = to;
    for (auto& [name, clip] : effect.clips) clip.definition = frame;
    effect.params.at(kTransition).value = [setting](OfxTime time) { return setting.progressAt(time); };
    effect.params.at(kPebbleSize).value = [setting](OfxTime) { return double(setting.pebbleSize); };
}

// The action's arguments, with what this host knows of them.
PropertySet renderArgs(const Setting& setting, OfxRectI window, OfxTime time, const char* field) {
    PropertySet args(renderArguments());
    args.assign(kOfxPropTime, {number(time)});
    args.assign(kOfxImageEffectPropRenderWindow, {number(window.x1), number(window.y1), number(window.x2), number(window.y2)});
    if (args.holds(kOfxImageEffectPropRenderScale)) {
        args.assign(kOfxImageEffectPropRenderScale, {number(setting.scale), number(setting.scale)});
    }
    if (args.holds(kOfxImageEffectPropFieldToRender)) args.assign(kOfxImageEffectPropFieldToRender, {text(field)});
    return args;
}

OfxStatus renderWindow(const Setting& setting, OfxRectI window, OfxTime time = kTime, const char* field = kOfxImageFieldNone) {
    const PropertySet args = renderArgs(setting, window, time, field);
    return session().plugin()->mainEntry(kOfxImageEffectActionRender, session().instance.handle(), args.handle(), nullptr);
}

// The first pixel of the rows checked that is not as the rule says at this time, or
// a byte outside the output's pixels that changed: the tile anchored at the frame's
// top-left pixel, rows counted down from the top, a source's pixel transparent black
// outside its image.
std::string firstWrong(const Setting& setting, Image& out, Image& from, Image& to, const std::vector<uint8_t>& before,
                       OfxTime time = kTime, const std::function<bool(int)>& rowChecked = [](int) { return true; }) {
    const float progress = pebblize::saturatedProgress(setting.progressAt(time));
    const int32_t level = pebblize::showsVbWhole(progress) ? 10 : pebblize::showsVaWhole(progress) ? 0 : pebblize::revealLevel(progress);
    const int top = setting.pixelHeight() - 1;
    const int cell = std::max(1, int(std::lround(setting.pebbleSize * setting.scale)));
    std::vector<uint8_t> expected = before;
    for (int y = out.bounds.y1; y < out.bounds.y2; ++y) {
        for (int x = out.bounds.x1; x < out.bounds.x2; ++x) {
            uint8_t* want = expected.data() + (out.at(x, y) - out.storage.data());
            if (!rowChecked(y)) {
                std::memcpy(want, out.at(x, y), size_t(out.pixelBytes));
                continue;
            }
            Image& source = expectedSourceInCells(0, level, top - y, x, cell) == 'b' ? to : from;
            const bool inside = x >= source.bounds.x1 && x < source.bounds.x2 && y >= source.bounds.y1 && y < source.bounds.y2;
            if (inside) std::memcpy(want, source.at(x, y), size_t(out.pixelBytes));
            else std::memset(want, 0, size_t(out.pixelBytes));
        }
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        if (out.storage[i] != expected[i]) return "byte " + std::to_string(i) + " of the output's storage";
    }
    return "";
}

enum class Layout { Whole, Tiles, Fields };

// Renders the frame as a host would in this layout and returns what was wrong:
// whole, in tiles of 7 x 4 from odd offsets, or as two fields, the lower first, each
// from sources whose lines of that field are doubled, each output's own lines kept.
std::string renderedWrong(const Setting& s, Layout layout) {
    const OfxRectI frame = s.frame();
    auto from = imageOf(s.pixelBytes, frame, s.rowPadding, s.topDown);
    auto to = imageOf(s.pixelBytes, frame, s.rowPadding, s.topDown);
    fill(*from, 1);
    fill(*to, 2);
    if (layout == Layout::Fields) {
        std::string wrong;
        for (const bool lower : {true, false}) {
            auto out = imageOf(s.pixelBytes, frame, s.rowPadding, s.topDown);
            setImages(s, out, fieldOf(*from, lower), fieldOf(*to, lower));
            const std::vector<uint8_t> before = out->storage;
            const OfxTime time = lower ? kTime : kTime + 0.5;
            if (renderWindow(s, frame, time, lower ? kOfxImageFieldLower : kOfxImageFieldUpper) != kOfxStatOK) {
                return "render failed";
            }
            wrong = firstWrong(s, *out, *from, *to, before, time, [lower](int y) { return (y % 2 == 0) == lower; });
            if (!wrong.empty()) return (lower ? "lower field: " : "upper field: ") + wrong;
        }
        return "";
    }
    auto out = imageOf(s.pixelBytes, frame, s.rowPadding, s.topDown);
    setImages(s, out, from, to);
    const std::vector<uint8_t> before = out->storage;
    const int tileWidth = layout == Layout::Tiles ? 7 : frame.x2, tileHeight = layout == Layout::Tiles ? 4 : frame.y2;
    for (int y = 0; y < frame.y2; y += tileHeight) {
        for (int x = 0; x < frame.x2; x += tileWidth) {
            const OfxRectI tile{x, y, std::min(x + tileWidth, frame.x2), std::min(y + tileHeight, frame.y2)};
            if (renderWindow(s, tile) != kOfxStatOK) return "render failed";
        }
    }
    return firstWrong(s, *out, *from, *to, before);
}

std::string nameOf(const Setting& s, Layout layout) {
    static const char* const layouts[] = {"whole", "tiles", "two fields"};
    return std::to_string(s.pixelBytes * 2) + "-bit channels, " + std::to_string(s.width) + "x" + std::to_string(s.height) +
           " at scale " + std::to_string(s.scale) + ", row padding " + std::to_string(s.rowPadding) +
           (s.topDown ? ", top-down rows" : "") + ", progress " + std::to_string(s.progress) + ", " +
           layouts[int(layout)];
}

// A host without render scales renders at full resolution only.
std::vector<double> renderScales() { return standardHost() ? std::vector<double>{1.0, 0.5} : std::vector<double>{1.0}; }

}  // namespace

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
    EXPECT_EQ(s.created, kOfxStatReplyDefault);  // nothing of its own to make
    // Every name the plug-in set is one the standard lists on that object.
    EXPECT_EQ(s.describeRefusals, "");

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
    for (const auto& [name, value] : optional) {
        EXPECT_EQ(effect.holds(name), knownToThisHost(name)) << name;
        if (effect.holds(name)) {
            EXPECT_EQ(effect.integer(name), value) << name;
        }
    }

    for (const char* clip : {kSourceFrom, kSourceTo, kOutput}) {
        ASSERT_EQ(s.contextDescriptor.clips.count(clip), 1u) << clip;
        const PropertySet& properties = s.contextDescriptor.clips.at(clip).properties;
        EXPECT_EQ(properties.count(kOfxImageEffectPropSupportedComponents), 1u) << clip;
        EXPECT_EQ(properties.text(kOfxImageEffectPropSupportedComponents), kOfxImageComponentRGBA) << clip;
        EXPECT_EQ(properties.integer(kOfxImageEffectPropSupportsTiles), 1) << clip;
    }
    EXPECT_EQ(s.contextDescriptor.clips.size(), 3u);
    ASSERT_EQ(s.contextDescriptor.params.count(kTransition), 1u);
    EXPECT_EQ(s.contextDescriptor.params.at(kTransition).type, kOfxParamTypeDouble);

    // Any other context is refused.
    PropertySet filter(describeInContextArguments());
    filter.assign(kOfxImageEffectPropContext, {text(kOfxImageEffectContextFilter)});
    Effect other(Effect::Kind::Descriptor);
    EXPECT_EQ(s.plugin()->mainEntry(kOfxImageEffectActionDescribeInContext, other.handle(), filter.handle(), nullptr),
              kOfxStatErrUnsupported);
    EXPECT_TRUE(other.clips.empty());
}

TEST(OfxBundle, EveryDepthSizeWindowRowStepScaleAndFieldShowsThePattern) {
    ASSERT_NE(session().plugin(), nullptr) << session().fault();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    int failures = 0;
    for (int pixelBytes : {4, 8, 16}) {
        for (const auto& [width, height] : {std::pair{47, 31}, std::pair{1, 1}, std::pair{10, 5}}) {
            for (double scale : renderScales()) {
                for (const auto& [rowPadding, topDown] : {std::pair{0, false}, std::pair{12, false}, std::pair{0, true}}) {
                    for (double progress : {0.7, 0.9, 0.0, 1.0, nan, 0.35}) {
                        for (Layout layout : {Layout::Whole, Layout::Tiles, Layout::Fields}) {
                            const Setting s{pixelBytes, width, height, scale, rowPadding, topDown, progress};
                            const std::string wrong = renderedWrong(s, layout);
                            if (!wrong.empty() && ++failures <= 10) ADD_FAILURE() << nameOf(s, layout) << ": " << wrong;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(record().imagesFetched.load(), record().imagesReleased.load());
    EXPECT_EQ(unexpectedRefusals(), "");
}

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
        s.pebbleSize = std::min(size, 64);
        const OfxRectI frame = s.frame();
        auto out = imageOf(16, frame, 0, true), from = imageOf(16, frame, 0, true), to = imageOf(16, frame, 0, true);
        fill(*from, 1);
        fill(*to, 2);
        setImages(s, out, from, to);
        session().instance.params.at(kPebbleSize).value = [size](OfxTime) { return double(size); };  // 200: taken to 64
        const std::vector<uint8_t> before = out->storage;
        OfxStatus status = kOfxStatOK;
        for (int y = 0; y < frame.y2 && status == kOfxStatOK; y += 9) {
            status = renderWindow(s, {0, y, frame.x2, std::min(y + 9, frame.y2)});
        }
        ASSERT_EQ(status, kOfxStatOK);
        EXPECT_EQ(firstWrong(s, *out, *from, *to, before), "") << "pebble size " << size << " at scale " << scale;
    }
}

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
        renders.emplace_back([&, i] { failed += renderWindow(s, {0, i * 6, 64, i * 6 + 6}) != kOfxStatOK; });
    }
    for (std::thread& render : renders) render.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(firstWrong(s, *out, *from, *to, start), "");
}

TEST(OfxBundle, IsIdentityNamesTheSourceShownWhole) {
    ASSERT_NE(session().plugin(), nullptr) << session().fault();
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
        if (c.shown) {
            EXPECT_EQ(out.text(kOfxPropName), c.shown) << "progress " << c.progress;
            EXPECT_EQ(out.number(kOfxPropTime), 3.0) << "progress " << c.progress;
        }
    }
    EXPECT_EQ(unexpectedRefusals(), "");
}

TEST(OfxBundle, BadInputsFailWithAMessageAndWriteNothing) {
    ASSERT_NE(session().plugin(), nullptr) << session().fault();
    struct Case {
        const char* name;
        void (*spoil)(Effect&);
        const char* message;
    };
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
        const Effect kept = session().instance;
        c.spoil(session().instance);
        record().messages.clear();
        const std::vector<uint8_t> before = out->storage;
        EXPECT_EQ(renderWindow(s, frame), kOfxStatFailed) << c.name;
        EXPECT_EQ(out->storage, before) << c.name;
        ASSERT_EQ(record().messages.size(), 1u) << c.name;
        EXPECT_NE(record().messages[0].find(c.message), std::string::npos) << c.name << ": " << record().messages[0];
        EXPECT_EQ(record().imagesFetched.load(), record().imagesReleased.load()) << c.name;
        session().instance = kept;
    }
    EXPECT_EQ(unexpectedRefusals(), "");
}

// A host whose images need a copy larger than memory: the render fails as out of
// memory, and the host goes on.
TEST(OfxBundle, ACopyLargerThanMemoryFailsAsOutOfMemory) {
    ASSERT_NE(session().plugin(), nullptr) << session().fault();
    Setting s;
    const OfxRectI frame = s.frame();
    auto out = imageOf(4, frame, 0, false), from = imageOf(4, frame, 0, false), to = imageOf(4, frame, 0, false);
    setImages(s, out, from, to);
    // The output claims 2^20 rows 2^30 bytes apart, so the sources, which cover only
    // the frame, are copied into a petabyte laid out as it.
    const OfxRectI claimed{0, 0, frame.x2, 1 << 20};
    out->properties.assign(kOfxImagePropBounds, {number(claimed.x1), number(claimed.y1), number(claimed.x2), number(claimed.y2)});
    out->properties.assign(kOfxImagePropRowBytes, {number(1 << 30)});
    record().messages.clear();
    const std::vector<uint8_t> before = out->storage;
    EXPECT_EQ(renderWindow(s, claimed), kOfxStatErrMemory);
    EXPECT_EQ(out->storage, before);
    ASSERT_EQ(record().messages.size(), 1u);
    EXPECT_NE(record().messages[0].find("memory"), std::string::npos) << record().messages[0];
    EXPECT_EQ(record().imagesFetched.load(), record().imagesReleased.load());
}
