#pragma once

#include <GL/glcorearb.h>

// The OpenGL functions the plug-in calls, taken from the host's current context for
// each render, as the context's own interface hands them out: the binary links no
// OpenGL library.
namespace pebblize::ofx {

struct OpenGLApi {
    PFNGLGETERRORPROC getError;
    PFNGLGETINTEGERVPROC getIntegerv;
    PFNGLISENABLEDPROC isEnabled;
    PFNGLENABLEPROC enable;
    PFNGLDISABLEPROC disable;
    PFNGLCOLORMASKPROC colorMask;
    PFNGLVIEWPORTPROC viewport;
    PFNGLACTIVETEXTUREPROC activeTexture;
    PFNGLBINDTEXTUREPROC bindTexture;
    PFNGLCREATESHADERPROC createShader;
    PFNGLSHADERSOURCEPROC shaderSource;
    PFNGLCOMPILESHADERPROC compileShader;
    PFNGLGETSHADERIVPROC getShaderiv;
    PFNGLGETSHADERINFOLOGPROC getShaderInfoLog;
    PFNGLDELETESHADERPROC deleteShader;
    PFNGLCREATEPROGRAMPROC createProgram;
    PFNGLATTACHSHADERPROC attachShader;
    PFNGLBINDFRAGDATALOCATIONPROC bindFragDataLocation;
    PFNGLLINKPROGRAMPROC linkProgram;
    PFNGLGETPROGRAMIVPROC getProgramiv;
    PFNGLGETPROGRAMINFOLOGPROC getProgramInfoLog;
    PFNGLDELETEPROGRAMPROC deleteProgram;
    PFNGLUSEPROGRAMPROC useProgram;
    PFNGLGETUNIFORMLOCATIONPROC getUniformLocation;
    PFNGLUNIFORM1IPROC uniform1i;
    PFNGLUNIFORM2IPROC uniform2i;
    PFNGLUNIFORM4IPROC uniform4i;
    PFNGLUNIFORM1UIPROC uniform1ui;
    PFNGLGENVERTEXARRAYSPROC genVertexArrays;
    PFNGLBINDVERTEXARRAYPROC bindVertexArray;
    PFNGLDELETEVERTEXARRAYSPROC deleteVertexArrays;
    PFNGLDRAWARRAYSPROC drawArrays;
    // OpenGL 3.3's, where the context has them: the textures' own sampling state then
    // does not matter.
    PFNGLGENSAMPLERSPROC genSamplers;
    PFNGLBINDSAMPLERPROC bindSampler;
    PFNGLSAMPLERPARAMETERIPROC samplerParameteri;
    PFNGLDELETESAMPLERSPROC deleteSamplers;
};

// The current context's functions; false where there is no context, or it lacks
// one of those up to OpenGL 3.1's.
bool loadOpenGL(OpenGLApi& api);

}  // namespace pebblize::ofx
