/*
 * Implements a small host on the OpenFX host-support library, running a plug-in over the pictures
 * and values of a test's project. A Cache finds the plug-ins, Host makes descriptors and Effects,
 * and an Effect makes its clips and parameters. Those hold a reference to their Effect and read
 * its project when asked, so changing the project changes what the plug-in sees, and the Effect
 * has to outlive them. Messages from Effect and Host end in the Host's one list. Thread and mutex
 * requests are served with std::thread and std::recursive_mutex.
 */
#include "library_host.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <thread>

namespace libraryhost {
namespace {

// The picture the project holds for the clip, lent to the plug-in as the library's
// image, which the library deletes when the plug-in releases it.
class Clip : public OFX::Host::ImageEffect::ClipInstance {
public:
    Clip(Effect& effect, OFX::Host::ImageEffect::ClipDescriptor& descriptor)
        : ClipInstance(&effect, descriptor), effect_(effect) {}

    // The library gets a reference, so the string has to outlive the call: this one lives in the
    // project, and the fixed answers below are function-local statics for the same reason.
    const std::string& getUnmappedBitDepth() const override { return effect_.project.depth; }
    const std::string& getUnmappedComponents() const override {
        static const std::string rgba(kOfxImageComponentRGBA);
        return rgba;
    }
    const std::string& getPremult() const override {
        static const std::string premultiplied(kOfxImagePreMultiplied);
        return premultiplied;
    }
    double getAspectRatio() const override { return 1; }
    double getFrameRate() const override { return 25; }
    // The same range as timeLineGetBounds, and its end equals getEffectDuration. Each states its
    // numbers separately, so they have to be changed together.
    void getFrameRange(double& first, double& last) const override { first = 0, last = 20; }
    const std::string& getFieldOrder() const override {
        static const std::string lowerFirst(kOfxImageFieldLower);
        return lowerFirst;
    }
    bool getConnected() const override { return true; }
    double getUnmappedFrameRate() const override { return 25; }
    void getUnmappedFrameRange(double& first, double& last) const override { getFrameRange(first, last); }
    bool getContinuousSamples() const override { return false; }
    // Uses the project's unscaled size, as getProjectSize does, so renderScale does not enter
    // here. The pixel bounds that getImage reports come from the picture.
    OfxRectD getRegionOfDefinition(OfxTime) const override {
        return {0, 0, double(effect_.project.width), double(effect_.project.height)};
    }

    // Lends the whole picture whatever region or time is asked for. A clip whose name has no
    // picture in the project yields null.
    OFX::Host::ImageEffect::Image* getImage(OfxTime time, const OfxRectD*) override {
        const auto found = effect_.project.pictures.find(getName());
        if (found == effect_.project.pictures.end()) return nullptr;
        Picture& picture = *found->second;
        const double scale = effect_.project.renderScale;
        return new OFX::Host::ImageEffect::Image(*this, scale, scale, picture.at(picture.bounds.x1, picture.bounds.y1),
                                                 picture.bounds, picture.bounds, picture.rowBytes,
                                                 effect_.project.field, getName() + "@" + std::to_string(time));
    }

private:
    Effect& effect_;
};

// The two kinds of parameter the project sets: its value at any time from the project;
// the plug-in never sets one.
class DoubleParam : public OFX::Host::Param::DoubleInstance {
public:
    DoubleParam(Effect& effect, OFX::Host::Param::Descriptor& descriptor)
        : DoubleInstance(descriptor, &effect), effect_(effect) {}
    // A request without a time is answered for time 0, so the plug-in has to pass the render's
    // time to see a transition move.
    OfxStatus get(double& value) override { return get(0, value); }
    OfxStatus get(OfxTime time, double& value) override {
        value = effect_.project.transition(time);
        return kOfxStatOK;
    }
    // Refusing with an error status, not quietly accepting, keeps the project the only source of
    // the value.
    OfxStatus set(double) override { return kOfxStatErrUnsupported; }
    OfxStatus set(OfxTime, double) override { return kOfxStatErrUnsupported; }
    OfxStatus derive(OfxTime, double&) override { return kOfxStatErrUnsupported; }
    OfxStatus integrate(OfxTime, OfxTime, double&) override { return kOfxStatErrUnsupported; }

private:
    Effect& effect_;
};

// The pebble size does not vary with time, so both forms of get return the project's current
// number.
class IntegerParam : public OFX::Host::Param::IntegerInstance {
public:
    IntegerParam(Effect& effect, OFX::Host::Param::Descriptor& descriptor)
        : IntegerInstance(descriptor, &effect), effect_(effect) {}
    OfxStatus get(int& value) override { return get(0, value); }
    OfxStatus get(OfxTime, int& value) override {
        value = effect_.project.pebbleSize;
        return kOfxStatOK;
    }
    OfxStatus set(int) override { return kOfxStatErrUnsupported; }
    OfxStatus set(OfxTime, int) override { return kOfxStatErrUnsupported; }

private:
    Effect& effect_;
};

std::string formatted(const char* format, va_list args) {
    // Text beyond 1023 characters is cut, as the last place is kept for the closing zero. The
    // return copies the text into a std::string before the array goes away. The call uses up args,
    // so the caller must not read from it again.
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    return text;
}

// Each thread has its own pair. Threads that multiThread did not start read 0 and false; those it
// starts set both before calling the plug-in and end afterwards, so nothing has to be reset.
thread_local unsigned int threadIndex = 0;
thread_local bool spawnedThread = false;

}  // namespace

// Rows are packed without padding: bounds from x 10 to 14 and y 0 to 2 at 4 bytes a pixel give
// rowBytes 16 and 32 bytes in all. The size of pixels is computed from rowBytes, which therefore
// has to be declared before it in the class.
Picture::Picture(int pixelBytes, OfxRectI bounds)
    : pixelBytes(pixelBytes), bounds(bounds), rowBytes((bounds.x2 - bounds.x1) * pixelBytes),
      pixels(size_t(rowBytes) * size_t(bounds.y2 - bounds.y1)) {}

// Coordinates are relative to the bounds, which may start below zero, and must lie within them.
// With bounds starting at (-2, -1), rowBytes 32 and 4 bytes a pixel, at(0, 0) is 1 * 32 + 2 * 4 =
// 40 bytes in. Row y1 is stored first.
uint8_t* Picture::at(int x, int y) {
    return pixels.data() + size_t(y - bounds.y1) * size_t(rowBytes) + size_t(x - bounds.x1) * size_t(pixelBytes);
}

Host::Host() {
    _properties.setStringProperty(kOfxPropName, "org.pebblize.tests.LibraryHost");
    _properties.setStringProperty(kOfxPropLabel, "Host-support library test host");
    // The API version is one property with two values, major at index 0 and minor at index 1, so
    // these two calls announce 1.4.
    _properties.setIntProperty(kOfxPropAPIVersion, 1, 0);
    _properties.setIntProperty(kOfxPropAPIVersion, 4, 1);
    _properties.setIntProperty(kOfxPropVersion, 1, 0);
    _properties.setStringProperty(kOfxPropVersionLabel, "1.0");
    _properties.setIntProperty(kOfxImageEffectHostPropIsBackground, 1);
    _properties.setIntProperty(kOfxImageEffectPropSupportsMultiResolution, 1);
    _properties.setIntProperty(kOfxImageEffectPropSupportsTiles, 1);
    _properties.setIntProperty(kOfxImageEffectPropTemporalClipAccess, 0);
    _properties.setStringProperty(kOfxImageEffectPropSupportedComponents, kOfxImageComponentRGBA, 0);
    _properties.setStringProperty(kOfxImageEffectPropSupportedContexts, kOfxImageEffectContextTransition, 0);
    _properties.setIntProperty(kOfxImageEffectPropSupportsMultipleClipDepths, 0);
    _properties.setIntProperty(kOfxImageEffectPropSupportsMultipleClipPARs, 0);
    _properties.setIntProperty(kOfxImageEffectPropSetableFrameRate, 0);
    _properties.setIntProperty(kOfxImageEffectPropSetableFielding, 0);
    // In the standard -1 means no limit on the number of parameters.
    _properties.setIntProperty(kOfxParamHostPropMaxParameters, -1);
    _properties.setIntProperty(kOfxParamHostPropMaxPages, 0);
}

// The caller takes over the new Effect, which is handed this Host so that its messages can be
// recorded here.
OFX::Host::ImageEffect::Instance* Host::newInstance(void*, OFX::Host::ImageEffect::ImageEffectPlugin* plugin,
                                                    OFX::Host::ImageEffect::Descriptor& descriptor,
                                                    const std::string& context) {
    return new Effect(plugin, descriptor, context, *this);
}

// The three overloads differ in what the descriptor starts from: the plug-in alone, an already
// described root, or a bundle path. In each case the new object passes to the caller.
OFX::Host::ImageEffect::Descriptor* Host::makeDescriptor(OFX::Host::ImageEffect::ImageEffectPlugin* plugin) {
    return new OFX::Host::ImageEffect::Descriptor(plugin);
}

OFX::Host::ImageEffect::Descriptor* Host::makeDescriptor(const OFX::Host::ImageEffect::Descriptor& rootContext,
                                                         OFX::Host::ImageEffect::ImageEffectPlugin* plugin) {
    return new OFX::Host::ImageEffect::Descriptor(rootContext, plugin);
}

OFX::Host::ImageEffect::Descriptor* Host::makeDescriptor(const std::string& bundlePath,
                                                         OFX::Host::ImageEffect::ImageEffectPlugin* plugin) {
    return new OFX::Host::ImageEffect::Descriptor(bundlePath, plugin);
}

// Records the message for the test to read. A null type or id becomes empty text, so type "Error"
// with id "7" and text "bad" is kept as "Error 7: bad", and with a null id as "Error : bad".
OfxStatus Host::vmessage(const char* type, const char* id, const char* format, va_list args) {
    messages.push_back(std::string(type ? type : "") + " " + (id ? id : "") + ": " + formatted(format, args));
    return kOfxStatOK;
}

OfxStatus Host::setPersistentMessage(const char* type, const char* id, const char* format, va_list args) {
    return vmessage(type, id, format, args);
}

// The messages are a running log, so clearing removes nothing and a test can still see what was
// shown.
OfxStatus Host::clearPersistentMessage() { return kOfxStatOK; }

// Returns only when every call of function has finished, as the argument often lives on the
// caller's stack.
OfxStatus Host::multiThread(OfxThreadFunctionV1 function, unsigned int threads, void* argument) {
    if (!function) return kOfxStatFailed;
    // Zero asks for as many threads as there are processors; multiThreadNumCPUS gives at least 1,
    // so function is called at least once.
    if (threads == 0) multiThreadNumCPUS(&threads);
    // A spawned thread's own request runs on that thread, one index after another.
    if (spawnedThread) {
        // Keeps threads from multiplying: eight threads that each asked for eight more would
        // otherwise start another 64.
        for (unsigned int i = 0; i < threads; ++i) function(i, threads, argument);
        return kOfxStatOK;
    }
    std::vector<std::thread> running;
    for (unsigned int i = 0; i < threads; ++i) {
        // Captured by value because the loop goes on changing i while the threads start. A
        // reference could hand two threads the same index.
        running.emplace_back([=] {
            threadIndex = i;
            spawnedThread = true;
            function(i, threads, argument);
        });
    }
    for (std::thread& thread : running) thread.join();
    return kOfxStatOK;
}

// hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
OfxStatus Host::multiThreadNumCPUS(unsigned int* processors) const {
    if (!processors) return kOfxStatFailed;
    *processors = std::max(1u, std::thread::hardware_concurrency());
    return kOfxStatOK;
}

// Index 0 is both the first spawned thread's and that of any thread multiThread did not start;
// multiThreadIsSpawnedThread tells them apart.
OfxStatus Host::multiThreadIndex(unsigned int* index) const {
    if (!index) return kOfxStatFailed;
    *index = threadIndex;
    return kOfxStatOK;
}

int Host::multiThreadIsSpawnedThread() const { return spawnedThread; }

// The handle is the address of a std::recursive_mutex, which the functions below cast back. It is
// recursive so that one thread can lock it again while holding it, as a lockCount above 1 does
// here.
OfxStatus Host::mutexCreate(OfxMutexHandle* mutex, int lockCount) {
    if (!mutex) return kOfxStatFailed;
    auto* created = new std::recursive_mutex;
    // The mutex starts out held by the creating thread: with a lockCount of 2 that thread has to
    // unlock twice before another can take it.
    for (int i = 0; i < lockCount; ++i) created->lock();
    *mutex = reinterpret_cast<OfxMutexHandle>(created);
    return kOfxStatOK;
}

// No thread may still hold the mutex, as destroying a locked one is undefined behaviour. The
// handle is dead afterwards.
OfxStatus Host::mutexDestroy(const OfxMutexHandle mutex) {
    if (!mutex) return kOfxStatErrBadHandle;
    delete reinterpret_cast<std::recursive_mutex*>(mutex);
    return kOfxStatOK;
}

OfxStatus Host::mutexLock(const OfxMutexHandle mutex) {
    if (!mutex) return kOfxStatErrBadHandle;
    reinterpret_cast<std::recursive_mutex*>(mutex)->lock();
    return kOfxStatOK;
}

// Only the thread that holds the mutex may call this, once for each lock it took.
OfxStatus Host::mutexUnLock(const OfxMutexHandle mutex) {
    if (!mutex) return kOfxStatErrBadHandle;
    reinterpret_cast<std::recursive_mutex*>(mutex)->unlock();
    return kOfxStatOK;
}

// Does not wait: a mutex held by another thread gives kOfxStatFailed. For the thread already
// holding it the attempt succeeds and needs an unlock of its own.
OfxStatus Host::mutexTryLock(const OfxMutexHandle mutex) {
    if (!mutex) return kOfxStatErrBadHandle;
    return reinterpret_cast<std::recursive_mutex*>(mutex)->try_lock() ? kOfxStatOK : kOfxStatFailed;
}

// The false marks the instance as not interactive, in keeping with the background host that Host
// announces.
Effect::Effect(OFX::Host::ImageEffect::ImageEffectPlugin* plugin, OFX::Host::ImageEffect::Descriptor& descriptor,
               const std::string& context, Host& host)
    : Instance(plugin, descriptor, context, false), host(host) {}

const std::string& Effect::getDefaultOutputFielding() const {
    static const std::string unfielded(kOfxImageFieldNone);
    return unfielded;
}

// The clip is tied to this Effect, so the instance passed in is not needed. The caller takes over
// the new clip.
OFX::Host::ImageEffect::ClipInstance* Effect::newClipInstance(OFX::Host::ImageEffect::Instance*,
                                                              OFX::Host::ImageEffect::ClipDescriptor* descriptor, int) {
    return new Clip(*this, *descriptor);
}

OfxStatus Effect::vmessage(const char* type, const char* id, const char* format, va_list args) {
    return host.vmessage(type, id, format, args);
}

OfxStatus Effect::setPersistentMessage(const char* type, const char* id, const char* format, va_list args) {
    return host.vmessage(type, id, format, args);
}

OfxStatus Effect::clearPersistentMessage() { return kOfxStatOK; }
void Effect::getProjectSize(double& width, double& height) const { width = project.width, height = project.height; }
void Effect::getProjectOffset(double& x, double& y) const { x = 0, y = 0; }
void Effect::getProjectExtent(double& width, double& height) const { getProjectSize(width, height); }
double Effect::getProjectPixelAspectRatio() const { return 1; }
double Effect::getEffectDuration() const { return 20; }
double Effect::getFrameRate() const { return 25; }
double Effect::getFrameRecursive() const { return 0; }
// One factor serves both axes, the same that getImage gives its images, so the render action and
// its pictures agree.
void Effect::getRenderScaleRecursive(double& x, double& y) const { x = y = project.renderScale; }

// Only double and integer parameters can be made; any other type yields null.
OFX::Host::Param::Instance* Effect::newParam(const std::string&, OFX::Host::Param::Descriptor& descriptor) {
    if (descriptor.getType() == kOfxParamTypeDouble) return new DoubleParam(*this, descriptor);
    if (descriptor.getType() == kOfxParamTypeInteger) return new IntegerParam(*this, descriptor);
    return nullptr;
}

OfxStatus Effect::editBegin(const std::string&) { return kOfxStatErrMissingHostFeature; }
OfxStatus Effect::editEnd() { return kOfxStatErrMissingHostFeature; }
void Effect::progressStart(const std::string&, const std::string&) {}
void Effect::progressEnd() {}
// True tells the plug-in to go on; false would ask it to abandon the render.
bool Effect::progressUpdate(double) { return true; }
double Effect::timeLineGetTime() { return 0; }
void Effect::timeLineGotoTime(double) {}
void Effect::timeLineGetBounds(double& first, double& last) { first = 0, last = 20; }

// Works on the library's one plug-in cache for the whole process. The version and the image-effect
// handler are set before any XML is read, since the library checks the stored version and passes
// entries to the registered handler. The folder is added without its subfolders and before the
// scan that looks there. With empty cacheXml the scan starts from nothing.
Cache::Cache(Host& host, const std::string& pluginFolder, const std::string& cacheXml) : effects(host) {
    OFX::Host::PluginCache& cache = *OFX::Host::PluginCache::getPluginCache();
    cache.setCacheVersion("org.pebblize.tests.LibraryHost 1");
    effects.registerInCache(cache);
    cache.addFileToPath(pluginFolder, false);
    if (!cacheXml.empty()) {
        std::istringstream stream(cacheXml);
        cache.readCache(stream);
    }
    cache.scanPluginFiles();
}

// Discards the shared cache so that the next Cache starts afresh, which also means that only one
// may exist at a time. This body runs before the member effects is destroyed, so the shared cache
// never outlasts the handler registered in it.
Cache::~Cache() { OFX::Host::PluginCache::clearPluginCache(); }

// The XML can be given to a later Cache as cacheXml, to test starting from a stored cache.
std::string Cache::written() const {
    std::ostringstream stream;
    OFX::Host::PluginCache::getPluginCache()->writePluginCache(stream);
    return stream.str();
}

}  // namespace libraryhost
