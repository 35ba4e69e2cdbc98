/*
 * Takes the plug-in through its life once per process, then renders frames with it and compares
 * them with a reference rule. The Session loads, describes and instantiates on first use, and all
 * tests share its one instance. setImages puts images and parameters into that instance,
 * renderWindow sends the render action, and firstWrong rebuilds the storage the output should have
 * and compares it byte by byte. The order matters: the images are set and the output's bytes
 * copied before the render, since the copy is what untouched bytes are held against. renderedWrong
 * joins these steps for one setting, and wrongDeviceCases runs it over a fixed list with the
 * caller's renderer.
 */
#include "session.h"

#include <cmath>
#include <cstring>

#include "expected_render.h"
#include "tests/support/expected_pattern.h"
#include "tests/support/test_paths.h"

namespace testhost {
namespace {

// Setting the kind is a side effect of initialising Session::kind, so it holds before the
// constructor's body sends the first action. Any word but "sparse" gives the standard host.
HostKind hostKindOfCommandLine() {
    const HostKind kind = testPath(1) == "sparse" ? HostKind::Sparse : HostKind::Standard;
    setHostKind(kind);
    return kind;
}

// The same picture with one field's lines doubled, as a host extracts a field by
// default: each line shows the field line of its pair.
std::shared_ptr<Image> fieldOf(const Image& frame, bool lower) {
    // Copying the image copies its storage, but base and the data property still point into the
    // original's. Both are moved to the same offset in the new storage; without that the loop
    // would overwrite the frame itself.
    auto field = std::make_shared<Image>(frame);
    field->base = field->storage.data() + (frame.base - frame.storage.data());
    field->properties.assign(kOfxImagePropData, {pointer(field->base)});
    field->properties.assign(kOfxImagePropField, {text(lower ? kOfxImageFieldLower : kOfxImageFieldUpper)});
    for (int y = frame.bounds.y1; y < frame.bounds.y2; ++y) {
        const int line = expectedrender::doubledFieldLine(y, lower, frame.bounds.y2);
        // Lines are read from the untouched frame, not from the copy, where a line may already
        // have been replaced. The cast is only there to call at; nothing is written through it.
        std::memcpy(field->at(frame.bounds.x1, y), const_cast<Image&>(frame).at(frame.bounds.x1, line),
                    size_t(frame.bounds.x2 - frame.bounds.x1) * frame.pixelBytes);
    }
    return field;
}

}  // namespace

// A plug-in may try a name that a sparse host does not have, so an unknown-name answer is expected
// there. It is reported if this host does know the name, which means it was set on the wrong
// object, and so is any wrong type or index. Reading empties the list.
std::string unexpectedRefusals() {
    std::string unexpected;
    for (const Refusal& refusal : takeRefusals()) {
        if (refusal.status == kOfxStatErrUnknown && !knownToThisHost(refusal.name)) continue;
        unexpected += refusal.name + " (status " + std::to_string(refusal.status) + ") ";
    }
    return unexpected;
}

// Statuses are stored, not acted on: a failed action does not stop the next one, and the tests
// judge them later. If the bundle gave no plug-in, no action is sent at all.
Session::Session() : kind(hostKindOfCommandLine()), bundle_(testPath(0)) {
    if (!bundle_.plugin) return;
    OfxPlugin& p = *bundle_.plugin;
    loaded = p.mainEntry(kOfxActionLoad, nullptr, nullptr, nullptr);
    described = p.mainEntry(kOfxActionDescribe, descriptor.handle(), nullptr, nullptr);
    // Read after each of the two describing actions, so the text holds the refusals of both. Those
    // of creating the instance stay in the list for the next reader.
    describeRefusals = unexpectedRefusals();
    PropertySet context(describeInContextArguments());
    context.assign(kOfxImageEffectPropContext, {text(kOfxImageEffectContextTransition)});
    describedInContext =
        p.mainEntry(kOfxImageEffectActionDescribeInContext, contextDescriptor.handle(), context.handle(), nullptr);
    describeRefusals += unexpectedRefusals();
    // Made from the descriptor of the transition context, the one on which clips and parameters
    // were defined.
    instance = Effect::instanceOf(contextDescriptor);
    created = p.mainEntry(kOfxActionCreateInstance, instance.handle(), nullptr, nullptr);
}

// Built at the first call, so the command line must have been read by then. C++ makes this
// initialisation happen once even if several threads arrive together.
Session& session() {
    static Session theSession;
    return theSession;
}

// Asking builds the Session if there is none yet. It must therefore not be called from within the
// Session's constructor, where the static is still being initialised.
bool standardHost() { return session().kind == HostKind::Standard; }

// Rows are reached through at, so row padding keeps the bytes it had. Callers use seed 1 for
// SourceFrom and 2 for SourceTo, to tell the two pictures apart.
void fill(Image& image, int seed) {
    for (int y = image.bounds.y1; y < image.bounds.y2; ++y) {
        for (int x = image.bounds.x1; x < image.bounds.x2; ++x) {
            uint8_t* pixel = image.at(x, y);
            for (int b = 0; b < image.pixelBytes; ++b) pixel[b] = expectedrender::pictureByte(x, y, b, seed);
        }
    }
}

// pixelBytes covers four channels: 4 is 8-bit, 8 is 16-bit, and anything else is described as
// float. A 47 pixel row of 4 bytes with 12 bytes of padding steps 200 bytes, or -200 when the rows
// run top-down.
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

int Setting::pixelWidth() const { return int(std::ceil(width * scale)); }
int Setting::pixelHeight() const { return int(std::ceil(height * scale)); }
// y counts upwards, so an inset takes the left and bottom edges off SourceFrom, and the right and
// top edges off SourceTo. An inset of 5 in a 47x31 frame gives {5, 5, 47, 31} and {0, 0, 42, 26}.
OfxRectI Setting::fromBounds() const { return {sourceInset, sourceInset, pixelWidth(), pixelHeight()}; }
OfxRectI Setting::toBounds() const { return {0, 0, pixelWidth() - sourceInset, pixelHeight() - sourceInset}; }

// The sources' regions of definition are the whole frame, the output's their union.
void setImages(const Setting& setting, std::shared_ptr<Image> out, std::shared_ptr<Image> from, std::shared_ptr<Image> to) {
    Effect& effect = session().instance;
    const OfxRectD frame{0, 0, double(setting.width), double(setting.height)};
    effect.clips.at(kOutput).image = out;
    effect.clips.at(kSourceFrom).image = from;
    effect.clips.at(kSourceTo).image = to;
    // Given in full-size coordinates whatever the scale, unlike the images' bounds, which are in
    // scaled pixels.
    for (auto& [name, clip] : effect.clips) clip.definition = frame;
    // The setting is captured by value, since the function stays in the instance after the
    // caller's Setting is gone.
    effect.params.at(kTransition).value = [setting](OfxTime time) { return setting.progressAt(time); };
    effect.params.at(kPebbleSize).value = [setting](OfxTime) { return double(setting.pebbleSize); };
}

PropertySet renderArgs(const Setting& setting, OfxRectI window, OfxTime time, const char* field) {
    PropertySet args(renderArguments());
    args.assign(kOfxPropTime, {number(time)});
    args.assign(kOfxImageEffectPropRenderWindow, {number(window.x1), number(window.y1), number(window.x2), number(window.y2)});
    // A sparse host's arguments lack the scale and the field, and assign would throw for them.
    if (args.holds(kOfxImageEffectPropRenderScale)) {
        args.assign(kOfxImageEffectPropRenderScale, {number(setting.scale), number(setting.scale)});
    }
    if (args.holds(kOfxImageEffectPropFieldToRender)) args.assign(kOfxImageEffectPropFieldToRender, {text(field)});
    return args;
}

// Builds its own arguments for each call, so several threads can render at once while the instance
// stays as it is.
OfxStatus renderWindow(const Setting& setting, OfxRectI window, OfxTime time, const char* field) {
    const PropertySet args = renderArgs(setting, window, time, field);
    return session().plugin()->mainEntry(kOfxImageEffectActionRender, session().instance.handle(), args.handle(), nullptr);
}

// The expected bytes start as a copy of the output before the render, so a write into row padding
// or beyond the bounds shows up as wrong too. The answer names the first differing byte by its
// offset in storage, which in a top-down image need not belong to the lowest row.
std::string firstWrong(const Setting& setting, Image& out, Image& from, Image& to, const std::vector<uint8_t>& before,
                       OfxTime time, const std::function<bool(int)>& rowChecked) {
    const int32_t level = expectedrender::levelAt(setting.progressAt(time));
    const int top = setting.pixelHeight() - 1;
    const int cell = expectedrender::cellPixels(setting.pebbleSize, setting.scale);
    std::vector<uint8_t> expected = before;
    for (int y = out.bounds.y1; y < out.bounds.y2; ++y) {
        for (int x = out.bounds.x1; x < out.bounds.x2; ++x) {
            // The same offset into storage as the output's pixel has, which works for either sign
            // of the row step.
            uint8_t* want = expected.data() + (out.at(x, y) - out.storage.data());
            // Rows of the other field are taken as they came out, so they always compare equal.
            if (!rowChecked(y)) {
                std::memcpy(want, out.at(x, y), size_t(out.pixelBytes));
                continue;
            }
            // The rule counts rows from the top, the images from the bottom: in a frame of 31
            // rows, y = 30 is row 0 of the pattern.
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

// Returns an empty string for a right result, or else what went wrong first. The images are new
// for each call, but stay in the shared instance afterwards.
std::string renderedWrong(const Setting& s, Layout layout, const Renderer& render) {
    const OfxRectI frame = s.frame();
    auto from = imageOf(s.pixelBytes, s.fromBounds(), s.rowPadding, s.topDown);
    auto to = imageOf(s.pixelBytes, s.toBounds(), s.rowPadding, s.topDown);
    fill(*from, 1);
    fill(*to, 2);
    if (layout == Layout::Fields) {
        std::string wrong;
        for (const bool lower : {true, false}) {
            auto out = imageOf(s.pixelBytes, frame, s.rowPadding, s.topDown);
            // The plug-in gets the sources with doubled lines, while the check below reads the
            // full frames: on the rows of the field being rendered, both hold the same lines.
            setImages(s, out, fieldOf(*from, lower), fieldOf(*to, lower));
            const std::vector<uint8_t> before = out->storage;
            // The upper field is rendered half a frame later, so progress has to be read at the
            // time of the render and not once per frame.
            const OfxTime time = lower ? kTime : kTime + 0.5;
            if (render(s, frame, time, lower ? kOfxImageFieldLower : kOfxImageFieldUpper) != kOfxStatOK) {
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
    // Tiles of 7x4 are cut at the frame's edges: a width of 47 ends in a tile 5 wide, a height of
    // 31 in one 3 high. For the whole frame both loops run once.
    const int tileWidth = layout == Layout::Tiles ? 7 : frame.x2, tileHeight = layout == Layout::Tiles ? 4 : frame.y2;
    for (int y = 0; y < frame.y2; y += tileHeight) {
        for (int x = 0; x < frame.x2; x += tileWidth) {
            const OfxRectI tile{x, y, std::min(x + tileWidth, frame.x2), std::min(y + tileHeight, frame.y2)};
            if (render(s, tile, kTime, kOfxImageFieldNone) != kOfxStatOK) return "render failed";
        }
    }
    return firstWrong(s, *out, *from, *to, before);
}

// Four channels share pixelBytes, so the bits of one are pixelBytes * 8 / 4: 4 gives 8, 16 gives
// 32. The names must stay in the order of Layout's values.
std::string nameOf(const Setting& s, Layout layout) {
    static const char* const layouts[] = {"whole", "tiles", "two fields"};
    return std::to_string(s.pixelBytes * 2) + "-bit channels, " + std::to_string(s.width) + "x" + std::to_string(s.height) +
           " at scale " + std::to_string(s.scale) + ", row padding " + std::to_string(s.rowPadding) +
           (s.topDown ? ", top-down rows" : "") + (s.sourceInset ? ", sources inset " + std::to_string(s.sourceInset) : "") +
           ", progress " + std::to_string(s.progress) + ", " +
           layouts[int(layout)];
}

// Rows go in from the lowest y upwards and without padding, whichever way the image stores them;
// unpackRows relies on the same order.
std::vector<uint8_t> packedRows(Image& image) {
    const size_t rowLength = size_t(image.bounds.x2 - image.bounds.x1) * image.pixelBytes;
    std::vector<uint8_t> packed;
    for (int y = image.bounds.y1; y < image.bounds.y2; ++y) {
        packed.insert(packed.end(), image.at(image.bounds.x1, y), image.at(image.bounds.x1, y) + rowLength);
    }
    return packed;
}

// packed must hold at least the image's height times its row length, as nothing checks it here.
// The image's padding is left alone.
void unpackRows(const std::vector<uint8_t>& packed, Image& image) {
    const size_t rowLength = size_t(image.bounds.x2 - image.bounds.x1) * image.pixelBytes;
    for (int y = image.bounds.y1; y < image.bounds.y2; ++y) {
        std::memcpy(image.at(image.bounds.x1, y), packed.data() + size_t(y - image.bounds.y1) * rowLength, rowLength);
    }
}

// Three groups: each step of progress and its neighbours on whole frames, then 324 mixes of depth,
// size, scale, row layout, window layout and pattern, then 12 with inset sources. A pebble size of
// 3 at scale 0.5 comes to 1.5 and rounds to cells of 2 pixels.
std::vector<std::pair<Setting, Layout>> deviceCases() {
    std::vector<std::pair<Setting, Layout>> cases;
    for (int pixelBytes : {4, 16}) {
        for (double progress : expectedrender::stepsAndNeighbours()) {
            for (int pebbleSize : {1, 4}) {
                Setting s{pixelBytes, 47, 31, 1, 0, false, progress};
                s.pebbleSize = pebbleSize;
                cases.push_back({s, Layout::Whole});
            }
        }
    }
    for (int pixelBytes : {4, 8, 16}) {
        for (const auto& [width, height] : {std::pair{47, 31}, std::pair{1, 1}, std::pair{10, 5}}) {
            for (double scale : {1.0, 0.5}) {
                for (const auto& [rowPadding, topDown] : {std::pair{0, false}, std::pair{12, false}, std::pair{0, true}}) {
                    for (Layout layout : {Layout::Whole, Layout::Tiles, Layout::Fields}) {
                        for (const auto& [progress, pebbleSize] : {std::pair{0.35, 1}, std::pair{0.7, 3}}) {
                            Setting s{pixelBytes, width, height, scale, rowPadding, topDown, progress};
                            s.pebbleSize = pebbleSize;
                            cases.push_back({s, layout});
                        }
                    }
                }
            }
        }
    }
    // Sources that leave out some of the frame's edges, each a different side.
    for (int pixelBytes : {4, 8, 16}) {
        for (Layout layout : {Layout::Whole, Layout::Tiles}) {
            for (const auto& [progress, pebbleSize] : {std::pair{0.35, 1}, std::pair{0.7, 3}}) {
                Setting s{pixelBytes, 47, 31, 1, 0, false, progress};
                s.pebbleSize = pebbleSize;
                s.sourceInset = 5;
                cases.push_back({s, layout});
            }
        }
    }
    return cases;
}

// Goes on after a wrong case, so one run lists them all; an empty list means that every case
// passed.
std::vector<std::string> wrongDeviceCases(const Renderer& render) {
    std::vector<std::string> wrong;
    for (const auto& [setting, layout] : deviceCases()) {
        const std::string fault = renderedWrong(setting, layout, render);
        if (!fault.empty()) wrong.push_back(nameOf(setting, layout) + ": " + fault);
    }
    return wrong;
}

}  // namespace testhost
