#include <windows.h>

#include "system_library.h"

namespace pebblize::ofx {
namespace {

HMODULE openGLLibrary() { return GetModuleHandleA("opengl32.dll"); }

// Through void*: a function pointer of one type may not be cast to another's directly.
template <typename Function>
Function find(HMODULE library, const char* name) {
    return library ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
}

}  // namespace

// From the system's folder only: a bare name would also be looked for in the host's
// folder, the current folder and PATH, where a machine without the driver has none in
// System32 and a file of that name planted in a project's folder would be loaded into
// the host.
void* systemLibrary(const char* fileName) {
    wchar_t name[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, fileName, -1, name, MAX_PATH)) return nullptr;
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

void* systemFunction(void* library, const char* name) {
    return library ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name)) : nullptr;
}

void* currentOpenGLContext() {
    const auto current = find<HGLRC(WINAPI*)()>(openGLLibrary(), "wglGetCurrentContext");
    return current ? current() : nullptr;
}

void* openGLFunction(const char* name) {
    // WGL hands out what came after OpenGL 1.1; the library itself exports the rest.
    const HMODULE library = openGLLibrary();
    const auto getProcAddress = find<PROC(WINAPI*)(LPCSTR)>(library, "wglGetProcAddress");
    const PROC function = getProcAddress ? getProcAddress(name) : nullptr;
    // wglGetProcAddress may answer 1, 2, 3 or -1 for "none".
    const auto value = reinterpret_cast<INT_PTR>(function);
    if (function && value != 1 && value != 2 && value != 3 && value != -1) return reinterpret_cast<void*>(function);
    return find<void*>(library, name);
}

}  // namespace pebblize::ofx
