#pragma once

#include "ofx/ofx_core.h"
#include "ofx/ofx_suites.h"

// The host's suites, fetched once when the binary is loaded; every action reads them.
namespace pebblize::ofx {

struct Suites {
    const PropertySuiteV1* property = nullptr;
    const ImageEffectSuiteV1* effect = nullptr;
    const ParameterSuiteV1* parameter = nullptr;
    const MultiThreadSuiteV1* multiThread = nullptr;  // may be missing: render on the calling thread
    const MessageSuiteV1* message = nullptr;          // may be missing: failures go unexplained
    const OpenGLRenderSuiteV1* openGL = nullptr;      // may be missing: no renders on OpenGL textures
};

// Set by setHost, filled at the load action; the same for every instance.
void setHost(Host* host);
Status fetchSuites();
const Suites& suites();

// A message of the error kind for the user, where the host has the message suite.
void reportError(ImageEffectHandle effect, const char* what);

}  // namespace pebblize::ofx
