// On Windows the MLT library is named by the compiler that built it: libmlt-7.dll by
// MinGW (Shotcut, MSYS2), mlt-7.dll by MSVC. The module imports MLT's functions
// delay-loaded and binds them all, when MLT registers it, to whichever of the two is
// already in the process, so that one file serves every Windows build of MLT. An MSVC
// build of MLT runs on another C runtime than the module's: the module frees nothing
// that MLT allocated, and what it hands MLT to free comes from MLT's own pool.
#include <windows.h>

#include <delayimp.h>
#include <framework/mlt.h>

#include <string>

#include "platform.h"

// What the linker and MinGW's delay-load helper provide.
extern "C" IMAGE_DOS_HEADER __ImageBase;
extern "C" FARPROC WINAPI __delayLoadHelper2(PCImgDelayDescr imports, FARPROC* slot);

namespace {

constexpr const wchar_t* kMltLibraries[] = {L"libmlt-7.dll", L"mlt-7.dll"};

// The module's table of MLT's functions, shown by the first call into MLT.
PCImgDelayDescr mltImports = nullptr;
bool anyMissing = false;

// Stands in for a function the process's MLT lacks; then the module registers
// nothing, and no MLT function is called again.
void missingFunction() {}

// Before the first call into MLT: the MLT library already in the process, or, where
// there is none of these names (MLT 6, say), the program itself, in which every
// function is then missed, so that no second MLT is ever loaded.
FARPROC WINAPI bindToLoadedMlt(unsigned notification, PDelayLoadInfo load) {
    if (notification != dliNotePreLoadLibrary) return nullptr;
    mltImports = load->pidd;
    for (const wchar_t* name : kMltLibraries) {
        if (HMODULE mlt = GetModuleHandleW(name)) return reinterpret_cast<FARPROC>(mlt);
    }
    return reinterpret_cast<FARPROC>(GetModuleHandleW(nullptr));
}

// A missing function is noted, not raised: an exception here would end the editor.
FARPROC WINAPI noteMissing(unsigned, PDelayLoadInfo) {
    anyMissing = true;
    return reinterpret_cast<FARPROC>(&missingFunction);
}

}  // namespace

extern "C" {
PfnDliHook __pfnDliNotifyHook2 = bindToLoadedMlt;
PfnDliHook __pfnDliFailureHook2 = noteMissing;
}

namespace pebblize::mlt {

std::filesystem::path ownFile() {
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ownFile), &self)) {
        return {};
    }
    // The name is cut, not failed, where the buffer is short: grow it until it fits.
    for (std::wstring name(MAX_PATH, L'\0');; name.resize(name.size() * 2)) {
        const DWORD length = GetModuleFileNameW(self, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) return name.substr(0, length);
    }
}

bool mltFunctionsBound() {
    mlt_environment("MLT_APPDIR");
    if (!mltImports) return false;
    // The rest now too: an MLT that lacks one gets a module that registers nothing,
    // not a call that fails in the middle of a render.
    char* image = reinterpret_cast<char*>(&__ImageBase);
    const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(image + mltImports->rvaINT);
    auto* slots = reinterpret_cast<FARPROC*>(image + mltImports->rvaIAT);
    for (size_t i = 0; names[i].u1.AddressOfData; ++i) __delayLoadHelper2(mltImports, &slots[i]);
    return !anyMissing;
}

}  // namespace pebblize::mlt
