#pragma once

// The test host's OpenGL: a context on Mesa through EGL, with no surface (the output
// texture is the render target), current on the thread that renders; the OpenGL
// render suite, which hands the clips' images over as textures of a target the test
// chooses; and the render action as such a host calls it.
#include <string>

#include "session.h"

namespace testhost {

struct OpenGLDevice {
    std::string name;   // the renderer's, for messages
    std::string fault;  // why there is none
};

// Made once and current on the calling thread from then on.
const OpenGLDevice& openGLDevice();
// No context current on this thread, and the device's again.
void releaseOpenGLContext();
void makeOpenGLContextCurrent();

// The textures' target for the renders to come: GL_TEXTURE_2D or GL_TEXTURE_RECTANGLE;
// and another that the handles say instead, as a faulty host might (0: none).
void useTextureTarget(unsigned int target);
void claimTextureTarget(unsigned int target);

// The render action with the switch on: the host binds the output texture as the
// render target when the plug-in loads it, and reads it back into the output's
// image once the action returns.
Renderer openGLRenderer();

// The action of attaching or detaching the instance from the context.
OfxStatus openGLContextAction(const char* action);

// The shader programs that live in the context now: OpenGL's names are small numbers,
// tried in turn.
int openGLPrograms();

}  // namespace testhost
