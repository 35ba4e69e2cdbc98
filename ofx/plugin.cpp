// The OpenFX binary: one plug-in, Pebblize, an image effect for the transition
// context. Hosts find it through the two exported functions and drive it through
// its entry point.
#include <cstring>
#include <new>

#include "describe.h"
#include "instance.h"
#include "ofx/ofx_core.h"
#include "ofx/ofx_names.h"
#include "render.h"
#include "suites.h"

#if defined(_WIN32)
#define PEBBLIZE_OFX_EXPORT extern "C" __declspec(dllexport)
#else
#define PEBBLIZE_OFX_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace pebblize::ofx {
namespace {

Status mainEntry(const char* action, const void* handle, PropertySetHandle inArgs, PropertySetHandle outArgs) {
    if (!action) return kReplyDefault;
    auto effect = static_cast<ImageEffectHandle>(const_cast<void*>(handle));
    auto is = [action](const char* name) { return std::strcmp(action, name) == 0; };
    if (is(action::kLoad)) return fetchSuites();
    if (!suites().property) return kErrMissingHostFeature;  // no load action, or a failed one
    if (is(action::kDescribe)) return describe(effect);
    if (is(action::kDescribeInContext)) return describeInContext(effect, inArgs);
    if (is(action::kRender)) {
        // A render copies sources that do not cover the window; no exception may
        // reach the host.
        try {
            return render(effect, inArgs);
        } catch (const std::bad_alloc&) {
            reportError(effect, "not enough memory for this render");
            return kErrMemory;
        }
    }
    if (is(action::kIsIdentity)) return isIdentity(effect, inArgs, outArgs);
    if (is(action::kCreateInstance)) return createInstance(effect);
    if (is(action::kDestroyInstance)) return destroyInstance(effect);
    if (is(action::kOpenGLContextDetached)) return openGLContextDetached(effect);
    // Every other action has the host's default.
    return kReplyDefault;
}

// Hosts store the identifier in their projects: it never changes after a release.
Plugin thePlugin{kImageEffectPluginApi, 1, "org.pebblize.Pebblize", PEBBLIZE_VERSION_MAJOR, PEBBLIZE_VERSION_MINOR,
                 setHost, mainEntry};

}  // namespace
}  // namespace pebblize::ofx

PEBBLIZE_OFX_EXPORT int OfxGetNumberOfPlugins() { return 1; }

PEBBLIZE_OFX_EXPORT pebblize::ofx::Plugin* OfxGetPlugin(int nth) { return nth == 0 ? &pebblize::ofx::thePlugin : nullptr; }
