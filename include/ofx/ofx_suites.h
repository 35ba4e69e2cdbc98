#pragma once

// The host's suites this project fetches, each a table of functions in the order the
// standard gives, fetched by name and version through Host::fetchSuite. Every
// function returns a Status unless noted.
#include <cstddef>

#include "ofx/ofx_core.h"

namespace pebblize::ofx {

inline constexpr char kPropertySuiteName[] = "OfxPropertySuite";        // version 1
inline constexpr char kImageEffectSuiteName[] = "OfxImageEffectSuite";  // version 1
inline constexpr char kParameterSuiteName[] = "OfxParameterSuite";      // version 1
inline constexpr char kMultiThreadSuiteName[] = "OfxMultiThreadSuite";  // version 1
inline constexpr char kMessageSuiteName[] = "OfxMessageSuite";          // version 1
inline constexpr char kOpenGLRenderSuiteName[] = "OfxImageEffectOpenGLRenderSuite";  // version 1

// Named, typed, indexed values on a property set. Strings returned stay the host's.
struct PropertySuiteV1 {
    Status (*propSetPointer)(PropertySetHandle set, const char* name, int index, void* value);
    Status (*propSetString)(PropertySetHandle set, const char* name, int index, const char* value);
    Status (*propSetDouble)(PropertySetHandle set, const char* name, int index, double value);
    Status (*propSetInt)(PropertySetHandle set, const char* name, int index, int value);
    Status (*propSetPointerN)(PropertySetHandle set, const char* name, int count, void* const* values);
    Status (*propSetStringN)(PropertySetHandle set, const char* name, int count, const char* const* values);
    Status (*propSetDoubleN)(PropertySetHandle set, const char* name, int count, const double* values);
    Status (*propSetIntN)(PropertySetHandle set, const char* name, int count, const int* values);
    Status (*propGetPointer)(PropertySetHandle set, const char* name, int index, void** value);
    Status (*propGetString)(PropertySetHandle set, const char* name, int index, char** value);
    Status (*propGetDouble)(PropertySetHandle set, const char* name, int index, double* value);
    Status (*propGetInt)(PropertySetHandle set, const char* name, int index, int* value);
    Status (*propGetPointerN)(PropertySetHandle set, const char* name, int count, void** values);
    Status (*propGetStringN)(PropertySetHandle set, const char* name, int count, char** values);
    Status (*propGetDoubleN)(PropertySetHandle set, const char* name, int count, double* values);
    Status (*propGetIntN)(PropertySetHandle set, const char* name, int count, int* values);
    Status (*propReset)(PropertySetHandle set, const char* name);
    Status (*propGetDimension)(PropertySetHandle set, const char* name, int* count);
};

// The effect, its clips and their images. An image is a property set; every image
// fetched is released with clipReleaseImage.
struct ImageEffectSuiteV1 {
    Status (*getPropertySet)(ImageEffectHandle effect, PropertySetHandle* properties);
    Status (*getParamSet)(ImageEffectHandle effect, ParamSetHandle* params);
    Status (*clipDefine)(ImageEffectHandle descriptor, const char* name, PropertySetHandle* properties);
    Status (*clipGetHandle)(ImageEffectHandle effect, const char* name, ImageClipHandle* clip,
                            PropertySetHandle* properties);
    Status (*clipGetPropertySet)(ImageClipHandle clip, PropertySetHandle* properties);
    Status (*clipGetImage)(ImageClipHandle clip, Time time, const RectD* region, PropertySetHandle* image);
    Status (*clipReleaseImage)(PropertySetHandle image);
    Status (*clipGetRegionOfDefinition)(ImageClipHandle clip, Time time, RectD* bounds);
    int (*abort)(ImageEffectHandle effect);  // non-zero: the host wants the render to stop
    Status (*imageMemoryAlloc)(ImageEffectHandle effect, size_t bytes, ImageMemoryHandle* memory);
    Status (*imageMemoryFree)(ImageMemoryHandle memory);
    Status (*imageMemoryLock)(ImageMemoryHandle memory, void** data);
    Status (*imageMemoryUnlock)(ImageMemoryHandle memory);
};

// Parameters; the value functions take the value's address (a double* for a double
// parameter) where the standard's take varargs.
struct ParameterSuiteV1 {
    Status (*paramDefine)(ParamSetHandle params, const char* type, const char* name, PropertySetHandle* properties);
    Status (*paramGetHandle)(ParamSetHandle params, const char* name, ParamHandle* param,
                             PropertySetHandle* properties);
    Status (*paramSetGetPropertySet)(ParamSetHandle params, PropertySetHandle* properties);
    Status (*paramGetPropertySet)(ParamHandle param, PropertySetHandle* properties);
    Status (*paramGetValue)(ParamHandle param, ...);
    Status (*paramGetValueAtTime)(ParamHandle param, Time time, ...);
    Status (*paramGetDerivative)(ParamHandle param, Time time, ...);
    Status (*paramGetIntegral)(ParamHandle param, Time from, Time to, ...);
    Status (*paramSetValue)(ParamHandle param, ...);
    Status (*paramSetValueAtTime)(ParamHandle param, Time time, ...);
    Status (*paramGetNumKeys)(ParamHandle param, unsigned int* keys);
    Status (*paramGetKeyTime)(ParamHandle param, unsigned int nthKey, Time* time);
    Status (*paramGetKeyIndex)(ParamHandle param, Time time, int direction, int* index);
    Status (*paramDeleteKey)(ParamHandle param, Time time);
    Status (*paramDeleteAllKeys)(ParamHandle param);
    Status (*paramCopy)(ParamHandle to, ParamHandle from, Time offset, const void* frameRange);
    Status (*paramEditBegin)(ParamSetHandle params, const char* name);
    Status (*paramEditEnd)(ParamSetHandle params);
};

// Runs function on threads of the host's own, index 0 to count - 1, and returns when
// all have.
using ThreadFunctionV1 = void(unsigned int index, unsigned int count, void* argument);

struct MultiThreadSuiteV1 {
    Status (*multiThread)(ThreadFunctionV1* function, unsigned int count, void* argument);
    Status (*multiThreadNumCPUs)(unsigned int* count);
    Status (*multiThreadIndex)(unsigned int* index);
    int (*multiThreadIsSpawnedThread)();
    Status (*mutexCreate)(MutexHandle* mutex, int lockCount);
    Status (*mutexDestroy)(MutexHandle mutex);
    Status (*mutexLock)(MutexHandle mutex);
    Status (*mutexUnLock)(MutexHandle mutex);
    Status (*mutexTryLock)(MutexHandle mutex);
};

// A message for the user; format is printf's, handle the effect it concerns.
struct MessageSuiteV1 {
    Status (*message)(void* handle, const char* type, const char* id, const char* format, ...);
};

// A clip's image as an OpenGL texture of the host's current context, during a render
// whose images are textures. Every texture loaded is freed with clipFreeTexture;
// loading the output's binds it as the render target.
struct OpenGLRenderSuiteV1 {
    Status (*clipLoadTexture)(ImageClipHandle clip, Time time, const char* format, const RectD* region,
                              PropertySetHandle* texture);
    Status (*clipFreeTexture)(PropertySetHandle texture);
    Status (*flushResources)();
};

static_assert(sizeof(PropertySuiteV1) == 18 * sizeof(void*), "PropertySuiteV1");
static_assert(sizeof(OpenGLRenderSuiteV1) == 3 * sizeof(void*), "OpenGLRenderSuiteV1");
static_assert(sizeof(ImageEffectSuiteV1) == 13 * sizeof(void*), "ImageEffectSuiteV1");
static_assert(sizeof(ParameterSuiteV1) == 18 * sizeof(void*), "ParameterSuiteV1");
static_assert(sizeof(MultiThreadSuiteV1) == 9 * sizeof(void*), "MultiThreadSuiteV1");
static_assert(sizeof(MessageSuiteV1) == sizeof(void*), "MessageSuiteV1");
static_assert(offsetof(ImageEffectSuiteV1, clipGetImage) == 5 * sizeof(void*), "ImageEffectSuiteV1.clipGetImage");
static_assert(offsetof(ImageEffectSuiteV1, abort) == 8 * sizeof(void*), "ImageEffectSuiteV1.abort");
static_assert(offsetof(ParameterSuiteV1, paramGetValueAtTime) == 5 * sizeof(void*),
              "ParameterSuiteV1.paramGetValueAtTime");
static_assert(offsetof(PropertySuiteV1, propGetString) == 9 * sizeof(void*), "PropertySuiteV1.propGetString");

}  // namespace pebblize::ofx
