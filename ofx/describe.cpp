#include "describe.h"

#include <cstring>
#include <utility>

#include "ofx/ofx_names.h"
#include "opencl_api.h"
#include "render/reveal_matrix.h"
#include "suites.h"

// Each action fails only where the transition cannot work without what failed. Every
// other property is set and its status left alone: a host that does not know it,
// or refuses it, keeps what the standard gives as its default, and every default of
// those here is one the transition works with.
namespace pebblize::ofx {
namespace {

// Status of the first of several calls that failed, else kOK.
struct Calls {
    Status status = kOK;
    void operator+=(Status next) {
        if (status == kOK) status = next;
    }
};

Status defineClip(ImageEffectHandle descriptor, const char* name) {
    const Suites& s = suites();
    PropertySetHandle clip = nullptr;
    Calls calls;
    calls += s.effect->clipDefine(descriptor, name, &clip);
    if (calls.status != kOK) return calls.status;
    calls += s.property->propSetString(clip, prop::kSupportedComponents, 0, kComponentRGBA);
    s.property->propSetInt(clip, prop::kSupportsTiles, 0, 1);
    s.property->propSetInt(clip, prop::kTemporalClipAccess, 0, 0);
    return calls.status;
}

// The plug-in's own parameter, with its label, hint, default and range (shown whole
// on the host's slider). Without it every cell is one pixel, so it is optional too.
void definePebbleSize(ParamSetHandle params) {
    const Suites& s = suites();
    PropertySetHandle param = nullptr;
    if (s.parameter->paramDefine(params, kParamTypeInteger, kParamPebbleSize, &param) != kOK) return;
    s.property->propSetString(param, prop::kLabel, 0, "Pebble size");
    s.property->propSetString(param, prop::kParamHint, 0,
                              "Pixels a side of each cell of the 3 x 3 pattern, in the full-resolution frame");
    for (const auto& [property, value] : {std::pair{prop::kParamDefault, 1}, std::pair{prop::kParamMin, 1},
                                          std::pair{prop::kParamMax, kLargestCellSize},
                                          std::pair{prop::kParamDisplayMin, 1},
                                          std::pair{prop::kParamDisplayMax, kLargestCellSize}}) {
        s.property->propSetInt(param, property, 0, value);
    }
}

}  // namespace

Status describe(ImageEffectHandle descriptor) {
    const Suites& s = suites();
    PropertySetHandle effect = nullptr;
    // Without it the plug-in cannot say what it is: the host unloads it.
    if (s.effect->getPropertySet(descriptor, &effect) != kOK) return kErrMissingHostFeature;
    const PropertySuiteV1& p = *s.property;
    // A host lists the plug-in by its context and gives it images of these depths.
    Calls required;
    required += p.propSetString(effect, prop::kSupportedContexts, 0, kContextTransition);
    const char* depths[] = {kBitDepthByte, kBitDepthShort, kBitDepthFloat};
    required += p.propSetStringN(effect, prop::kSupportedPixelDepths, 3, depths);

    p.propSetString(effect, prop::kLabel, 0, "Pebblize");
    p.propSetString(effect, prop::kGrouping, 0, "Transitions");
    p.propSetString(effect, prop::kPluginDescription, 0,
                    "A transition in nine ordered steps: a 3 x 3 tile of thresholds decides, pixel by pixel, whether "
                    "the output shows SourceFrom or SourceTo, and every tenth of the transition uncovers one more "
                    "pixel of every 3 x 3 cell. Every pixel is taken whole from one clip, never blended.");
    p.propSetInt(effect, prop::kSupportsTiles, 0, 1);
    p.propSetInt(effect, prop::kSupportsMultiResolution, 0, 1);
    p.propSetInt(effect, prop::kTemporalClipAccess, 0, 0);
    p.propSetString(effect, prop::kRenderThreadSafety, 0, kRenderFullySafe);
    p.propSetInt(effect, prop::kHostFrameThreading, 0, 1);
    p.propSetInt(effect, prop::kSupportsMultipleClipDepths, 0, 0);
    p.propSetInt(effect, prop::kSupportsMultipleClipPARs, 0, 0);
    // Each field at its own time: the Transition parameter animates over every field.
    p.propSetInt(effect, prop::kFieldRenderTwiceAlways, 0, 1);
    // The host may hand over OpenCL buffers or images where this machine has OpenCL.
    const char* openCLRenders = openCL() ? "true" : "false";
    p.propSetString(effect, prop::kOpenCLRenderSupported, 0, openCLRenders);
    p.propSetString(effect, prop::kOpenCLSupported, 0, openCLRenders);
    // ... and OpenGL textures, in whatever context the host has current then.
    p.propSetString(effect, prop::kOpenGLRenderSupported, 0, "true");
    return required.status;
}

Status describeInContext(ImageEffectHandle descriptor, PropertySetHandle inArgs) {
    const Suites& s = suites();
    char* context = nullptr;
    if (!inArgs || s.property->propGetString(inArgs, prop::kContext, 0, &context) != kOK || !context ||
        std::strcmp(context, kContextTransition) != 0) {
        return kErrUnsupported;
    }
    Calls calls;
    calls += defineClip(descriptor, kClipSourceFrom);
    calls += defineClip(descriptor, kClipSourceTo);
    calls += defineClip(descriptor, kClipOutput);

    ParamSetHandle params = nullptr;
    calls += s.effect->getParamSet(descriptor, &params);
    if (calls.status != kOK) return calls.status;
    // The context's own parameter: the host alone labels, places and drives it.
    calls += s.parameter->paramDefine(params, kParamTypeDouble, kParamTransition, nullptr);
    definePebbleSize(params);
    return calls.status;
}

}  // namespace pebblize::ofx
