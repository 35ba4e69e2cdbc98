#include "plugin_library.h"

#include <filesystem>

#include "tools/imaging/picture.h"

namespace vfxhost {
namespace {

void* exportNamed(HMODULE module, const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); }

// The system's text for a Win32 error code, without its line break.
std::string systemMessage(DWORD error) {
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof text, nullptr);
    std::string message(text, length);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) message.pop_back();
    return message.empty() ? "Windows error " + std::to_string(error) : message;
}

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path) : path_(path) {
    using pebblize::ToolError;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) throw ToolError(path + ": no such plug-in file");
    // The full path, so that the system's DLL search never picks another file.
    char fullPath[MAX_PATH];
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof fullPath, fullPath, nullptr);
    if (length == 0 || length >= sizeof fullPath) throw ToolError(path + ": the path is too long");
    module_ = LoadLibraryA(fullPath);
    if (!module_) throw ToolError(path + ": not a loadable 32-bit plug-in module (" + systemMessage(GetLastError()) + ")");
    applyEffect_ = reinterpret_cast<VxDLLApplyEffectFn>(exportNamed(module_, "vxDLLApplyEffect"));
    getEffInfo_ = reinterpret_cast<VxDLLGetEffInfoFn>(exportNamed(module_, "vxDLLGetEffInfo"));
    if (!applyEffect_ || !getEffInfo_) {
        FreeLibrary(module_);
        throw ToolError(path + ": not an effect plug-in: it lacks the export " +
                        (applyEffect_ ? "vxDLLGetEffInfo" : "vxDLLApplyEffect"));
    }
}

PluginLibrary::~PluginLibrary() { FreeLibrary(module_); }

}  // namespace vfxhost
