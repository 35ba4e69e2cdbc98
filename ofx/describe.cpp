#include "describe.h"

#include <cstring>
#include <utility>

#include "ofx/ofx_names.h"
#include "render/reveal_matrix.h"
#include "suites.h"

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
    calls += s.property->propSetInt(clip, prop::kSupportsTiles, 0, 1);
    calls += s.property->propSetInt(clip, prop::kTemporalClipAccess, 0, 0);
    return calls.status;
}

Status setValue(PropertySetHandle param, const char* name, double value) {
    return suites().property->propSetDouble(param, name, 0, value);
}
Status setValue(PropertySetHandle param, const char* name, int value) {
    return suites().property->propSetInt(param, name, 0, value);
}

// A parameter of the given type with its label, hint, default and range (shown
// whole on the host's slider); Value is the type's own, double or int.
template <typename Value>
Status defineParam(ParamSetHandle params, const char* type, const char* name, const char* label, const char* hint,
                   Value initial, Value least, Value most) {
    const Suites& s = suites();
    PropertySetHandle param = nullptr;
    if (const Status status = s.parameter->paramDefine(params, type, name, &param); status != kOK) return status;
    Calls calls;
    calls += s.property->propSetString(param, prop::kLabel, 0, label);
    calls += s.property->propSetString(param, prop::kParamHint, 0, hint);
    for (const auto& [property, value] : {std::pair{prop::kParamDefault, initial}, std::pair{prop::kParamMin, least},
                                          std::pair{prop::kParamMax, most}, std::pair{prop::kParamDisplayMin, least},
                                          std::pair{prop::kParamDisplayMax, most}}) {
        calls += setValue(param, property, value);
    }
    return calls.status;
}

}  // namespace

Status describe(ImageEffectHandle descriptor) {
    const Suites& s = suites();
    PropertySetHandle effect = nullptr;
    if (s.effect->getPropertySet(descriptor, &effect) != kOK) return kErrFatal;
    Calls calls;
    calls += s.property->propSetString(effect, prop::kLabel, 0, "Pebblize");
    calls += s.property->propSetString(effect, prop::kGrouping, 0, "Transitions");
    calls += s.property->propSetString(effect, prop::kPluginDescription, 0,
                                       "A transition in nine ordered steps: a 3 x 3 tile of thresholds decides, pixel by "
                                       "pixel, whether the output shows SourceFrom or SourceTo, and every tenth of the "
                                       "transition uncovers one more pixel of every 3 x 3 cell. Every pixel is taken "
                                       "whole from one clip, never blended.");
    calls += s.property->propSetString(effect, prop::kSupportedContexts, 0, kContextTransition);
    const char* depths[] = {kBitDepthByte, kBitDepthShort, kBitDepthFloat};
    calls += s.property->propSetStringN(effect, prop::kSupportedPixelDepths, 3, depths);
    calls += s.property->propSetInt(effect, prop::kSupportsTiles, 0, 1);
    calls += s.property->propSetInt(effect, prop::kSupportsMultiResolution, 0, 1);
    calls += s.property->propSetInt(effect, prop::kSupportsMultipleClipDepths, 0, 0);
    calls += s.property->propSetInt(effect, prop::kTemporalClipAccess, 0, 0);
    calls += s.property->propSetString(effect, prop::kRenderThreadSafety, 0, kRenderFullySafe);
    calls += s.property->propSetInt(effect, prop::kHostFrameThreading, 0, 1);
    return calls.status;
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
    calls += defineParam(params, kParamTypeDouble, kParamTransition, "Transition",
                         "How far the transition has come: 0 shows SourceFrom, 1 SourceTo", 0.0, 0.0, 1.0);
    calls += defineParam(params, kParamTypeInteger, kParamPebbleSize, "Pebble size",
                         "Pixels a side of each cell of the 3 x 3 pattern, in the full-resolution frame", 1, 1,
                         kLargestCellSize);
    return calls.status;
}

}  // namespace pebblize::ofx
