#pragma once

// The OpenFX plug-in interface, the part of its C API this project uses: the records a
// host and a plug-in exchange when a binary is loaded, the status codes and the
// names of the actions. Declared here from the public standard; the layouts are
// binary contracts, pinned below.
#include <cstddef>

namespace pebblize::ofx {

using Status = int;
inline constexpr Status kOK = 0;
inline constexpr Status kFailed = 1;                 // the action failed; a message says why
inline constexpr Status kErrMissingHostFeature = 4;  // the host lacks what the plug-in needs: unload it
inline constexpr Status kErrUnsupported = 5;         // e.g. a context the plug-in does not do
inline constexpr Status kErrMemory = 8;
inline constexpr Status kReplyDefault = 14;          // not trapped: the host does its default
inline constexpr Status kGPUOutOfMemory = 1001;      // the device ran out of memory: the host may free some and retry
inline constexpr Status kGPURenderFailed = 1002;     // the device failed otherwise: the host may render on the CPU

// Opaque handles: the host's objects, only ever passed back to its suites.
struct PropertySetOpaque;
struct ImageEffectOpaque;
struct ImageClipOpaque;
struct ParamSetOpaque;
struct ParamOpaque;
struct ImageMemoryOpaque;
struct MutexOpaque;
using PropertySetHandle = PropertySetOpaque*;
using ImageEffectHandle = ImageEffectOpaque*;
using ImageClipHandle = ImageClipOpaque*;
using ParamSetHandle = ParamSetOpaque*;
using ParamHandle = ParamOpaque*;
using ImageMemoryHandle = ImageMemoryOpaque*;
using MutexHandle = MutexOpaque*;

using Time = double;  // frames, fields at halves

struct RectI {  // pixel coordinates: x1, y1 inside, x2, y2 just outside; y grows upward
    int x1, y1, x2, y2;
};
struct RectD {  // canonical coordinates, the same convention
    double x1, y1, x2, y2;
};

// What the host hands the plug-in first: its property set and the suite fetcher.
struct Host {
    PropertySetHandle host;  // the host's own properties, valid while the binary is loaded
    // A suite by name and version, or null where the host has none.
    const void* (*fetchSuite)(PropertySetHandle host, const char* suiteName, int suiteVersion);
};

// Every action goes through one entry point; handle is the descriptor or instance.
using EntryPoint = Status(const char* action, const void* handle, PropertySetHandle inArgs,
                          PropertySetHandle outArgs);

// One plug-in of a binary, as OfxGetPlugin returns it; the host reads it, never writes.
struct Plugin {
    const char* pluginApi;         // "OfxImageEffectPluginAPI"
    int apiVersion;                // 1
    const char* pluginIdentifier;  // reverse domain name, stored in hosts' projects
    unsigned int pluginVersionMajor;
    unsigned int pluginVersionMinor;
    void (*setHost)(Host* host);   // called first, before any action
    EntryPoint* mainEntry;
};

static_assert(offsetof(Host, fetchSuite) == sizeof(void*), "Host.fetchSuite");
static_assert(sizeof(Host) == 2 * sizeof(void*), "Host size");
static_assert(offsetof(Plugin, apiVersion) == sizeof(void*), "Plugin.apiVersion");
static_assert(offsetof(Plugin, pluginIdentifier) == 2 * sizeof(void*), "Plugin.pluginIdentifier");
static_assert(offsetof(Plugin, pluginVersionMajor) == 3 * sizeof(void*), "Plugin.pluginVersionMajor");
static_assert(offsetof(Plugin, pluginVersionMinor) == 3 * sizeof(void*) + 4, "Plugin.pluginVersionMinor");
static_assert(offsetof(Plugin, setHost) == 4 * sizeof(void*) + (sizeof(void*) == 8 ? 0 : 4), "Plugin.setHost");
static_assert(sizeof(RectI) == 16 && sizeof(RectD) == 32, "rectangles");

// The two functions every plug-in binary exports, looked up by these names.
using GetNumberOfPluginsFunction = int();
using GetPluginFunction = Plugin*(int nth);

namespace action {
inline constexpr char kLoad[] = "OfxActionLoad";
inline constexpr char kDescribe[] = "OfxActionDescribe";
inline constexpr char kCreateInstance[] = "OfxActionCreateInstance";
inline constexpr char kDestroyInstance[] = "OfxActionDestroyInstance";
inline constexpr char kOpenGLContextAttached[] = "OfxActionOpenGLContextAttached";
// The standard's string for this one starts with "k", as its macro's name does.
inline constexpr char kOpenGLContextDetached[] = "kOfxActionOpenGLContextDetached";
inline constexpr char kDescribeInContext[] = "OfxImageEffectActionDescribeInContext";
inline constexpr char kRender[] = "OfxImageEffectActionRender";
inline constexpr char kIsIdentity[] = "OfxImageEffectActionIsIdentity";
}  // namespace action

}  // namespace pebblize::ofx
