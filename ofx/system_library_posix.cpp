/*
 * Reaches device libraries and OpenGL functions through dlopen and dlsym, so an absent library or
 * function gives null. The OpenGL half only asks libraries already in the process for a current
 * context, then takes functions from the interface that answered.
 */
#include <dlfcn.h>

#include <initializer_list>
#include <tuple>

#include "system_library.h"

namespace pebblize::ofx {
namespace {

// A library the host has loaded already, however it loaded it; null where it has not.
void* loaded(const char* fileName) { return dlopen(fileName, RTLD_LAZY | RTLD_NOLOAD); }

template <typename Function>
Function find(void* library, const char* name) {
    return library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

using GetCurrentContext = void* (*)();
using GetProcAddress = void* (*)(const char*);

// The interface whose context is current: EGL's, else GLX's.
struct ContextInterface {
    void* context = nullptr;
    GetProcAddress getProcAddress = nullptr;
};

ContextInterface currentInterface() {
    for (const auto& [file, current, proc] :
         {std::tuple{"libEGL.so.1", "eglGetCurrentContext", "eglGetProcAddress"},
          std::tuple{"libGL.so.1", "glXGetCurrentContext", "glXGetProcAddressARB"}}) {
        void* library = loaded(file);
        const auto getCurrent = find<GetCurrentContext>(library, current);
        // A loaded library with no current context on this thread is passed over: with libEGL
        // loaded but a GLX context current, the loop goes on to GLX.
        if (void* context = getCurrent ? getCurrent() : nullptr) return {context, find<GetProcAddress>(library, proc)};
    }
    return {};
}

}  // namespace

void* systemLibrary(const char* fileName) { return dlopen(fileName, RTLD_NOW | RTLD_LOCAL); }

void* systemFunction(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

void* currentOpenGLContext() { return currentInterface().context; }

void* openGLFunction(const char* name) {
    // Asked again on each call, since the current context belongs to the thread and can change
    // between calls.
    const ContextInterface current = currentInterface();
    return current.getProcAddress ? current.getProcAddress(name) : nullptr;
}

}  // namespace pebblize::ofx
