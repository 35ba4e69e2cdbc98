/*
 * Wraps the platform's library loader, chosen at compile time, behind one handle. A failed load
 * leaves the handle null and a reason in the fault text; lookups then return null and the
 * destructor unloads nothing.
 */
#include "shared_library.h"

#if defined(_WIN32)
#include <windows.h>

SharedLibrary::SharedLibrary(const std::string& path) : handle_(LoadLibraryA(path.c_str())) {
    if (!handle_) fault_ = "cannot load " + path + ": Windows error " + std::to_string(GetLastError());
}

SharedLibrary::~SharedLibrary() {
    if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
}

void* SharedLibrary::symbol(const char* name) const {
    return handle_ ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name)) : nullptr;
}
#else
#include <dlfcn.h>

// RTLD_NOW makes an unresolved function fail the load here instead of at its first call.
SharedLibrary::SharedLibrary(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) {
        const char* error = dlerror();
        fault_ = error ? error : "cannot load " + path;
    }
}

SharedLibrary::~SharedLibrary() {
    if (handle_) dlclose(handle_);
}

void* SharedLibrary::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }
#endif
