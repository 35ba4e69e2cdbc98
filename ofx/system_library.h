#pragma once

// What the plug-in needs of the machine's device libraries, found at run time so that
// the binary links none of them and loads where they are missing.
namespace pebblize::ofx {

// The library by its file name (libOpenCL.so.1, OpenCL.dll), loaded once and kept,
// from where the system keeps its libraries (on Windows, System32 alone: never the
// host's folder, the current folder or PATH); null where the machine has none.
void* systemLibrary(const char* fileName);

// A function of that library; null where it has none.
void* systemFunction(void* library, const char* name);

// The OpenGL context current on this thread, by whichever of the system's interfaces
// made it (EGL or GLX; WGL on Windows), or null; and a function of it, as that
// interface hands out the functions of the context's version and extensions.
void* currentOpenGLContext();
void* openGLFunction(const char* name);

}  // namespace pebblize::ofx
