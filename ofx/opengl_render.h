#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "ofx/ofx_core.h"
#include "opengl_api.h"
#include "window_render.h"

// The render on OpenGL textures in the host's current context: one triangle drawn
// over the window into the output texture, which the host has bound as the render
// target, the context's state as it was afterwards. Not waited for.
namespace pebblize::ofx {

// The programs an instance built, one for each OpenGL context and texture target it
// rendered with, made the first time; deleted when the host detaches the context.
class OpenGLPrograms {
public:
    // The program for the current context and the sources' target; 0 where it does
    // not build, with the compiler's log.
    GLuint programFor(const OpenGLApi& gl, void* context, GLenum target, std::string& log);
    // Deletes those of the context current on this thread.
    void releaseCurrent();

private:
    struct Built {
        void* context;
        GLenum target;
        GLuint program;
    };
    std::mutex lock_;
    std::vector<Built> built_;
};

// Renders the window. Where OpenGL fails, the status is kGPUOutOfMemory or
// kGPURenderFailed and a message says what.
Status renderOpenGL(ImageEffectHandle effect, const WindowRender& render, OpenGLPrograms& programs);

}  // namespace pebblize::ofx
