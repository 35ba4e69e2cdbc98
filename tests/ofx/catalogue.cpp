/*
 * Builds, for a test host, the tables that say which properties an object or an action's argument
 * set has, with their types, dimensions and defaults. The rows are written out in full and
 * filtered by known, which asks knownToThisHost about each name and so drops the optional ones on
 * a sparse host. A table is a function-local static, built at the first call of its function and
 * handed out unchanged from then on. The host kind therefore has to be set before the first table
 * is asked for, as a later setHostKind leaves finished tables as they are.
 */
#include "catalogue.h"

#include <cfloat>
#include <climits>

namespace testhost {
namespace {

// A program that never calls setHostKind gets the full standard lists.
HostKind theKind = HostKind::Standard;

// These keep a table row on one line. A row reads name, type, dimension, numeric default, text
// default, so a text default needs a 0 in the numeric place before it. Dimension 0 is used for
// lists of no fixed length, such as the supported contexts.
constexpr ValueType S = ValueType::String, I = ValueType::Int, D = ValueType::Double, P = ValueType::Pointer;

// Copies the rows that pass, in the order given. The filter looks at the name alone, so a property
// shared by several tables, such as the render scale, goes from all of them on a sparse host.
Catalogue known(std::initializer_list<ListedProperty> listed) {
    Catalogue catalogue;
    for (const ListedProperty& entry : listed) {
        if (knownToThisHost(entry.name)) catalogue.push_back(entry);
    }
    return catalogue;
}

// Properties every parameter descriptor and instance has, and those of parameters
// that hold values.
Catalogue paramCommon(const char* type, const char* defaultType) {
    // Compared as a std::string so that the text counts and not the pointer. Any word other than
    // "int" gives a double parameter.
    const ValueType valueType = std::string(defaultType) == "int" ? I : D;
    // Both types keep their limits as double, which holds a 32-bit INT_MIN and INT_MAX exactly.
    // The lowest double is -DBL_MAX; DBL_MIN would be the smallest positive normal value.
    const double least = valueType == I ? INT_MIN : -DBL_MAX, most = valueType == I ? INT_MAX : DBL_MAX;
    // The default, the limits and the display limits take valueType, so they are Int for an
    // integer parameter and Double for a real one. Hard and display limits both start at the
    // type's whole range.
    Catalogue catalogue = known({
        {kOfxPropType, S, 1, 0, kOfxTypeParameter},
        {kOfxPropName, S, 1},
        {kOfxPropLabel, S, 1},
        {kOfxPropShortLabel, S, 1},
        {kOfxPropLongLabel, S, 1},
        {kOfxParamPropType, S, 1, 0, type},
        {kOfxParamPropSecret, I, 1},
        {kOfxParamPropHint, S, 1},
        {kOfxParamPropScriptName, S, 1},
        {kOfxParamPropParent, S, 1},
        {kOfxParamPropEnabled, I, 1, 1},
        {kOfxParamPropDataPtr, P, 1},
        {kOfxParamPropDefault, valueType, 1},
        {kOfxParamPropAnimates, I, 1, 1},
        {kOfxParamPropIsAnimating, I, 1},
        {kOfxParamPropIsAutoKeying, I, 1},
        {kOfxParamPropPersistant, I, 1, 1},
        {kOfxParamPropEvaluateOnChange, I, 1, 1},
        {kOfxParamPropCacheInvalidation, S, 1, 0, "OfxParamInvalidateValueChange"},
        {kOfxParamPropCanUndo, I, 1, 1},
        {kOfxParamPropMin, valueType, 1, least},
        {kOfxParamPropMax, valueType, 1, most},
        {kOfxParamPropDisplayMin, valueType, 1, least},
        {kOfxParamPropDisplayMax, valueType, 1, most},
    });
    // An integer parameter does not list these four names. The temporary that known returns lives
    // until the loop ends, so the references to its entries stay valid.
    if (valueType == D) {
        for (const ListedProperty& entry : known({{kOfxParamPropIncrement, D, 1, 1},
                                               {kOfxParamPropDigits, I, 1, 2},
                                               {kOfxParamPropShowTimeMarker, I, 1},
                                               {kOfxParamPropDoubleType, S, 1, 0, "OfxParamDoubleTypePlain"}})) {
            catalogue.push_back(entry);
        }
    }
    return catalogue;
}

}  // namespace

// Affects only tables not built yet. If hostCatalogue had already run as Standard, a switch to
// Sparse would leave it complete while renderArguments, first called afterwards, came out short,
// and the two would describe different hosts.
void setHostKind(HostKind kind) { theKind = kind; }
HostKind hostKind() { return theKind; }

// Checks a list of exclusions, not membership, so a name that no table contains also returns true.
// On a sparse host kOfxImageEffectPropRenderScale gives false and kOfxPropTime true; a standard
// host answers true without reading the list.
bool knownToThisHost(const std::string& name) {
    if (theKind == HostKind::Standard) return true;
    // An optional property added to a table has to be added here too, or the sparse host will list
    // it. Names must match whole: kOfxImageEffectInstancePropSequentialRender is dropped, while
    // kOfxImageEffectPropSequentialRenderStatus stays among the render arguments.
    for (const char* optional :
         {kOfxImageEffectPluginPropHostFrameThreading, kOfxImageEffectPropSupportsMultipleClipDepths,
          kOfxImageEffectPropSupportsMultipleClipPARs, kOfxImageEffectPluginPropFieldRenderTwiceAlways,
          kOfxImageEffectInstancePropSequentialRender, kOfxImageEffectPropClipPreferencesSlaveParam,
          kOfxImagePropPixelAspectRatio, kOfxImageEffectPropFieldToRender, kOfxImageEffectPropRenderScale,
          kOfxImageEffectPropOpenGLRenderSupported, kOfxOpenGLPropPixelDepth, kOfxImageEffectPropOpenGLEnabled,
          kOfxImageEffectPropCPURenderSupported, kOfxImageEffectPropOpenCLRenderSupported,
          kOfxImageEffectPropOpenCLSupported, kOfxImageEffectPropOpenCLEnabled, kOfxImageEffectPropOpenCLCommandQueue,
          kOfxImageEffectPropOpenCLImage}) {
        if (name == optional) return false;
    }
    return true;
}

// Describes a background host that renders RGBA in the transition context on the CPU. The
// render-support rows are strings, so their defaults are the words "true" and "false" and not
// numbers. A sparse host loses seven rows: multiple clip depths and aspect ratios, sequential
// render, and the four about render devices.
const Catalogue& hostCatalogue() {
    static const Catalogue catalogue = known({
        {kOfxPropType, S, 1, 0, kOfxTypeImageEffectHost},
        {kOfxPropName, S, 1, 0, "org.pebblize.TestHost"},
        {kOfxPropLabel, S, 1, 0, "Pebblize's test host"},
        {kOfxPropAPIVersion, I, 0},
        {kOfxPropVersion, I, 0},
        {kOfxPropVersionLabel, S, 1, 0, "1.0"},
        {kOfxImageEffectHostPropIsBackground, I, 1, 1},
        {kOfxImageEffectPropSupportsOverlays, I, 1},
        {kOfxImageEffectPropSupportsMultiResolution, I, 1, 1},
        {kOfxImageEffectPropSupportsTiles, I, 1, 1},
        {kOfxImageEffectPropTemporalClipAccess, I, 1},
        {kOfxImageEffectPropSupportedComponents, S, 1, 0, kOfxImageComponentRGBA},
        {kOfxImageEffectPropSupportedContexts, S, 1, 0, kOfxImageEffectContextTransition},
        {kOfxImageEffectPropSupportedPixelDepths, S, 0},
        {kOfxImageEffectPropSupportsMultipleClipDepths, I, 1},
        {kOfxImageEffectPropSupportsMultipleClipPARs, I, 1},
        {kOfxImageEffectPropSetableFrameRate, I, 1},
        {kOfxImageEffectPropSetableFielding, I, 1},
        {kOfxImageEffectInstancePropSequentialRender, I, 1},
        {kOfxImageEffectPropOpenGLRenderSupported, S, 1, 0, "false"},
        {kOfxImageEffectPropCPURenderSupported, S, 1, 0, "true"},
        {kOfxImageEffectPropOpenCLRenderSupported, S, 1, 0, "false"},
        {kOfxImageEffectPropOpenCLSupported, S, 1, 0, "false"},
    });
    return catalogue;
}

// Labels, contexts and pixel depths have no default because the plug-in states them when it
// describes itself. The device rows repeat the host's defaults, so a plug-in that sets none of
// them counts as rendering on the CPU alone. Eleven of these rows are missing on a sparse host.
const Catalogue& effectDescriptorCatalogue() {
    static const Catalogue catalogue = known({
        {kOfxPropType, S, 1, 0, kOfxTypeImageEffect},
        {kOfxPropLabel, S, 1},
        {kOfxPropShortLabel, S, 1},
        {kOfxPropLongLabel, S, 1},
        {kOfxPropVersion, I, 0},
        {kOfxPropVersionLabel, S, 1},
        {kOfxPropPluginDescription, S, 1},
        {kOfxImageEffectPropSupportedContexts, S, 0},
        {kOfxImageEffectPluginPropGrouping, S, 1},
        {kOfxImageEffectPluginPropSingleInstance, I, 1},
        {kOfxImageEffectPluginRenderThreadSafety, S, 1, 0, kOfxImageEffectRenderInstanceSafe},
        {kOfxImageEffectPluginPropHostFrameThreading, I, 1, 1},
        {kOfxImageEffectPluginPropOverlayInteractV1, P, 1},
        {kOfxImageEffectPropSupportsMultiResolution, I, 1, 1},
        {kOfxImageEffectPropSupportsTiles, I, 1, 1},
        {kOfxImageEffectPropTemporalClipAccess, I, 1},
        {kOfxImageEffectPropSupportedPixelDepths, S, 0},
        {kOfxImageEffectPluginPropFieldRenderTwiceAlways, I, 1, 1},
        {kOfxImageEffectPropSupportsMultipleClipDepths, I, 1},
        {kOfxImageEffectPropSupportsMultipleClipPARs, I, 1},
        {kOfxImageEffectPropClipPreferencesSlaveParam, S, 0},
        {kOfxImageEffectInstancePropSequentialRender, I, 1},
        {kOfxPluginPropFilePath, S, 1},
        {kOfxImageEffectPropOpenGLRenderSupported, S, 1, 0, "false"},
        {kOfxOpenGLPropPixelDepth, S, 0},
        {kOfxImageEffectPropCPURenderSupported, S, 1, 0, "true"},
        {kOfxImageEffectPropOpenCLRenderSupported, S, 1, 0, "false"},
        {kOfxImageEffectPropOpenCLSupported, S, 1, 0, "false"},
    });
    return catalogue;
}

// Project size, offset and extent hold two values each and list no default, so whoever makes an
// instance has to supply them. The duration is in frames: 25 of them at the default rate of 25
// make one second. Only sequential render is missing on a sparse host.
const Catalogue& effectInstanceCatalogue() {
    static const Catalogue catalogue = known({
        {kOfxPropType, S, 1, 0, kOfxTypeImageEffectInstance},
        {kOfxImageEffectPropContext, S, 1, 0, kOfxImageEffectContextTransition},
        {kOfxPropInstanceData, P, 1},
        {kOfxImageEffectPropProjectSize, D, 2},
        {kOfxImageEffectPropProjectOffset, D, 2},
        {kOfxImageEffectPropProjectExtent, D, 2},
        {kOfxImageEffectPropProjectPixelAspectRatio, D, 1, 1},
        {kOfxImageEffectInstancePropEffectDuration, D, 1, 25},
        {kOfxImageEffectInstancePropSequentialRender, I, 1},
        {kOfxImageEffectPropSupportsTiles, I, 1, 1},
        {kOfxImageEffectPropFrameRate, D, 1, 25},
        {kOfxPropIsInteractive, I, 1},
    });
    return catalogue;
}

// None of these names is optional, so both kinds of host get the same rows. A row added here also
// appears on clip instances, whose table starts as a copy of this one.
const Catalogue& clipDescriptorCatalogue() {
    static const Catalogue catalogue = known({
        {kOfxPropType, S, 1, 0, kOfxTypeClip},
        {kOfxPropName, S, 1},
        {kOfxPropLabel, S, 1},
        {kOfxPropShortLabel, S, 1},
        {kOfxPropLongLabel, S, 1},
        {kOfxImageEffectPropSupportedComponents, S, 0},
        {kOfxImageEffectPropTemporalClipAccess, I, 1},
        {kOfxImageClipPropOptional, I, 1},
        {kOfxImageClipPropFieldExtraction, S, 1, 0, kOfxImageFieldDoubled},
        {kOfxImageClipPropIsMask, I, 1},
        {kOfxImageEffectPropSupportsTiles, I, 1, 1},
    });
    return catalogue;
}

const Catalogue& clipInstanceCatalogue() {
    // The lambda lets a table made of two parts still be const, and runs once. It appends to its
    // own copy, so the descriptor's table keeps its rows.
    static const Catalogue catalogue = [] {
        Catalogue catalogue = clipDescriptorCatalogue();
        // The unmapped depth, components and frame rate have the same defaults as the mapped ones,
        // so a clip starts as one that needs no conversion. The copied rows were filtered when
        // their own table was built; this call filters the added ones.
        for (const ListedProperty& entry : known({
                 {kOfxImageEffectPropPixelDepth, S, 1, 0, kOfxBitDepthByte},
                 {kOfxImageEffectPropComponents, S, 1, 0, kOfxImageComponentRGBA},
                 {kOfxImageClipPropUnmappedPixelDepth, S, 1, 0, kOfxBitDepthByte},
                 {kOfxImageClipPropUnmappedComponents, S, 1, 0, kOfxImageComponentRGBA},
                 {kOfxImageEffectPropPreMultiplication, S, 1, 0, kOfxImageOpaque},
                 {kOfxImagePropPixelAspectRatio, D, 1, 1},
                 {kOfxImageEffectPropFrameRate, D, 1, 25},
                 {kOfxImageEffectPropFrameRange, D, 2},
                 {kOfxImageClipPropFieldOrder, S, 1, 0, kOfxImageFieldNone},
                 {kOfxImageClipPropConnected, I, 1, 1},
                 {kOfxImageEffectPropUnmappedFrameRange, D, 2},
                 {kOfxImageEffectPropUnmappedFrameRate, D, 1, 25},
                 {kOfxImageClipPropContinuousSamples, I, 1},
             })) {
            catalogue.push_back(entry);
        }
        return catalogue;
    }();
    return catalogue;
}

// Depth, components, data address, bounds and row bytes list no default, as they belong to the
// single image. A sparse host leaves out render scale, pixel aspect ratio and the OpenCL image, so
// thirteen rows become ten.
const Catalogue& imageCatalogue() {
    static const Catalogue catalogue = known({
        {kOfxPropType, S, 1, 0, kOfxTypeImage},
        {kOfxImageEffectPropPixelDepth, S, 1},
        {kOfxImageEffectPropComponents, S, 1},
        {kOfxImageEffectPropPreMultiplication, S, 1, 0, kOfxImageOpaque},
        {kOfxImageEffectPropRenderScale, D, 2, 1},
        {kOfxImagePropPixelAspectRatio, D, 1, 1},
        {kOfxImagePropData, P, 1},
        {kOfxImagePropBounds, I, 4},
        {kOfxImagePropRegionOfDefinition, I, 4},
        {kOfxImagePropRowBytes, I, 1},
        {kOfxImagePropField, S, 1, 0, kOfxImageFieldNone},
        {kOfxImagePropUniqueIdentifier, S, 1},
        {kOfxImageEffectPropOpenCLImage, P, 1},
    });
    return catalogue;
}

// Has a texture index and target where an image has its data address, and lists neither a type nor
// an OpenCL image. The other rows repeat those of imageCatalogue, so a change to one usually
// belongs in both.
const Catalogue& textureCatalogue() {
    static const Catalogue catalogue = known({
        {kOfxImageEffectPropOpenGLTextureIndex, I, 1},
        {kOfxImageEffectPropOpenGLTextureTarget, I, 1},
        {kOfxImageEffectPropPixelDepth, S, 1},
        {kOfxImageEffectPropComponents, S, 1},
        {kOfxImageEffectPropPreMultiplication, S, 1, 0, kOfxImageOpaque},
        {kOfxImageEffectPropRenderScale, D, 2, 1},
        {kOfxImagePropPixelAspectRatio, D, 1, 1},
        {kOfxImagePropBounds, I, 4},
        {kOfxImagePropRegionOfDefinition, I, 4},
        {kOfxImagePropRowBytes, I, 1},
        {kOfxImagePropField, S, 1, 0, kOfxImageFieldNone},
        {kOfxImagePropUniqueIdentifier, S, 1},
    });
    return catalogue;
}

const Catalogue& paramSetCatalogue() {
    static const Catalogue catalogue = known({
        {kOfxPropParamSetNeedsSyncing, I, 1},
        {kOfxPluginPropParamPageOrder, S, 0},
    });
    return catalogue;
}

// The first call builds both tables, whatever type it asks for, even one that ends in null. The
// result points at a static, so the caller must not delete it.
const Catalogue* paramCatalogue(const std::string& type) {
    static const Catalogue integer = paramCommon(kOfxParamTypeInteger, "int");
    static const Catalogue real = paramCommon(kOfxParamTypeDouble, "double");
    return type == kOfxParamTypeInteger ? &integer : type == kOfxParamTypeDouble ? &real : nullptr;
}

const Catalogue& describeInContextArguments() {
    static const Catalogue catalogue = known({{kOfxImageEffectPropContext, S, 1}});
    return catalogue;
}

// A sparse host keeps five of the ten rows: time, render window and the sequential, interactive
// and draft statuses. A plug-in there is told neither a field nor a render scale.
const Catalogue& renderArguments() {
    static const Catalogue catalogue = known({
        {kOfxPropTime, D, 1},
        {kOfxImageEffectPropFieldToRender, S, 1, 0, kOfxImageFieldNone},
        {kOfxImageEffectPropRenderWindow, I, 4},
        {kOfxImageEffectPropRenderScale, D, 2, 1},
        {kOfxImageEffectPropSequentialRenderStatus, I, 1},
        {kOfxImageEffectPropInteractiveRenderStatus, I, 1},
        {kOfxImageEffectPropRenderQualityDraft, I, 1},
        {kOfxImageEffectPropOpenGLEnabled, I, 1},
        {kOfxImageEffectPropOpenCLEnabled, I, 1},
        {kOfxImageEffectPropOpenCLCommandQueue, P, 1},
    });
    return catalogue;
}

// These are the first four rows of renderArguments with the same defaults, so that both actions
// describe one frame alike. Time and render window remain on a sparse host.
const Catalogue& isIdentityArguments() {
    static const Catalogue catalogue = known({
        {kOfxPropTime, D, 1},
        {kOfxImageEffectPropFieldToRender, S, 1, 0, kOfxImageFieldNone},
        {kOfxImageEffectPropRenderWindow, I, 4},
        {kOfxImageEffectPropRenderScale, D, 2, 1},
    });
    return catalogue;
}

// Outputs, unlike the argument tables: the plug-in writes the clip to pass through unchanged and
// the time to take it at.
const Catalogue& isIdentityResults() {
    static const Catalogue catalogue = known({{kOfxPropName, S, 1}, {kOfxPropTime, D, 1}});
    return catalogue;
}

}  // namespace testhost
