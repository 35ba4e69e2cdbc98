#pragma once

#include <windows.h>

#include "tests/support/test_paths.h"
#include "vfx/exports.h"


// The module loaded the way a host loads it, by path, with both exports resolved by name.
class LoadedModule {
public:
    LoadedModule() : handle_(LoadLibraryA(modulePath())) {
        if (handle_) {
            apply = reinterpret_cast<vxDLLApplyEffect_fn*>(exported("vxDLLApplyEffect"));
            getInfo = reinterpret_cast<vxDLLGetEffInfo_fn*>(exported("vxDLLGetEffInfo"));
        }
    }
    ~LoadedModule() {
        if (handle_) FreeLibrary(handle_);
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    HMODULE handle() const { return handle_; }

    // An export's address, by name or by MAKEINTRESOURCEA(ordinal); null where there is none.
    void* exported(LPCSTR nameOrOrdinal) const {
        return reinterpret_cast<void*>(GetProcAddress(handle_, nameOrOrdinal));
    }
    bool usable() const { return handle_ && apply && getInfo; }

    vxDLLApplyEffect_fn* apply = nullptr;
    vxDLLGetEffInfo_fn* getInfo = nullptr;

private:
    HMODULE handle_;
};
