#pragma once

// A small OpenFX host of our own, for the plug-in's tests: property sets, the suites
// the plug-in fetches, effects with clips and parameters, images of any depth, bounds
// and row step, and a binary loaded from a bundle as hosts load it.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ofx/ofx_core.h"
#include "ofx/ofx_suites.h"

namespace testhost {

using namespace pebblize::ofx;

// Values of one name: strings, doubles, ints or pointers, indexed from 0.
struct Property {
    std::vector<std::string> strings;
    std::vector<double> doubles;
    std::vector<int> ints;
    std::vector<void*> pointers;
};

struct PropertySet {
    std::map<std::string, Property> values;
    PropertySetHandle handle() { return reinterpret_cast<PropertySetHandle>(this); }
    std::string string(const std::string& name, size_t index = 0) const;
    int integer(const std::string& name, size_t index = 0) const;
    double number(const std::string& name, size_t index = 0) const;
    size_t count(const std::string& name) const;
};

// An image as a host hands it over, with guard bytes around its rows.
struct Image {
    Image(int pixelBytes, RectI bounds, int rowBytes);
    PropertySet properties;
    std::vector<uint8_t> storage;
    int pixelBytes;
    RectI bounds;
    int rowBytes;
    uint8_t* base;  // pixel (bounds.x1, bounds.y1)
    uint8_t* at(int x, int y) { return base + int64_t{y - bounds.y1} * rowBytes + int64_t{x - bounds.x1} * pixelBytes; }
};

struct Clip {
    PropertySet properties;
    std::shared_ptr<Image> image;  // what clipGetImage hands over, or none: the fetch fails
    RectD definition{};           // canonical
};

struct Effect {
    PropertySet properties;
    std::map<std::string, Clip> clips;
    std::map<std::string, PropertySet> params;  // a double parameter's value is its "value" property
    ImageEffectHandle handle() { return reinterpret_cast<ImageEffectHandle>(this); }
};

// What the host saw the plug-in do.
struct Record {
    std::mutex lock;
    std::vector<std::string> messages;
    std::atomic<int> imagesFetched{0}, imagesReleased{0}, multiThreadCalls{0};
};
Record& record();

// The host's suites, as fetchSuite hands them out.
Host* host();

// The bundle's binary for this platform, loaded and asked for its one plug-in.
class LoadedBundle {
public:
    explicit LoadedBundle(const std::string& bundlePath);
    ~LoadedBundle();
    Plugin* plugin = nullptr;
    std::string fault;

private:
    void* library_ = nullptr;
};

}  // namespace testhost
