/*
 * Keeps the host pointer given to setHost; fetchSuites asks that host for version 1 of each suite
 * and stores the answers in one shared table, which suites() hands out by reference.
 */
#include "suites.h"

#include "ofx/ofx_names.h"

namespace pebblize::ofx {
namespace {

Host* theHost = nullptr;
Suites fetched;

template <typename Suite>
const Suite* fetch(const char* name) {
    return static_cast<const Suite*>(theHost->fetchSuite(theHost->host, name, 1));
}

}  // namespace

void setHost(Host* host) { theHost = host; }

Status fetchSuites() {
    if (!theHost || !theHost->fetchSuite) return kErrMissingHostFeature;
    fetched.property = fetch<PropertySuiteV1>(kPropertySuiteName);
    fetched.effect = fetch<ImageEffectSuiteV1>(kImageEffectSuiteName);
    fetched.parameter = fetch<ParameterSuiteV1>(kParameterSuiteName);
    fetched.multiThread = fetch<MultiThreadSuiteV1>(kMultiThreadSuiteName);
    fetched.message = fetch<MessageSuiteV1>(kMessageSuiteName);
    fetched.openGL = fetch<OpenGLRenderSuiteV1>(kOpenGLRenderSuiteName);
    // Property, effect and parameter are required; the other three may be null without failing the
    // load. The table keeps whatever was fetched even when this returns an error.
    return fetched.property && fetched.effect && fetched.parameter ? kOK : kErrMissingHostFeature;
}

const Suites& suites() { return fetched; }

void reportError(ImageEffectHandle effect, const char* what) {
    if (fetched.message) fetched.message->message(effect, kMessageError, nullptr, "Pebblize: %s", what);
}

}  // namespace pebblize::ofx
