/*
 * Declares the C binary interface through which a plug-in and its host call each other: status
 * numbers, records of data and function pointers, and the strings that name suites, actions,
 * properties and their values. Control starts at OfxPlugin, whose setHost takes an OfxHost; that
 * host's fetchSuite hands out tables of functions by name and version, and mainEntry receives each
 * action as a string. Data travels largely in property sets, opaque handles whose values are read
 * and written by name and index. The compiler cannot compare these declarations with the other
 * side of the call, so field order, field types, numbers and spellings must stay exact.
 */
#pragma once

// The OpenFX C API as the test host sees it, typed here from the standard's own
// documentation and never from the plug-in's declarations, so that a name or a
// layout the plug-in gets wrong is not repeated on this side: status codes, the
// records exchanged at load, the suites this host offers and every name it knows.
#include <cstddef>

namespace standard {

using OfxStatus = int;
// Zero is success, so a status must not be tested as a truth value. Session starts its statuses at
// -1, which is none of the codes here, so an action not yet called cannot pass for one that
// succeeded.
inline constexpr OfxStatus kOfxStatOK = 0;
inline constexpr OfxStatus kOfxStatFailed = 1;
inline constexpr OfxStatus kOfxStatErrFatal = 2;
inline constexpr OfxStatus kOfxStatErrUnknown = 3;
inline constexpr OfxStatus kOfxStatErrMissingHostFeature = 4;
inline constexpr OfxStatus kOfxStatErrUnsupported = 5;
inline constexpr OfxStatus kOfxStatErrExists = 6;
// The numbers cross the binary interface, so the gap after 6 has to stay: renumbering in sequence
// would turn a memory error into another code on the other side.
inline constexpr OfxStatus kOfxStatErrMemory = 8;
inline constexpr OfxStatus kOfxStatErrBadHandle = 9;
inline constexpr OfxStatus kOfxStatErrBadIndex = 10;
inline constexpr OfxStatus kOfxStatErrValue = 11;
// Not an error: it answers an action the plug-in leaves to the host's default behaviour. Code that
// accepts only kOfxStatOK would take it for a failure.
inline constexpr OfxStatus kOfxStatReplyDefault = 14;
inline constexpr OfxStatus kOfxStatGPUOutOfMemory = 1001;
inline constexpr OfxStatus kOfxStatGPURenderFailed = 1002;

// These types stay incomplete here, so a handle can be passed about but not looked into. Giving
// each its own type, rather than void, makes the compiler refuse a clip's handle where a
// parameter's is wanted.
struct OfxPropertySetStruct;
struct OfxImageEffectStruct;
struct OfxImageClipStruct;
struct OfxParamSetStruct;
struct OfxParamStruct;
struct OfxImageMemoryStruct;
struct OfxMutex;
using OfxPropertySetHandle = OfxPropertySetStruct*;
using OfxImageEffectHandle = OfxImageEffectStruct*;
using OfxImageClipHandle = OfxImageClipStruct*;
using OfxParamSetHandle = OfxParamSetStruct*;
using OfxParamHandle = OfxParamStruct*;
using OfxImageMemoryHandle = OfxImageMemoryStruct*;
using OfxMutexHandle = OfxMutex*;
using OfxTime = double;

// Pixel rectangles include x1 and y1 and exclude x2 and y2, so the width is x2 - x1: the default
// Setting at scale 1 is {0, 0, 47, 31}, with 46 its last column. Setting::frame() fills the fields
// by position, so their order matters to it as well as to the plug-in.
struct OfxRectI {
    int x1, y1, x2, y2;
};
// Used for regions in canonical coordinates, which do not change with the render scale: an edge at
// 40 here lies at pixel 20 when the scale is 0.5. Such an edge need not fall on a whole pixel,
// hence the doubles.
struct OfxRectD {
    double x1, y1, x2, y2;
};
struct OfxRangeD {
    double min, max;
};

// Plug-ins commonly keep the pointer given to setHost and fetch suites through it later, so the
// record has to outlive the plug-in's use of it, not just that call.
struct OfxHost {
    OfxPropertySetHandle host;
    // The host field goes back in as the first argument. The result is untyped, so the caller must
    // cast it to the table that matches both name and version; a null result means the host does
    // not offer that suite.
    const void* (*fetchSuite)(OfxPropertySetHandle host, const char* suiteName, int suiteVersion);
};

using OfxPluginEntryPoint = OfxStatus(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                                      OfxPropertySetHandle outArgs);

// The host reads this record straight from the plug-in's memory, so its layout must agree to the
// byte. With 8-byte pointers and 4-byte ints, apiVersion is at 8 and followed by 4 bytes of
// padding, pluginIdentifier is at 16, the two version numbers at 24 and 28, setHost at 32 and
// mainEntry at 40.
struct OfxPlugin {
    const char* pluginApi;
    int apiVersion;
    const char* pluginIdentifier;
    unsigned int pluginVersionMajor;
    unsigned int pluginVersionMinor;
    // Has to be called before the load action, since that action is where a plug-in usually
    // fetches its suites through this host.
    void (*setHost)(OfxHost* host);
    // OfxPluginEntryPoint is a function type, not a pointer type, so the asterisk is needed. The
    // handle passed to it is untyped because its meaning depends on the action: an effect's
    // descriptor for describe, an instance for render.
    OfxPluginEntryPoint* mainEntry;
};

using OfxGetNumberOfPluginsFunction = int();
using OfxGetPluginFunction = OfxPlugin*(int nth);

// Calls through a suite go by position, not by name. With 8-byte pointers propGetInt is the
// twelfth entry, at offset 88; inserting or swapping a member above it would make the plug-in call
// another function with the wrong arguments.
struct OfxPropertySuiteV1 {
    OfxStatus (*propSetPointer)(OfxPropertySetHandle, const char*, int, void*);
    OfxStatus (*propSetString)(OfxPropertySetHandle, const char*, int, const char*);
    OfxStatus (*propSetDouble)(OfxPropertySetHandle, const char*, int, double);
    OfxStatus (*propSetInt)(OfxPropertySetHandle, const char*, int, int);
    // In the N forms the int is a count of values starting at index 0, while in the single forms
    // it is the index of one value. Setting a rectangle takes one call with 4, or four calls with
    // 0 to 3.
    OfxStatus (*propSetPointerN)(OfxPropertySetHandle, const char*, int, void* const*);
    OfxStatus (*propSetStringN)(OfxPropertySetHandle, const char*, int, const char* const*);
    OfxStatus (*propSetDoubleN)(OfxPropertySetHandle, const char*, int, const double*);
    OfxStatus (*propSetIntN)(OfxPropertySetHandle, const char*, int, const int*);
    OfxStatus (*propGetPointer)(OfxPropertySetHandle, const char*, int, void**);
    // Hands back a pointer to the string, not a copy in the caller's buffer; the storage remains
    // the host's and the caller must not free it.
    OfxStatus (*propGetString)(OfxPropertySetHandle, const char*, int, char**);
    OfxStatus (*propGetDouble)(OfxPropertySetHandle, const char*, int, double*);
    OfxStatus (*propGetInt)(OfxPropertySetHandle, const char*, int, int*);
    OfxStatus (*propGetPointerN)(OfxPropertySetHandle, const char*, int, void**);
    OfxStatus (*propGetStringN)(OfxPropertySetHandle, const char*, int, char**);
    OfxStatus (*propGetDoubleN)(OfxPropertySetHandle, const char*, int, double*);
    OfxStatus (*propGetIntN)(OfxPropertySetHandle, const char*, int, int*);
    OfxStatus (*propReset)(OfxPropertySetHandle, const char*);
    // Gives the number of values a property holds, which lets a caller size its array before using
    // one of the N getters.
    OfxStatus (*propGetDimension)(OfxPropertySetHandle, const char*, int*);
};

// Descriptors and instances share one handle type, so the compiler cannot tell them apart:
// clipDefine belongs to a descriptor while it is described in a context, clipGetHandle to an
// instance.
struct OfxImageEffectSuiteV1 {
    OfxStatus (*getPropertySet)(OfxImageEffectHandle, OfxPropertySetHandle*);
    OfxStatus (*getParamSet)(OfxImageEffectHandle, OfxParamSetHandle*);
    OfxStatus (*clipDefine)(OfxImageEffectHandle, const char*, OfxPropertySetHandle*);
    OfxStatus (*clipGetHandle)(OfxImageEffectHandle, const char*, OfxImageClipHandle*, OfxPropertySetHandle*);
    OfxStatus (*clipGetPropertySet)(OfxImageClipHandle, OfxPropertySetHandle*);
    // The image comes back as a property set that carries its data pointer, bounds and row step.
    // The region may be null to leave the choice to the host. Each image fetched successfully must
    // be given back through clipReleaseImage.
    OfxStatus (*clipGetImage)(OfxImageClipHandle, OfxTime, OfxRectD*, OfxPropertySetHandle*);
    // Takes the image's property set rather than the clip, because one clip may have images of
    // several times out at once.
    OfxStatus (*clipReleaseImage)(OfxPropertySetHandle);
    OfxStatus (*clipGetRegionOfDefinition)(OfxImageClipHandle, OfxTime, OfxRectD*);
    // Returns a flag, not a status: nonzero asks the render to stop. Comparing it with kOfxStatOK
    // to mean "stop" would reverse the answer.
    int (*abort)(OfxImageEffectHandle);
    OfxStatus (*imageMemoryAlloc)(OfxImageEffectHandle, size_t, OfxImageMemoryHandle*);
    OfxStatus (*imageMemoryFree)(OfxImageMemoryHandle);
    // The memory handle is not an address. The order is alloc, lock to get a pointer, unlock when
    // done with that pointer, then free.
    OfxStatus (*imageMemoryLock)(OfxImageMemoryHandle, void**);
    OfxStatus (*imageMemoryUnlock)(OfxImageMemoryHandle);
};

// Parameters are defined on a descriptor's set and read through handles fetched from an instance's
// set. The getters and setters of values are variadic, so the compiler checks neither the number
// nor the types of the values passed.
struct OfxParameterSuiteV1 {
    OfxStatus (*paramDefine)(OfxParamSetHandle, const char* paramType, const char* name, OfxPropertySetHandle*);
    OfxStatus (*paramGetHandle)(OfxParamSetHandle, const char*, OfxParamHandle*, OfxPropertySetHandle*);
    OfxStatus (*paramSetGetPropertySet)(OfxParamSetHandle, OfxPropertySetHandle*);
    OfxStatus (*paramGetPropertySet)(OfxParamHandle, OfxPropertySetHandle*);
    OfxStatus (*paramGetValue)(OfxParamHandle, ...);
    // The time is a fixed argument, so an int there converts to double, but the pointers after it
    // must match the parameter's type exactly. The time matters for an animated value: by
    // Setting's defaults progress is 0.35 at 7 and 0.40 at 7.5, so reading at the wrong time gives
    // another picture.
    OfxStatus (*paramGetValueAtTime)(OfxParamHandle, OfxTime, ...);
    OfxStatus (*paramGetDerivative)(OfxParamHandle, OfxTime, ...);
    OfxStatus (*paramGetIntegral)(OfxParamHandle, OfxTime, OfxTime, ...);
    // Values are passed themselves here, not by pointer. A float is promoted to double, but an int
    // is not: setting a double parameter needs 0.0, as a plain 0 would be read as the wrong type.
    OfxStatus (*paramSetValue)(OfxParamHandle, ...);
    OfxStatus (*paramSetValueAtTime)(OfxParamHandle, OfxTime, ...);
    OfxStatus (*paramGetNumKeys)(OfxParamHandle, unsigned int*);
    OfxStatus (*paramGetKeyTime)(OfxParamHandle, unsigned int, OfxTime*);
    // The int is a direction: negative looks for a key before the time, zero for one at it,
    // positive for one after it.
    OfxStatus (*paramGetKeyIndex)(OfxParamHandle, OfxTime, int, int*);
    OfxStatus (*paramDeleteKey)(OfxParamHandle, OfxTime);
    OfxStatus (*paramDeleteAllKeys)(OfxParamHandle);
    // The destination comes first and the source second; both have the same type, so swapping them
    // compiles and overwrites the wrong parameter.
    OfxStatus (*paramCopy)(OfxParamHandle, OfxParamHandle, OfxTime, OfxRangeD*);
    OfxStatus (*paramEditBegin)(OfxParamSetHandle, const char*);
    OfxStatus (*paramEditEnd)(OfxParamSetHandle);
};

using OfxThreadFunctionV1 = void(unsigned int threadIndex, unsigned int threadMax, void* customArg);

// multiThread returns only after its threads have finished, so customArg may point to the caller's
// stack. Each call of the function gets an index from 0 to threadMax - 1 and picks its own share:
// 31 rows split at 31 * i / 4 give four shares starting at 0, 7, 15 and 23.
struct OfxMultiThreadSuiteV1 {
    OfxStatus (*multiThread)(OfxThreadFunctionV1* func, unsigned int nThreads, void* customArg);
    OfxStatus (*multiThreadNumCPUs)(unsigned int*);
    OfxStatus (*multiThreadIndex)(unsigned int*);
    int (*multiThreadIsSpawnedThread)();
    // The int is the initial lock count: 0 creates the mutex unlocked, and anything higher must be
    // matched by as many unlocks.
    OfxStatus (*mutexCreate)(OfxMutexHandle*, int);
    OfxStatus (*mutexDestroy)(OfxMutexHandle);
    OfxStatus (*mutexLock)(OfxMutexHandle);
    OfxStatus (*mutexUnLock)(OfxMutexHandle);
    OfxStatus (*mutexTryLock)(OfxMutexHandle);
};

// Memory from memoryAlloc must go back through memoryFree, not free or delete, since the host
// chooses the allocator. The handle ties the memory to an effect and may be null.
struct OfxMemorySuiteV1 {
    OfxStatus (*memoryAlloc)(void* handle, size_t nBytes, void** allocatedData);
    OfxStatus (*memoryFree)(void* allocatedData);
};

// The format and what follows it work as in printf, so a literal percent sign must be doubled and
// the argument types must match the format.
struct OfxMessageSuiteV1 {
    OfxStatus (*message)(void* handle, const char* messageType, const char* messageId, const char* format, ...);
};

struct OfxImageEffectOpenGLRenderSuiteV1 {
    // The OpenGL counterpart of clipGetImage: the property set returned carries a texture's index
    // and target instead of a data pointer, and must be returned through clipFreeTexture, not
    // clipReleaseImage.
    OfxStatus (*clipLoadTexture)(OfxImageClipHandle clip, OfxTime time, const char* format, const OfxRectD* region,
                                 OfxPropertySetHandle* textureHandle);
    OfxStatus (*clipFreeTexture)(OfxPropertySetHandle textureHandle);
    OfxStatus (*flushResources)();
};

// Suites, actions and the values of enumerated properties.
inline constexpr char kOfxPropertySuite[] = "OfxPropertySuite";
// The version is a separate argument of fetchSuite, so the V1 of the struct's name is not part of
// the string.
inline constexpr char kOfxImageEffectSuite[] = "OfxImageEffectSuite";
inline constexpr char kOfxParameterSuite[] = "OfxParameterSuite";
inline constexpr char kOfxMultiThreadSuite[] = "OfxMultiThreadSuite";
inline constexpr char kOfxMemorySuite[] = "OfxMemorySuite";
inline constexpr char kOfxMessageSuite[] = "OfxMessageSuite";
inline constexpr char kOfxOpenGLRenderSuite[] = "OfxImageEffectOpenGLRenderSuite";

// Plug-in and host hold separate copies of these strings, so they must be compared by content;
// comparing addresses would fail even for equal names.
inline constexpr char kOfxImageEffectPluginApi[] = "OfxImageEffectPluginAPI";
// The actions have an order: load, describe, describe in context, create an instance, render it
// any number of times, destroy it, unload. Each step relies on what the earlier ones set up.
inline constexpr char kOfxActionLoad[] = "OfxActionLoad";
inline constexpr char kOfxActionUnload[] = "OfxActionUnload";
inline constexpr char kOfxActionDescribe[] = "OfxActionDescribe";
inline constexpr char kOfxActionCreateInstance[] = "OfxActionCreateInstance";
inline constexpr char kOfxActionDestroyInstance[] = "OfxActionDestroyInstance";
inline constexpr char kOfxImageEffectActionDescribeInContext[] = "OfxImageEffectActionDescribeInContext";
inline constexpr char kOfxImageEffectActionRender[] = "OfxImageEffectActionRender";
inline constexpr char kOfxImageEffectActionIsIdentity[] = "OfxImageEffectActionIsIdentity";
inline constexpr char kOfxActionOpenGLContextAttached[] = "OfxActionOpenGLContextAttached";
inline constexpr char kOfxActionOpenGLContextDetached[] = "kOfxActionOpenGLContextDetached";  // so spelled

// Values of kOfxPropType, which says what object a property set belongs to. A descriptor and an
// instance have different values although their handles have the same C type.
inline constexpr char kOfxTypeImageEffectHost[] = "OfxTypeImageEffectHost";
inline constexpr char kOfxTypeImageEffect[] = "OfxTypeImageEffect";
inline constexpr char kOfxTypeImageEffectInstance[] = "OfxTypeImageEffectInstance";
inline constexpr char kOfxTypeClip[] = "OfxTypeClip";
inline constexpr char kOfxTypeImage[] = "OfxTypeImage";
inline constexpr char kOfxTypeParameter[] = "OfxTypeParameter";
inline constexpr char kOfxTypeParameterInstance[] = "OfxTypeParameterInstance";

inline constexpr char kOfxImageEffectContextFilter[] = "OfxImageEffectContextFilter";
inline constexpr char kOfxImageEffectContextTransition[] = "OfxImageEffectContextTransition";
inline constexpr char kOfxImageComponentRGBA[] = "OfxImageComponentRGBA";
inline constexpr char kOfxImageComponentAlpha[] = "OfxImageComponentAlpha";
// An RGBA pixel takes 4 bytes at Byte, 8 at Short or Half and 16 at Float. Short and Half have the
// same size, so a pixel's size alone does not tell its depth.
inline constexpr char kOfxBitDepthByte[] = "OfxBitDepthByte";
inline constexpr char kOfxBitDepthShort[] = "OfxBitDepthShort";
inline constexpr char kOfxBitDepthHalf[] = "OfxBitDepthHalf";
inline constexpr char kOfxBitDepthFloat[] = "OfxBitDepthFloat";
// Instance safe lets different instances render at once but one instance only once at a time;
// fully safe also allows simultaneous renders of the same instance.
inline constexpr char kOfxImageEffectRenderInstanceSafe[] = "OfxImageEffectRenderInstanceSafe";
inline constexpr char kOfxImageEffectRenderFullySafe[] = "OfxImageEffectRenderFullySafe";
// The field values start with "OfxField", without the "Image" of their constants. In a frame of 31
// lines the lower field has 16 lines and the upper 15, so the two halves cannot be assumed equal.
inline constexpr char kOfxImageFieldNone[] = "OfxFieldNone";
inline constexpr char kOfxImageFieldLower[] = "OfxFieldLower";  // lines 0, 2, 4, ... counted from the bottom
inline constexpr char kOfxImageFieldUpper[] = "OfxFieldUpper";  // lines 1, 3, 5, ...
inline constexpr char kOfxImageFieldDoubled[] = "OfxFieldDoubled";
inline constexpr char kOfxImageOpaque[] = "OfxImageOpaque";
inline constexpr char kOfxMessageError[] = "OfxMessageError";
// The type chosen at paramDefine fixes what the variadic calls exchange: int for integer, boolean
// and choice (its index), double for double, and a char pointer for string.
inline constexpr char kOfxParamTypeInteger[] = "OfxParamTypeInteger";
inline constexpr char kOfxParamTypeDouble[] = "OfxParamTypeDouble";
inline constexpr char kOfxParamTypeBoolean[] = "OfxParamTypeBoolean";
inline constexpr char kOfxParamTypeChoice[] = "OfxParamTypeChoice";
inline constexpr char kOfxParamTypeString[] = "OfxParamTypeString";

// Properties, by the objects that carry them.
inline constexpr char kOfxPropType[] = "OfxPropType";
inline constexpr char kOfxPropName[] = "OfxPropName";
inline constexpr char kOfxPropLabel[] = "OfxPropLabel";
inline constexpr char kOfxPropShortLabel[] = "OfxPropShortLabel";
inline constexpr char kOfxPropLongLabel[] = "OfxPropLongLabel";
inline constexpr char kOfxPropTime[] = "OfxPropTime";
inline constexpr char kOfxPropAPIVersion[] = "OfxPropAPIVersion";
inline constexpr char kOfxPropVersion[] = "OfxPropVersion";
inline constexpr char kOfxPropVersionLabel[] = "OfxPropVersionLabel";
inline constexpr char kOfxPropPluginDescription[] = "OfxPropPluginDescription";
inline constexpr char kOfxPropIsInteractive[] = "OfxPropIsInteractive";
// A pointer for the plug-in's own use, usually set when an instance is created and freed when it
// is destroyed; the host only stores it.
inline constexpr char kOfxPropInstanceData[] = "OfxPropInstanceData";
inline constexpr char kOfxPluginPropFilePath[] = "OfxPluginPropFilePath";

inline constexpr char kOfxImageEffectHostPropIsBackground[] = "OfxImageEffectHostPropIsBackground";
// Several of these names serve on both sides: on the host's property set they say what the host
// can do, on an effect's descriptor what the plug-in supports.
inline constexpr char kOfxImageEffectPropSupportsOverlays[] = "OfxImageEffectPropSupportsOverlays";
inline constexpr char kOfxImageEffectPropSupportsMultiResolution[] = "OfxImageEffectPropSupportsMultiResolution";
inline constexpr char kOfxImageEffectPropSupportsTiles[] = "OfxImageEffectPropSupportsTiles";
inline constexpr char kOfxImageEffectPropTemporalClipAccess[] = "OfxImageEffectPropTemporalClipAccess";
inline constexpr char kOfxImageEffectPropSupportedComponents[] = "OfxImageEffectPropSupportedComponents";
inline constexpr char kOfxImageEffectPropSupportedContexts[] = "OfxImageEffectPropSupportedContexts";
inline constexpr char kOfxImageEffectPropSupportedPixelDepths[] = "OfxImageEffectPropSupportedPixelDepths";
// The standard names this one's macro ...SupportsMultipleClipDepths; its string lacks "Supports".
inline constexpr char kOfxImageEffectPropSupportsMultipleClipDepths[] = "OfxImageEffectPropMultipleClipDepths";
inline constexpr char kOfxImageEffectPropSupportsMultipleClipPARs[] = "OfxImageEffectPropSupportsMultipleClipPARs";
inline constexpr char kOfxImageEffectPropSetableFrameRate[] = "OfxImageEffectPropSetableFrameRate";
inline constexpr char kOfxImageEffectPropSetableFielding[] = "OfxImageEffectPropSetableFielding";
inline constexpr char kOfxImageEffectInstancePropSequentialRender[] = "OfxImageEffectInstancePropSequentialRender";

inline constexpr char kOfxImageEffectPluginPropGrouping[] = "OfxImageEffectPluginPropGrouping";
inline constexpr char kOfxImageEffectPluginPropSingleInstance[] = "OfxImageEffectPluginPropSingleInstance";
inline constexpr char kOfxImageEffectPluginRenderThreadSafety[] = "OfxImageEffectPluginRenderThreadSafety";
inline constexpr char kOfxImageEffectPluginPropHostFrameThreading[] = "OfxImageEffectPluginPropHostFrameThreading";
inline constexpr char kOfxImageEffectPluginPropOverlayInteractV1[] = "OfxImageEffectPluginPropOverlayInteractV1";
inline constexpr char kOfxImageEffectPluginPropFieldRenderTwiceAlways[] =
    "OfxImageEffectPluginPropFieldRenderTwiceAlways";
inline constexpr char kOfxImageEffectPropClipPreferencesSlaveParam[] = "OfxImageEffectPropClipPreferencesSlaveParam";

inline constexpr char kOfxImageEffectPropContext[] = "OfxImageEffectPropContext";
inline constexpr char kOfxImageEffectPropProjectSize[] = "OfxImageEffectPropProjectSize";
inline constexpr char kOfxImageEffectPropProjectOffset[] = "OfxImageEffectPropProjectOffset";
inline constexpr char kOfxImageEffectPropProjectExtent[] = "OfxImageEffectPropProjectExtent";
// The string lacks the "Project" of its constant, and differs from the image's own
// kOfxImagePropPixelAspectRatio, so neither can stand in for the other.
inline constexpr char kOfxImageEffectPropProjectPixelAspectRatio[] = "OfxImageEffectPropPixelAspectRatio";
inline constexpr char kOfxImageEffectInstancePropEffectDuration[] = "OfxImageEffectInstancePropEffectDuration";
inline constexpr char kOfxImageEffectPropFrameRate[] = "OfxImageEffectPropFrameRate";

inline constexpr char kOfxImageClipPropOptional[] = "OfxImageClipPropOptional";
inline constexpr char kOfxImageClipPropFieldExtraction[] = "OfxImageClipPropFieldExtraction";
inline constexpr char kOfxImageClipPropIsMask[] = "OfxImageClipPropIsMask";
inline constexpr char kOfxImageEffectPropPixelDepth[] = "OfxImageEffectPropPixelDepth";
inline constexpr char kOfxImageEffectPropComponents[] = "OfxImageEffectPropComponents";
// The unmapped properties describe the clip before the host converts it to the depth and
// components the effect receives; pixel access must go by the mapped ones.
inline constexpr char kOfxImageClipPropUnmappedPixelDepth[] = "OfxImageClipPropUnmappedPixelDepth";
inline constexpr char kOfxImageClipPropUnmappedComponents[] = "OfxImageClipPropUnmappedComponents";
inline constexpr char kOfxImageEffectPropPreMultiplication[] = "OfxImageEffectPropPreMultiplication";
inline constexpr char kOfxImagePropPixelAspectRatio[] = "OfxImagePropPixelAspectRatio";
inline constexpr char kOfxImageEffectPropFrameRange[] = "OfxImageEffectPropFrameRange";
inline constexpr char kOfxImageClipPropFieldOrder[] = "OfxImageClipPropFieldOrder";
inline constexpr char kOfxImageClipPropConnected[] = "OfxImageClipPropConnected";
inline constexpr char kOfxImageEffectPropUnmappedFrameRange[] = "OfxImageEffectPropUnmappedFrameRange";
inline constexpr char kOfxImageEffectPropUnmappedFrameRate[] = "OfxImageEffectPropUnmappedFrameRate";
inline constexpr char kOfxImageClipPropContinuousSamples[] = "OfxImageClipPropContinuousSamples";

// Two doubles, for x and y. Sizes given in full-resolution pixels must be multiplied by it: a
// pebble size of 8 covers 4 pixels at scale 0.5.
inline constexpr char kOfxImageEffectPropRenderScale[] = "OfxImageEffectPropRenderScale";
// Points at the pixel at x1, y1 of the bounds, the lowest row, which is not the lowest address
// when rows are stored top down.
inline constexpr char kOfxImagePropData[] = "OfxImagePropData";
inline constexpr char kOfxImagePropBounds[] = "OfxImagePropBounds";
inline constexpr char kOfxImagePropRegionOfDefinition[] = "OfxImagePropRegionOfDefinition";
// A signed step from one row to the next one up. Pixel x, y is at data + (y - y1) * rowBytes + (x
// - x1) * pixelBytes; with 47 pixels of 4 bytes stored top down without padding the step is -188,
// so the third row up starts 376 bytes before the data pointer.
inline constexpr char kOfxImagePropRowBytes[] = "OfxImagePropRowBytes";
inline constexpr char kOfxImagePropField[] = "OfxImagePropField";
inline constexpr char kOfxImagePropUniqueIdentifier[] = "OfxImagePropUniqueIdentifier";

inline constexpr char kOfxImageEffectPropFieldToRender[] = "OfxImageEffectPropFieldToRender";
// Four ints in pixels, upper ends excluded. The window may be smaller than the output's image: {7,
// 4, 14, 8} asks for 28 pixels, and those outside it must be left alone.
inline constexpr char kOfxImageEffectPropRenderWindow[] = "OfxImageEffectPropRenderWindow";
inline constexpr char kOfxImageEffectPropSequentialRenderStatus[] = "OfxImageEffectPropSequentialRenderStatus";
inline constexpr char kOfxImageEffectPropInteractiveRenderStatus[] = "OfxImageEffectPropInteractiveRenderStatus";
inline constexpr char kOfxImageEffectPropRenderQualityDraft[] = "OfxImageEffectPropRenderQualityDraft";

// Renders on a device: OpenGL textures, OpenCL buffers (the "Render" one) and images.
inline constexpr char kOfxImageEffectPropOpenGLRenderSupported[] = "OfxImageEffectPropOpenGLRenderSupported";
inline constexpr char kOfxOpenGLPropPixelDepth[] = "OfxOpenGLPropPixelDepth";
// The "Supported" properties are strings declared at description, while the "Enabled" ones are
// ints in one render's arguments. Support does not mean that a given render uses the device, so
// each render has to check the flag.
inline constexpr char kOfxImageEffectPropOpenGLEnabled[] = "OfxImageEffectPropOpenGLEnabled";
inline constexpr char kOfxImageEffectPropOpenGLTextureIndex[] = "OfxImageEffectPropOpenGLTextureIndex";
inline constexpr char kOfxImageEffectPropOpenGLTextureTarget[] = "OfxImageEffectPropOpenGLTextureTarget";
inline constexpr char kOfxImageEffectPropCPURenderSupported[] = "OfxImageEffectPropCPURenderSupported";
inline constexpr char kOfxImageEffectPropOpenCLRenderSupported[] = "OfxImageEffectPropOpenCLRenderSupported";
inline constexpr char kOfxImageEffectPropOpenCLSupported[] = "OfxImageEffectPropOpenCLSupported";
inline constexpr char kOfxImageEffectPropOpenCLEnabled[] = "OfxImageEffectPropOpenCLEnabled";
// An OpenCL command queue passed as a pointer. The plug-in enqueues its work on the host's queue,
// so that it keeps its order with the host's own commands there.
inline constexpr char kOfxImageEffectPropOpenCLCommandQueue[] = "OfxImageEffectPropOpenCLCommandQueue";
inline constexpr char kOfxImageEffectPropOpenCLImage[] = "OfxImageEffectPropOpenCLImage";

inline constexpr char kOfxPropParamSetNeedsSyncing[] = "OfxPropParamSetNeedsSyncing";
inline constexpr char kOfxPluginPropParamPageOrder[] = "OfxPluginPropParamPageOrder";
inline constexpr char kOfxParamPropType[] = "OfxParamPropType";
inline constexpr char kOfxParamPropSecret[] = "OfxParamPropSecret";
inline constexpr char kOfxParamPropHint[] = "OfxParamPropHint";
inline constexpr char kOfxParamPropScriptName[] = "OfxParamPropScriptName";
inline constexpr char kOfxParamPropParent[] = "OfxParamPropParent";
inline constexpr char kOfxParamPropEnabled[] = "OfxParamPropEnabled";
inline constexpr char kOfxParamPropDataPtr[] = "OfxParamPropDataPtr";
// Its type follows the parameter's: read as an int for an integer parameter and as a double for a
// double one, as are the minimum and maximum.
inline constexpr char kOfxParamPropDefault[] = "OfxParamPropDefault";
inline constexpr char kOfxParamPropAnimates[] = "OfxParamPropAnimates";
inline constexpr char kOfxParamPropIsAnimating[] = "OfxParamPropIsAnimating";
inline constexpr char kOfxParamPropIsAutoKeying[] = "OfxParamPropIsAutoKeying";
// The spelling "Persistant" is the standard's own; correcting it would name a property the other
// side does not know.
inline constexpr char kOfxParamPropPersistant[] = "OfxParamPropPersistant";
inline constexpr char kOfxParamPropEvaluateOnChange[] = "OfxParamPropEvaluateOnChange";
inline constexpr char kOfxParamPropCacheInvalidation[] = "OfxParamPropCacheInvalidation";
inline constexpr char kOfxParamPropCanUndo[] = "OfxParamPropCanUndo";
inline constexpr char kOfxParamPropMin[] = "OfxParamPropMin";
inline constexpr char kOfxParamPropMax[] = "OfxParamPropMax";
// The display limits bound only the range a user interface offers, such as a slider's;
// kOfxParamPropMin and kOfxParamPropMax bound the value itself.
inline constexpr char kOfxParamPropDisplayMin[] = "OfxParamPropDisplayMin";
inline constexpr char kOfxParamPropDisplayMax[] = "OfxParamPropDisplayMax";
inline constexpr char kOfxParamPropIncrement[] = "OfxParamPropIncrement";
inline constexpr char kOfxParamPropDigits[] = "OfxParamPropDigits";
inline constexpr char kOfxParamPropDoubleType[] = "OfxParamPropDoubleType";
inline constexpr char kOfxParamPropShowTimeMarker[] = "OfxParamPropShowTimeMarker";

}  // namespace standard
