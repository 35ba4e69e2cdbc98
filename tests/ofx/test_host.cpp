#include "test_host.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace testhost {
namespace {

PropertySet* setOf(PropertySetHandle handle) { return reinterpret_cast<PropertySet*>(handle); }
Effect* effectOf(ImageEffectHandle handle) { return reinterpret_cast<Effect*>(handle); }
Effect* effectOf(ParamSetHandle handle) { return reinterpret_cast<Effect*>(handle); }
Clip* clipOf(ImageClipHandle handle) { return reinterpret_cast<Clip*>(handle); }
PropertySet* paramOf(ParamHandle handle) { return reinterpret_cast<PropertySet*>(handle); }

// One typed slot of a property: its values of this type.
template <typename T>
std::vector<T>& valuesOf(Property& property);
template <>
std::vector<std::string>& valuesOf(Property& property) { return property.strings; }
template <>
std::vector<double>& valuesOf(Property& property) { return property.doubles; }
template <>
std::vector<int>& valuesOf(Property& property) { return property.ints; }
template <>
std::vector<void*>& valuesOf(Property& property) { return property.pointers; }

template <typename T, typename Value>
Status setOne(PropertySetHandle set, const char* name, int index, Value value) {
    if (!set || !name || index < 0) return kErrBadHandle;
    std::vector<T>& values = valuesOf<T>(setOf(set)->values[name]);
    if (values.size() <= size_t(index)) values.resize(size_t(index) + 1);
    values[size_t(index)] = T(value);
    return kOK;
}

template <typename T, typename Value>
Status setMany(PropertySetHandle set, const char* name, int count, const Value* values) {
    for (int i = 0; i < count; ++i) {
        if (const Status status = setOne<T>(set, name, i, values[i]); status != kOK) return status;
    }
    return kOK;
}

template <typename T>
const T* find(PropertySetHandle set, const char* name, int index, Status& status) {
    status = kOK;
    if (!set || !name) return status = kErrBadHandle, nullptr;
    auto found = setOf(set)->values.find(name);
    if (found == setOf(set)->values.end()) return status = kErrUnknown, nullptr;
    const std::vector<T>& values = valuesOf<T>(found->second);
    if (index < 0 || size_t(index) >= values.size()) return status = kErrBadIndex, nullptr;
    return &values[size_t(index)];
}

Status getPointer(PropertySetHandle set, const char* name, int index, void** value) {
    Status status;
    if (const auto* found = find<void*>(set, name, index, status)) *value = *found;
    return status;
}
Status getString(PropertySetHandle set, const char* name, int index, char** value) {
    Status status;
    if (const auto* found = find<std::string>(set, name, index, status)) *value = const_cast<char*>(found->c_str());
    return status;
}
Status getDouble(PropertySetHandle set, const char* name, int index, double* value) {
    Status status;
    if (const auto* found = find<double>(set, name, index, status)) *value = *found;
    return status;
}
Status getInt(PropertySetHandle set, const char* name, int index, int* value) {
    Status status;
    if (const auto* found = find<int>(set, name, index, status)) *value = *found;
    return status;
}
template <typename T, Status (*Get)(PropertySetHandle, const char*, int, T*)>
Status getMany(PropertySetHandle set, const char* name, int count, T* values) {
    for (int i = 0; i < count; ++i) {
        if (const Status status = Get(set, name, i, values + i); status != kOK) return status;
    }
    return kOK;
}

const PropertySuiteV1 kPropertySuite = {
    [](PropertySetHandle s, const char* n, int i, void* v) { return setOne<void*>(s, n, i, v); },
    [](PropertySetHandle s, const char* n, int i, const char* v) { return setOne<std::string>(s, n, i, v ? v : ""); },
    [](PropertySetHandle s, const char* n, int i, double v) { return setOne<double>(s, n, i, v); },
    [](PropertySetHandle s, const char* n, int i, int v) { return setOne<int>(s, n, i, v); },
    [](PropertySetHandle s, const char* n, int c, void* const* v) { return setMany<void*>(s, n, c, v); },
    [](PropertySetHandle s, const char* n, int c, const char* const* v) { return setMany<std::string>(s, n, c, v); },
    [](PropertySetHandle s, const char* n, int c, const double* v) { return setMany<double>(s, n, c, v); },
    [](PropertySetHandle s, const char* n, int c, const int* v) { return setMany<int>(s, n, c, v); },
    getPointer,
    getString,
    getDouble,
    getInt,
    getMany<void*, getPointer>,
    getMany<char*, getString>,
    getMany<double, getDouble>,
    getMany<int, getInt>,
    [](PropertySetHandle s, const char* n) -> Status { return s && n && setOf(s)->values.erase(n) ? kOK : kErrUnknown; },
    [](PropertySetHandle s, const char* n, int* count) -> Status {
        if (!s || !n || !count) return kErrBadHandle;
        const auto found = setOf(s)->values.find(n);
        if (found == setOf(s)->values.end()) return kErrUnknown;
        const Property& p = found->second;
        *count = int(std::max({p.strings.size(), p.doubles.size(), p.ints.size(), p.pointers.size()}));
        return kOK;
    },
};

const ImageEffectSuiteV1 kImageEffectSuite = {
    [](ImageEffectHandle e, PropertySetHandle* p) { return *p = effectOf(e)->properties.handle(), kOK; },
    [](ImageEffectHandle e, ParamSetHandle* p) { return *p = reinterpret_cast<ParamSetHandle>(e), kOK; },
    [](ImageEffectHandle e, const char* name, PropertySetHandle* p) {
        return *p = effectOf(e)->clips[name].properties.handle(), kOK;
    },
    [](ImageEffectHandle e, const char* name, ImageClipHandle* clip, PropertySetHandle* p) -> Status {
        const auto found = effectOf(e)->clips.find(name);
        if (found == effectOf(e)->clips.end()) return kErrUnknown;
        *clip = reinterpret_cast<ImageClipHandle>(&found->second);
        if (p) *p = found->second.properties.handle();
        return kOK;
    },
    [](ImageClipHandle clip, PropertySetHandle* p) { return *p = clipOf(clip)->properties.handle(), kOK; },
    [](ImageClipHandle clip, Time, const RectD*, PropertySetHandle* image) -> Status {
        if (!clipOf(clip)->image) return kFailed;
        ++record().imagesFetched;
        return *image = clipOf(clip)->image->properties.handle(), kOK;
    },
    [](PropertySetHandle) { return ++record().imagesReleased, kOK; },
    [](ImageClipHandle clip, Time, RectD* bounds) { return *bounds = clipOf(clip)->definition, kOK; },
    [](ImageEffectHandle) { return 0; },
    [](ImageEffectHandle, size_t, ImageMemoryHandle*) { return kErrUnsupported; },
    [](ImageMemoryHandle) { return kErrUnsupported; },
    [](ImageMemoryHandle, void**) { return kErrUnsupported; },
    [](ImageMemoryHandle) { return kErrUnsupported; },
};

Status getValueAtTime(ParamHandle param, Time time, ...) {
    va_list arguments;
    va_start(arguments, time);
    // A double parameter's value goes to a double, an integer one's to an int.
    if (paramOf(param)->string("type") == "OfxParamTypeInteger") {
        *va_arg(arguments, int*) = paramOf(param)->integer("value");
    } else {
        *va_arg(arguments, double*) = paramOf(param)->number("value");
    }
    va_end(arguments);
    return kOK;
}

const ParameterSuiteV1 kParameterSuite = {
    [](ParamSetHandle set, const char* type, const char* name, PropertySetHandle* p) {
        PropertySet& param = effectOf(set)->params[name];
        param.values["type"].strings = {type};
        return *p = param.handle(), kOK;
    },
    [](ParamSetHandle set, const char* name, ParamHandle* param, PropertySetHandle* p) -> Status {
        const auto found = effectOf(set)->params.find(name);
        if (found == effectOf(set)->params.end()) return kErrUnknown;
        *param = reinterpret_cast<ParamHandle>(&found->second);
        if (p) *p = found->second.handle();
        return kOK;
    },
    nullptr, nullptr, nullptr, getValueAtTime, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

const MultiThreadSuiteV1 kMultiThreadSuite = {
    [](ThreadFunctionV1* function, unsigned int count, void* argument) {
        ++record().multiThreadCalls;
        std::vector<std::thread> threads;
        for (unsigned int i = 0; i < count; ++i) threads.emplace_back(function, i, count, argument);
        for (std::thread& thread : threads) thread.join();
        return kOK;
    },
    [](unsigned int* count) { return *count = 4, kOK; },
    [](unsigned int* index) { return *index = 0, kOK; },
    []() { return 0; },
    nullptr, nullptr, nullptr, nullptr, nullptr,
};

const MemorySuiteV1 kMemorySuite = {
    [](void*, size_t bytes, void** data) { return (*data = std::malloc(bytes)) ? kOK : kErrMemory; },
    [](void* data) { return std::free(data), kOK; },
};

Status message(void*, const char* type, const char*, const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::lock_guard<std::mutex> lock(record().lock);
    record().messages.push_back(std::string(type) + ": " + text);
    return kOK;
}
const MessageSuiteV1 kMessageSuite = {message};

const void* fetchSuite(PropertySetHandle, const char* name, int version) {
    if (version != 1) return nullptr;
    const std::string suite = name;
    if (suite == kPropertySuiteName) return &kPropertySuite;
    if (suite == kImageEffectSuiteName) return &kImageEffectSuite;
    if (suite == kParameterSuiteName) return &kParameterSuite;
    if (suite == kMultiThreadSuiteName) return &kMultiThreadSuite;
    if (suite == kMemorySuiteName) return &kMemorySuite;
    if (suite == kMessageSuiteName) return &kMessageSuite;
    return nullptr;
}

}  // namespace

std::string PropertySet::string(const std::string& name, size_t index) const {
    const auto found = values.find(name);
    return found != values.end() && index < found->second.strings.size() ? found->second.strings[index] : "";
}
int PropertySet::integer(const std::string& name, size_t index) const {
    const auto found = values.find(name);
    return found != values.end() && index < found->second.ints.size() ? found->second.ints[index] : -1;
}
double PropertySet::number(const std::string& name, size_t index) const {
    const auto found = values.find(name);
    return found != values.end() && index < found->second.doubles.size() ? found->second.doubles[index] : -1;
}
size_t PropertySet::count(const std::string& name) const {
    const auto found = values.find(name);
    if (found == values.end()) return 0;
    const Property& p = found->second;
    return std::max({p.strings.size(), p.doubles.size(), p.ints.size(), p.pointers.size()});
}

Image::Image(int pixelBytes, RectI bounds, int rowBytes) : pixelBytes(pixelBytes), bounds(bounds), rowBytes(rowBytes) {
    constexpr size_t kGuard = 64;
    const int rows = bounds.y2 - bounds.y1;
    const size_t step = size_t(std::abs(rowBytes));
    storage.assign(step * size_t(std::max(rows, 1)) + 2 * kGuard, 0xC5);
    // Row 0 is the lowest; with rows stored top-down (negative row bytes) it comes last.
    base = storage.data() + kGuard + (rowBytes < 0 ? step * size_t(std::max(rows - 1, 0)) : 0);
}

Record& record() {
    static Record theRecord;
    return theRecord;
}

Host* host() {
    static PropertySet hostProperties;
    static Host theHost{hostProperties.handle(), fetchSuite};
    return &theHost;
}

LoadedBundle::LoadedBundle(const std::string& bundlePath) {
#if defined(_WIN32)
    const std::string binary = bundlePath + "/Contents/Win64/Pebblize.ofx";
    library_ = LoadLibraryA(binary.c_str());
    auto symbol = [&](const char* name) { return reinterpret_cast<void*>(GetProcAddress(HMODULE(library_), name)); };
#else
    const std::string binary = bundlePath + "/Contents/Linux-x86-64/Pebblize.ofx";
    library_ = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto symbol = [&](const char* name) { return dlsym(library_, name); };
#endif
    if (!library_) {
        fault = "cannot load " + binary;
        return;
    }
    auto count = reinterpret_cast<GetNumberOfPluginsFunction*>(symbol("OfxGetNumberOfPlugins"));
    auto get = reinterpret_cast<GetPluginFunction*>(symbol("OfxGetPlugin"));
    if (!count || !get || count() != 1 || !(plugin = get(0))) {
        fault = binary + " does not export one plug-in";
        plugin = nullptr;
        return;
    }
    plugin->setHost(host());
}

LoadedBundle::~LoadedBundle() {
#if defined(_WIN32)
    if (library_) FreeLibrary(HMODULE(library_));
#else
    if (library_) dlclose(library_);
#endif
}

}  // namespace testhost
