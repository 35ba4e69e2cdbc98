#pragma once

#include "ofx/ofx_core.h"
#include "opencl_render.h"
#include "opengl_render.h"

// What an instance keeps between renders: the programs it built for the host's
// devices, made at the first render on each, released with the instance (an OpenGL
// context's when the host detaches the instance from it).
namespace pebblize::ofx {

struct Instance {
    OpenCLPrograms openCL;
    OpenGLPrograms openGL;
};

Status createInstance(ImageEffectHandle effect);
// A context's programs cannot outlive it: the host has it current while it detaches it.
Status openGLContextDetached(ImageEffectHandle effect);
Status destroyInstance(ImageEffectHandle effect);

// The instance's own, or null where the host keeps no data for it.
Instance* instanceOf(ImageEffectHandle effect);

}  // namespace pebblize::ofx
