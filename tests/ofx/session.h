#pragma once

// One session of the test host with the bundle on the command line: loaded from its
// bundle, described in the transition context, one instance made; and what its
// tests render: images of any depth, bounds and row step, the settings of one
// render, and the check of every byte of the output's storage against the rule.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "test_host.h"

namespace testhost {

inline constexpr char kTransition[] = "Transition";
inline constexpr char kPebbleSize[] = "PebbleSize";
inline constexpr char kSourceFrom[] = "SourceFrom";
inline constexpr char kSourceTo[] = "SourceTo";
inline constexpr char kOutput[] = "Output";

// What the host refused that it should not have: a standard host refuses nothing
// the plug-in asks, a sparse one only the names it does not know.
std::string unexpectedRefusals();

class Session {
public:
    Session();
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

// The bundle on the command line (the first path, the host's kind the second word),
// loaded once.
Session& session();
bool standardHost();

// Every byte of the image's pixels from its position and the seed: the sources differ
// from each other and from the output at every byte.
void fill(Image& image, int seed);
std::shared_ptr<Image> imageOf(int pixelBytes, OfxRectI bounds, int rowPadding, bool topDown);
// An image's rows packed, its lowest first, as a device's image or texture holds
// them; and back into the image's rows, its padding and guards as they were.
std::vector<uint8_t> packedRows(Image& image);
void unpackRows(const std::vector<uint8_t>& packed, Image& image);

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
    // Pixels of the frame's edges the sources' images leave out: SourceFrom's left
    // columns and lowest rows, SourceTo's right columns and top rows.
    int sourceInset = 0;
    int pixelWidth() const;
    int pixelHeight() const;
    OfxRectI frame() const { return {0, 0, pixelWidth(), pixelHeight()}; }
    OfxRectI fromBounds() const;
    OfxRectI toBounds() const;
    double progressAt(OfxTime time) const { return progress + (time - 7) * 0.1; }
};
inline constexpr OfxTime kTime = 7;

// The instance's clips given their images and parameters their values.
void setImages(const Setting& setting, std::shared_ptr<Image> out, std::shared_ptr<Image> from, std::shared_ptr<Image> to);

// The render action's arguments, with what this host knows of them.
PropertySet renderArgs(const Setting& setting, OfxRectI window, OfxTime time, const char* field);

// How a host renders one window: the render action as it calls it.
using Renderer = std::function<OfxStatus(const Setting&, OfxRectI window, OfxTime time, const char* field)>;
OfxStatus renderWindow(const Setting& setting, OfxRectI window, OfxTime time = kTime,
                       const char* field = kOfxImageFieldNone);

// The first byte of the output's storage that is not as the rule says at this time,
// in the rows checked, or "": the tile anchored at the frame's top-left pixel, a
// source's pixel transparent black outside its image, every other byte as it was.
std::string firstWrong(const Setting& setting, Image& out, Image& from, Image& to, const std::vector<uint8_t>& before,
                       OfxTime time = kTime, const std::function<bool(int)>& rowChecked = [](int) { return true; });

enum class Layout { Whole, Tiles, Fields };

// Renders the frame as a host would in this layout and returns what was wrong:
// whole, in tiles of 7 x 4 from odd offsets, or as two fields, the lower first, each
// from sources whose lines of that field are doubled, each output's own lines kept.
std::string renderedWrong(const Setting& setting, Layout layout, const Renderer& render = renderWindow);
std::string nameOf(const Setting& setting, Layout layout);

// The cases every device renders: every step and the floats either side of it at two
// depths, then every depth, size, render scale, row step, layout and pebble size at
// two steps.
std::vector<std::pair<Setting, Layout>> deviceCases();
// Each of those a renderer gets wrong, named, with what was wrong.
std::vector<std::string> wrongDeviceCases(const Renderer& render);

}  // namespace testhost
