#pragma once

// A small OpenFX host of our own, for the plug-in's tests, as strict as the
// standard: closed property sets (catalogue.h), the suites a host must offer,
// effects with clips and parameters that exist only where the standard has them,
// images of any depth, bounds and row step, and a binary loaded from its bundle as
// hosts load it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "catalogue.h"
#include "property_set.h"
#include "standard.h"
#include "tests/support/shared_library.h"

namespace testhost {

// An image as a host hands it over, with guard bytes around its rows: as many as an
// OpenCL device's buffers align to, so that a device can be handed the rows alone.
struct Image {
    static constexpr size_t kGuard = 128;
    Image(int pixelBytes, OfxRectI bounds, int rowBytes);
    PropertySet properties;
    std::vector<uint8_t> storage;
    int pixelBytes;
    OfxRectI bounds;
    int rowBytes;
    uint8_t* base;  // pixel (bounds.x1, bounds.y1)
    uint8_t* at(int x, int y) { return base + int64_t{y - bounds.y1} * rowBytes + int64_t{x - bounds.x1} * pixelBytes; }
};

struct Clip {
    explicit Clip(const Catalogue& catalogue) : properties(catalogue) {}
    PropertySet properties;
    std::shared_ptr<Image> image;  // what clipGetImage hands over, or none: the fetch fails
    OfxRectD definition{};         // canonical
};

struct Param {
    Param(std::string type, PropertySet properties) : type(std::move(type)), properties(std::move(properties)) {}
    std::string type;
    PropertySet properties;
    std::function<double(OfxTime)> value = [](OfxTime) { return 0.0; };  // rounded for an integer parameter
};

// A plug-in descriptor (the describe actions' handle) or an instance.
struct Effect {
    enum class Kind { Descriptor, Instance };
    explicit Effect(Kind kind);
    // An instance of a described context: its clips and parameters, connected.
    static Effect instanceOf(const Effect& contextDescriptor);

    Kind kind;
    PropertySet properties;
    PropertySet paramSetProperties;
    std::map<std::string, Clip> clips;
    std::map<std::string, Param> params;
    OfxImageEffectHandle handle() { return reinterpret_cast<OfxImageEffectHandle>(this); }
};

// What the host saw the plug-in do.
struct Record {
    std::mutex lock;
    std::vector<std::string> messages;
    std::atomic<int> imagesFetched{0}, imagesReleased{0}, multiThreadCalls{0};
};
Record& record();

// The host's own properties and its suites, as fetchSuite hands them out; the sparse
// host has no multithread suite.
OfxHost* host();

// The devices a standard host renders on, said before the bundle is loaded: OpenCL
// (buffers and images), and OpenGL textures through this render suite. The host's
// properties say so.
void offerOpenCL();
void offerOpenGL(const OfxImageEffectOpenGLRenderSuiteV1* suite);

// The bundle's binary for this platform, loaded and asked for its one plug-in.
class LoadedBundle {
public:
    explicit LoadedBundle(const std::string& bundlePath);
    OfxPlugin* plugin = nullptr;
    std::string fault;

private:
    SharedLibrary library_;
};

}  // namespace testhost
