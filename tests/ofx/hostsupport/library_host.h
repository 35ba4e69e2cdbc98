#pragma once

// A host built on the OpenFX standard's host-support library, as hosts built on it
// are: the library finds and loads the bundle through its plug-in cache, keeps the
// properties and parameters, and runs the actions; this host supplies only what the
// library leaves to a host: its description, its threads, its project, its clips'
// images and its parameters' values.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The library's headers rely on each other in this order.
// clang-format off
#include "ofxCore.h"
#include "ofxImageEffect.h"
#include "ofxhBinary.h"
#include "ofxhPropertySuite.h"
#include "ofxhClip.h"
#include "ofxhParam.h"
#include "ofxhMemory.h"
#include "ofxhImageEffect.h"
#include "ofxhPluginAPICache.h"
#include "ofxhPluginCache.h"
#include "ofxhHost.h"
#include "ofxhImageEffectAPI.h"
// clang-format on

namespace libraryhost {

// One clip's picture at the frame being rendered: pixels of one depth over bounds, in
// rows from the lowest up.
struct Picture {
    Picture(int pixelBytes, OfxRectI bounds);
    uint8_t* at(int x, int y);
    int pixelBytes;
    OfxRectI bounds;
    int rowBytes;
    std::vector<uint8_t> pixels;
};

class Host : public OFX::Host::ImageEffect::Host {
public:
    Host();
    // The messages the plug-in posted, in order.
    std::vector<std::string> messages;

    OFX::Host::ImageEffect::Instance* newInstance(void* clientData, OFX::Host::ImageEffect::ImageEffectPlugin* plugin,
                                                  OFX::Host::ImageEffect::Descriptor& descriptor,
                                                  const std::string& context) override;
    OFX::Host::ImageEffect::Descriptor* makeDescriptor(OFX::Host::ImageEffect::ImageEffectPlugin* plugin) override;
    OFX::Host::ImageEffect::Descriptor* makeDescriptor(const OFX::Host::ImageEffect::Descriptor& rootContext,
                                                       OFX::Host::ImageEffect::ImageEffectPlugin* plugin) override;
    OFX::Host::ImageEffect::Descriptor* makeDescriptor(const std::string& bundlePath,
                                                       OFX::Host::ImageEffect::ImageEffectPlugin* plugin) override;
    OfxStatus vmessage(const char* type, const char* id, const char* format, va_list args) override;
    OfxStatus setPersistentMessage(const char* type, const char* id, const char* format, va_list args) override;
    OfxStatus clearPersistentMessage() override;

    OfxStatus multiThread(OfxThreadFunctionV1 function, unsigned int threads, void* argument) override;
    OfxStatus multiThreadNumCPUS(unsigned int* processors) const override;
    OfxStatus multiThreadIndex(unsigned int* index) const override;
    int multiThreadIsSpawnedThread() const override;
    OfxStatus mutexCreate(OfxMutexHandle* mutex, int lockCount) override;
    OfxStatus mutexDestroy(const OfxMutexHandle mutex) override;
    OfxStatus mutexLock(const OfxMutexHandle mutex) override;
    OfxStatus mutexUnLock(const OfxMutexHandle mutex) override;
    OfxStatus mutexTryLock(const OfxMutexHandle mutex) override;
};

// The project the instance lives in: a frame of width x height (canonical pixels),
// its clips' depth, the parameters' values, and the pictures of the frame being
// rendered, by clip name.
struct Project {
    int width = 64, height = 36;
    std::string depth = kOfxBitDepthByte;
    std::function<double(OfxTime)> transition = [](OfxTime) { return 0.5; };
    int pebbleSize = 1;
    double renderScale = 1;
    std::string field = kOfxImageFieldNone;
    std::map<std::string, Picture*> pictures;
};

class Effect : public OFX::Host::ImageEffect::Instance {
public:
    Effect(OFX::Host::ImageEffect::ImageEffectPlugin* plugin, OFX::Host::ImageEffect::Descriptor& descriptor,
           const std::string& context, Host& host);
    Project project;
    Host& host;

    const std::string& getDefaultOutputFielding() const override;
    OFX::Host::ImageEffect::ClipInstance* newClipInstance(OFX::Host::ImageEffect::Instance* plugin,
                                                          OFX::Host::ImageEffect::ClipDescriptor* descriptor,
                                                          int index) override;
    OfxStatus vmessage(const char* type, const char* id, const char* format, va_list args) override;
    OfxStatus setPersistentMessage(const char* type, const char* id, const char* format, va_list args) override;
    OfxStatus clearPersistentMessage() override;
    void getProjectSize(double& width, double& height) const override;
    void getProjectOffset(double& x, double& y) const override;
    void getProjectExtent(double& width, double& height) const override;
    double getProjectPixelAspectRatio() const override;
    double getEffectDuration() const override;
    double getFrameRate() const override;
    double getFrameRecursive() const override;
    void getRenderScaleRecursive(double& x, double& y) const override;
    OFX::Host::Param::Instance* newParam(const std::string& name, OFX::Host::Param::Descriptor& descriptor) override;
    OfxStatus editBegin(const std::string& name) override;
    OfxStatus editEnd() override;
    void progressStart(const std::string& message, const std::string& id) override;
    void progressEnd() override;
    bool progressUpdate(double done) override;
    double timeLineGetTime() override;
    void timeLineGotoTime(double time) override;
    void timeLineGetBounds(double& first, double& last) override;
};

// The plug-in cache as a host keeps it: the image-effect API registered, the bundle's
// folder on the search path, the cache XML read before the scan when there is one.
struct Cache {
    Cache(Host& host, const std::string& pluginFolder, const std::string& cacheXml);
    ~Cache();
    std::string written() const;
    OFX::Host::ImageEffect::PluginCache effects;
};

}  // namespace libraryhost
