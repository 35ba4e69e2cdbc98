/*
 * Fills a table of OpenGL function pointers by name for the context current on the calling thread.
 * loadOpenGL runs through the required names in one chain and fails at the first one missing; the
 * sampler functions come last and may be absent. A render then tests genSamplers alone to learn
 * whether it can use samplers.
 */
#include "opengl_api.h"

#include "system_library.h"

namespace pebblize::ofx {
namespace {

// Function is deduced from the field handed in, so the address found takes that field's own
// signature.
template <typename Function>
bool find(const char* name, Function& function) {
    function = reinterpret_cast<Function>(openGLFunction(name));
    return function != nullptr;
}

}  // namespace

bool loadOpenGL(OpenGLApi& api) {
    if (!currentOpenGLContext()) return false;
    // The chain stops at the first miss and leaves the later fields unwritten, so the table is fit
    // for use after true alone.
    const bool found =
        find("glGetError", api.getError) && find("glGetIntegerv", api.getIntegerv) &&
        find("glIsEnabled", api.isEnabled) && find("glEnable", api.enable) && find("glDisable", api.disable) &&
        find("glColorMask", api.colorMask) && find("glViewport", api.viewport) &&
        find("glActiveTexture", api.activeTexture) && find("glBindTexture", api.bindTexture) &&
        find("glCreateShader", api.createShader) && find("glShaderSource", api.shaderSource) &&
        find("glCompileShader", api.compileShader) && find("glGetShaderiv", api.getShaderiv) &&
        find("glGetShaderInfoLog", api.getShaderInfoLog) && find("glDeleteShader", api.deleteShader) &&
        find("glCreateProgram", api.createProgram) && find("glAttachShader", api.attachShader) &&
        find("glBindFragDataLocation", api.bindFragDataLocation) && find("glLinkProgram", api.linkProgram) &&
        find("glGetProgramiv", api.getProgramiv) && find("glGetProgramInfoLog", api.getProgramInfoLog) &&
        find("glDeleteProgram", api.deleteProgram) && find("glUseProgram", api.useProgram) &&
        find("glGetUniformLocation", api.getUniformLocation) && find("glUniform1i", api.uniform1i) &&
        find("glUniform2i", api.uniform2i) && find("glUniform4i", api.uniform4i) &&
        find("glUniform1ui", api.uniform1ui) && find("glGenVertexArrays", api.genVertexArrays) &&
        find("glBindVertexArray", api.bindVertexArray) && find("glDeleteVertexArrays", api.deleteVertexArrays) &&
        find("glDrawArrays", api.drawArrays);
    if (!found) return false;
    // Sampler objects are optional: all four or none.
    if (!(find("glGenSamplers", api.genSamplers) && find("glBindSampler", api.bindSampler) &&
          find("glSamplerParameteri", api.samplerParameteri) && find("glDeleteSamplers", api.deleteSamplers))) {
        // This one null stands for all four: a partial find may have left some of the others set.
        api.genSamplers = nullptr;
    }
    return true;
}

}  // namespace pebblize::ofx
