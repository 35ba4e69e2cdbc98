/*
 * Implements the host's side of the plug-in interface: tables of suite functions that work
 * directly on Effect, Clip, Param and Image objects, whose addresses serve as the opaque handles.
 * LoadedBundle loads the binary, checks that it exports one plug-in and passes it host(), through
 * which the plug-in reaches fetchSuite and so the tables. Clips and parameters are defined on a
 * descriptor, copied by Effect::instanceOf and then looked up on the instance. What the plug-in
 * does is tallied in the shared record(). The devices offered are read when host() first runs, so
 * offers must come before that.
 */
#include "test_host.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace testhost {
namespace {

// A handle is the object's own address, so an object must stay where it is while the plug-in holds
// its handle. A null handle stays null through the cast, which lets callers test it afterwards.
Effect* effectOf(OfxImageEffectHandle handle) { return reinterpret_cast<Effect*>(handle); }
Effect* effectOf(OfxParamSetHandle handle) { return reinterpret_cast<Effect*>(handle); }
Clip* clipOf(OfxImageClipHandle handle) { return reinterpret_cast<Clip*>(handle); }
Param* paramOf(OfxParamHandle handle) { return reinterpret_cast<Param*>(handle); }

// Null counts as neither kind, so suite functions can pass a freshly cast handle without a check
// of their own.
bool isDescriptor(const Effect* effect) { return effect && effect->kind == Effect::Kind::Descriptor; }
bool isInstance(const Effect* effect) { return effect && effect->kind == Effect::Kind::Instance; }

const OfxImageEffectSuiteV1 kImageEffectSuite = {
    [](OfxImageEffectHandle e, OfxPropertySetHandle* p) {
        if (!e || !p) return kOfxStatErrBadHandle;
        // The comma expression stores the result and then yields the status, here and in the other
        // one-line returns below.
        return *p = effectOf(e)->properties.handle(), kOfxStatOK;
    },
    [](OfxImageEffectHandle e, OfxParamSetHandle* p) {
        if (!e || !p) return kOfxStatErrBadHandle;
        // The parameter set has no object of its own: its handle is the effect's address under
        // another type, which effectOf turns back.
        return *p = reinterpret_cast<OfxParamSetHandle>(e), kOfxStatOK;
    },
    // Clips are defined in the describe actions alone, each name once.
    [](OfxImageEffectHandle e, const char* name, OfxPropertySetHandle* p) {
        Effect* effect = effectOf(e);
        if (!isDescriptor(effect) || !name) return kOfxStatErrBadHandle;
        if (effect->clips.count(name)) return kOfxStatErrExists;
        // A std::map never moves its elements, so this reference and the handles made from it stay
        // valid as more clips are defined.
        Clip& clip = effect->clips.emplace(name, Clip(clipDescriptorCatalogue())).first->second;
        clip.properties.assign(kOfxPropName, {text(name)});
        if (p) *p = clip.properties.handle();
        return kOfxStatOK;
    },
    [](OfxImageEffectHandle e, const char* name, OfxImageClipHandle* clip, OfxPropertySetHandle* p) {
        Effect* effect = effectOf(e);
        // A descriptor is refused here even if it has a clip of that name: only an instance has
        // clips to fetch from.
        if (!isInstance(effect) || !name || !clip) return kOfxStatErrBadHandle;
        const auto found = effect->clips.find(name);
        if (found == effect->clips.end()) return kOfxStatErrUnknown;
        *clip = reinterpret_cast<OfxImageClipHandle>(&found->second);
        if (p) *p = found->second.properties.handle();
        return kOfxStatOK;
    },
    [](OfxImageClipHandle clip, OfxPropertySetHandle* p) {
        if (!clip || !p) return kOfxStatErrBadHandle;
        return *p = clipOf(clip)->properties.handle(), kOfxStatOK;
    },
    [](OfxImageClipHandle clip, OfxTime, OfxRectD*, OfxPropertySetHandle* image) {
        if (!clip || !image) return kOfxStatErrBadHandle;
        // A clip without an image is how a test makes a fetch fail. It returns before the count,
        // so only successful fetches are tallied and the total can be compared with the releases.
        if (!clipOf(clip)->image) return kOfxStatFailed;
        ++record().imagesFetched;
        // The image's property set stands for the image, and the same handle comes back on
        // release. Time and region are ignored, so every fetch from a clip gives the same image
        // until the test changes it.
        return *image = clipOf(clip)->image->properties.handle(), kOfxStatOK;
    },
    [](OfxPropertySetHandle image) {
        if (!image) return kOfxStatErrBadHandle;
        // Release only counts. The pixels belong to the clip's shared_ptr and remain readable for
        // the test.
        return ++record().imagesReleased, kOfxStatOK;
    },
    [](OfxImageClipHandle clip, OfxTime, OfxRectD* bounds) {
        if (!clip || !bounds) return kOfxStatErrBadHandle;
        return *bounds = clipOf(clip)->definition, kOfxStatOK;
    },
    [](OfxImageEffectHandle) { return 0; },
    // No pool of image memory: every request finds none.
    [](OfxImageEffectHandle, size_t, OfxImageMemoryHandle* memory) {
        if (memory) *memory = nullptr;
        return kOfxStatErrMemory;
    },
    [](OfxImageMemoryHandle) { return kOfxStatErrBadHandle; },
    [](OfxImageMemoryHandle, void** data) {
        if (data) *data = nullptr;
        return kOfxStatErrBadHandle;
    },
    [](OfxImageMemoryHandle) { return kOfxStatErrBadHandle; },
};

// A parameter's value at a time, to a double* or, for an integer parameter, an int*.
OfxStatus valueAt(Param* param, OfxTime time, va_list arguments) {
    const double value = param->value(time);
    // The type read by va_arg must match the pointer the plug-in passed, so the parameter's type
    // decides it. An integer is rounded to nearest with halves away from zero: 2.5 is stored as 3
    // and -2.5 as -3.
    if (param->type == kOfxParamTypeInteger) {
        *va_arg(arguments, int*) = static_cast<int>(std::lround(value));
    } else {
        *va_arg(arguments, double*) = value;
    }
    return kOfxStatOK;
}

OfxStatus getValue(OfxParamHandle param, ...) {
    if (!param) return kOfxStatErrBadHandle;
    va_list arguments;
    va_start(arguments, param);
    // A call that names no time reads the value at time 0, whatever an animated value function
    // gives elsewhere.
    const OfxStatus status = valueAt(paramOf(param), 0, arguments);
    va_end(arguments);
    return status;
}

OfxStatus getValueAtTime(OfxParamHandle param, OfxTime time, ...) {
    if (!param) return kOfxStatErrBadHandle;
    va_list arguments;
    va_start(arguments, time);
    const OfxStatus status = valueAt(paramOf(param), time, arguments);
    va_end(arguments);
    return status;
}

// The parameter types this host has; the standard's other types are refused as
// unsupported, names it does not list as unknown.
OfxStatus defineParam(OfxParamSetHandle set, const char* type, const char* name, OfxPropertySetHandle* p) {
    Effect* effect = effectOf(set);
    if (!isDescriptor(effect) || !type || !name) return kOfxStatErrBadHandle;
    // The type is judged before the name, so a refused type is reported as such even when the name
    // is already taken.
    const Catalogue* catalogue = paramCatalogue(type);
    if (!catalogue) {
        // The plug-in's string lies at another address than the host's constant, so the text is
        // compared, not the pointer.
        for (const char* other : {kOfxParamTypeBoolean, kOfxParamTypeChoice, kOfxParamTypeString}) {
            if (std::strcmp(type, other) == 0) return kOfxStatErrUnsupported;
        }
        return kOfxStatErrUnknown;
    }
    if (effect->params.count(name)) return kOfxStatErrExists;
    Param& param = effect->params.emplace(name, Param(type, PropertySet(*catalogue))).first->second;
    param.properties.assign(kOfxPropName, {text(name)});
    // Label and script name start out equal to the parameter's name.
    param.properties.assign(kOfxPropLabel, {text(name)});
    param.properties.assign(kOfxParamPropScriptName, {text(name)});
    if (p) *p = param.properties.handle();
    return kOfxStatOK;
}

// The plug-in has no use for the rest of the suite, so it is not here: a call of
// any of them stops the test at once. So for the multithread suite's mutexes.
const OfxParameterSuiteV1 kParameterSuite = {
    defineParam,
    [](OfxParamSetHandle set, const char* name, OfxParamHandle* param, OfxPropertySetHandle* p) {
        Effect* effect = effectOf(set);
        if (!isInstance(effect) || !name || !param) return kOfxStatErrBadHandle;
        const auto found = effect->params.find(name);
        if (found == effect->params.end()) return kOfxStatErrUnknown;
        *param = reinterpret_cast<OfxParamHandle>(&found->second);
        if (p) *p = found->second.properties.handle();
        return kOfxStatOK;
    },
    [](OfxParamSetHandle set, OfxPropertySetHandle* p) {
        if (!set || !p) return kOfxStatErrBadHandle;
        return *p = effectOf(set)->paramSetProperties.handle(), kOfxStatOK;
    },
    [](OfxParamHandle param, OfxPropertySetHandle* p) {
        if (!param || !p) return kOfxStatErrBadHandle;
        return *p = paramOf(param)->properties.handle(), kOfxStatOK;
    },
    getValue,
    getValueAtTime,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

const OfxMultiThreadSuiteV1 kMultiThreadSuite = {
    [](OfxThreadFunctionV1* function, unsigned int count, void* argument) {
        if (!function) return kOfxStatFailed;
        ++record().multiThreadCalls;
        // Real threads, one per index from 0 to count - 1, so that data races in the plug-in can
        // surface. The count is taken as given, even above the 4 processors reported below; 0 runs
        // nothing and still succeeds.
        std::vector<std::thread> threads;
        for (unsigned int i = 0; i < count; ++i) threads.emplace_back(function, i, count, argument);
        // Joining all of them before returning lets the plug-in keep the argument on its own
        // stack.
        for (std::thread& thread : threads) thread.join();
        return kOfxStatOK;
    },
    [](unsigned int* count) {
        if (!count) return kOfxStatFailed;
        return *count = 4, kOfxStatOK;
    },
    [](unsigned int* index) {
        if (!index) return kOfxStatFailed;
        return *index = 0, kOfxStatOK;
    },
    []() { return 0; },
    nullptr, nullptr, nullptr, nullptr, nullptr,
};

const OfxMemorySuiteV1 kMemorySuite = {
    [](void*, size_t bytes, void** data) {
        if (!data) return kOfxStatErrBadHandle;
        return (*data = std::malloc(bytes)) ? kOfxStatOK : kOfxStatErrMemory;
    },
    [](void* data) { return std::free(data), kOfxStatOK; },
};

OfxStatus message(void*, const char* type, const char*, const char* format, ...) {
    if (!type || !format) return kOfxStatFailed;
    // A longer message is cut to 511 characters and the terminator. This array hides the text()
    // helper within the function.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // Messages may come from several threads at once, and the vector, unlike the atomic counters,
    // needs the lock. Formatting is done before it is taken.
    std::lock_guard<std::mutex> lock(record().lock);
    record().messages.push_back(std::string(type) + ": " + text);
    return kOfxStatOK;
}
const OfxMessageSuiteV1 kMessageSuite = {message};

bool openCLOffered = false;
// Read at two moments: once for the host's property, when host() first runs, and again at each
// fetch of the OpenGL suite.
const OfxImageEffectOpenGLRenderSuiteV1* openGLRenderSuite = nullptr;

const void* fetchSuite(OfxPropertySetHandle, const char* name, int version) {
    // Each suite exists in version 1 only; a request for another version gets null, as for an
    // unknown name.
    if (!name || version != 1) return nullptr;
    const std::string suite = name;
    if (suite == kOfxPropertySuite) return &propertySuite();
    if (suite == kOfxImageEffectSuite) return &kImageEffectSuite;
    if (suite == kOfxParameterSuite) return &kParameterSuite;
    // Null tells the plug-in that this host lacks the suite, so a test can see it manage without
    // threads.
    if (suite == kOfxMultiThreadSuite) return hostKind() == HostKind::Standard ? &kMultiThreadSuite : nullptr;
    if (suite == kOfxMemorySuite) return &kMemorySuite;
    if (suite == kOfxMessageSuite) return &kMessageSuite;
    if (suite == kOfxOpenGLRenderSuite) return hostKind() == HostKind::Standard ? openGLRenderSuite : nullptr;
    return nullptr;
}

}  // namespace

Image::Image(int pixelBytes, OfxRectI bounds, int rowBytes)
    : properties(imageCatalogue()), pixelBytes(pixelBytes), bounds(bounds), rowBytes(rowBytes) {
    const int rows = bounds.y2 - bounds.y1;
    const size_t step = size_t(std::abs(rowBytes));
    // At least one row is allocated, so base points into the storage even for empty bounds.
    // Example: 3 rows at -16 bytes give 48 + 2 * 128 = 304 bytes, base at offset 128 + 32 = 160,
    // and the rows above it at 144 and 128. The storage must not be resized afterwards, since base
    // points into it.
    storage.assign(step * size_t(std::max(rows, 1)) + 2 * kGuard, 0xC5);
    // Row 0 is the lowest; with rows stored top-down (negative row bytes) it comes last.
    base = storage.data() + kGuard + (rowBytes < 0 ? step * size_t(std::max(rows - 1, 0)) : 0);
}

Effect::Effect(Kind kind)
    : kind(kind),
      properties(kind == Kind::Descriptor ? effectDescriptorCatalogue() : effectInstanceCatalogue()),
      paramSetProperties(paramSetCatalogue()) {}

// Returned by value, so take handle() only from the object in its final place. Images, definitions
// and value functions are not carried over: clips start without an image and parameters read 0
// until the test sets them.
Effect Effect::instanceOf(const Effect& contextDescriptor) {
    Effect instance(Kind::Instance);
    for (const auto& [name, described] : contextDescriptor.clips) {
        Clip& clip = instance.clips.emplace(name, Clip(clipInstanceCatalogue())).first->second;
        // A clip instance has a catalogue of its own, so it is built from that and then takes over
        // the described values. A parameter below copies the descriptor's whole set instead.
        clip.properties.inherit(described.properties);
    }
    for (const auto& [name, described] : contextDescriptor.params) {
        Param& param = instance.params.emplace(name, Param(described.type, described.properties)).first->second;
        // The copied set came from a descriptor, so its type has to be changed to that of an
        // instance.
        param.properties.assign(kOfxPropType, {text(kOfxTypeParameterInstance)});
    }
    return instance;
}

Record& record() {
    // One record for the whole process: counts and messages add up across tests unless a test
    // clears them.
    static Record theRecord;
    return theRecord;
}

OfxHost* host() {
    // The lambda runs once, on the first call, so an offer made later does not change these
    // properties.
    static PropertySet hostProperties = [] {
        PropertySet properties(hostCatalogue());
        // The property is set only where the host's catalogue has it; elsewhere the offer has no
        // effect here.
        if (properties.holds(kOfxImageEffectPropOpenCLRenderSupported) && openCLOffered) {
            properties.assign(kOfxImageEffectPropOpenCLRenderSupported, {text("true")});
            properties.assign(kOfxImageEffectPropOpenCLSupported, {text("true")});
        }
        if (properties.holds(kOfxImageEffectPropOpenGLRenderSupported) && openGLRenderSuite) {
            properties.assign(kOfxImageEffectPropOpenGLRenderSupported, {text("true")});
        }
        return properties;
    }();
    // Static like the set it refers to, because the plug-in keeps the pointer after setHost
    // returns.
    static OfxHost theHost{hostProperties.handle(), fetchSuite};
    return &theHost;
}

void offerOpenCL() { openCLOffered = true; }
void offerOpenGL(const OfxImageEffectOpenGLRenderSuiteV1* suite) { openGLRenderSuite = suite; }

namespace {

// The bundle's binary for this platform.
std::string binaryOf(const std::string& bundlePath) {
#if defined(_WIN32)
    return bundlePath + "/Contents/Win64/Pebblize.ofx";
#else
    return bundlePath + "/Contents/Linux-x86-64/Pebblize.ofx";
#endif
}

}  // namespace

LoadedBundle::LoadedBundle(const std::string& bundlePath) : library_(binaryOf(bundlePath)) {
    // The constructor does not throw: on failure plugin stays null and fault says why, so callers
    // check before use.
    if (!library_.loaded()) {
        fault = library_.fault();
        return;
    }
    auto count = reinterpret_cast<OfxGetNumberOfPluginsFunction*>(library_.symbol("OfxGetNumberOfPlugins"));
    auto get = reinterpret_cast<OfxGetPluginFunction*>(library_.symbol("OfxGetPlugin"));
    // The order matters: both symbols are checked before either is called, and get(0) is asked
    // only once the count is known to be 1.
    if (!count || !get || count() != 1 || !(plugin = get(0))) {
        fault = binaryOf(bundlePath) + " does not export one plug-in";
        plugin = nullptr;
        return;
    }
    // The plug-in must have its host before any action is called on it. This call also settles
    // which devices are offered.
    plugin->setHost(host());
}

}  // namespace testhost
