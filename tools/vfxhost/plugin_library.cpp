/*
 * Loads a plug-in module and resolves its two exports, or throws a ToolError that says why it
 * could not. The constructor checks the path first, so that a folder or a missing file gets a
 * plainer message than the loader's. A finished object therefore always holds a loaded module and
 * two non-null function pointers, which are valid only while it lives.
 */
#include "plugin_library.h"

#include <filesystem>

#include "files/file_path.h"
#include "files/tool_error.h"
#include "wide_text.h"

namespace vfxhost {
namespace {

namespace fs = std::filesystem;

void* exportNamed(HMODULE module, const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); }

// The system's text for a Win32 error code, without its line break, with the file's
// name where the text has a place for it ("%1").
std::string systemMessage(DWORD error, const std::string& file) {
    wchar_t text[512] = {};
    // No insert arguments are passed, so inserts must be ignored and "%1" stays in the text. If
    // the call fails, text stays empty and the error number is reported instead.
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                   static_cast<DWORD>(std::size(text)), nullptr);
    std::string message = utf8FromWide(text);
    for (size_t at; (at = message.find("%1")) != std::string::npos;) message.replace(at, 2, file);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) message.pop_back();
    return message.empty() ? "Windows error " + std::to_string(error) : message;
}

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path) : path_(path) {
    using pebblize::ToolError;
    const fs::path file = pebblize::pathFromUtf8(path);
    std::error_code error;
    // With an error code passed, a missing file gives a status to test instead of a filesystem
    // exception.
    const fs::file_status status = fs::status(file, error);
    if (fs::is_directory(status)) throw ToolError(path + ": a folder, not a plug-in file");
    if (!fs::exists(status)) throw ToolError(path + ": no such plug-in file");
    if (!fs::is_regular_file(status)) throw ToolError(path + ": not a regular file, so not a plug-in module");
    // The full path, so that the system's DLL search never picks another file.
    const fs::path fullPath = fs::absolute(file, error).make_preferred();
    if (error) throw ToolError(path + ": cannot find the full path (" + error.message() + ")");
    module_ = LoadLibraryW(fullPath.c_str());
    if (!module_) {
        throw ToolError(path + ": not a loadable 32-bit plug-in module (" + systemMessage(GetLastError(), path) + ")");
    }
    applyEffect_ = reinterpret_cast<vxDLLApplyEffect_fn*>(exportNamed(module_, "vxDLLApplyEffect"));
    getEffInfo_ = reinterpret_cast<vxDLLGetEffInfo_fn*>(exportNamed(module_, "vxDLLGetEffInfo"));
    if (!applyEffect_ || !getEffInfo_) {
        // The destructor does not run for a constructor that throws, so the module is released
        // here. If both exports are missing, the message names vxDLLApplyEffect.
        FreeLibrary(module_);
        throw ToolError(path + ": not an effect plug-in: it lacks the export " +
                        (applyEffect_ ? "vxDLLGetEffInfo" : "vxDLLApplyEffect"));
    }
}

PluginLibrary::~PluginLibrary() { FreeLibrary(module_); }

}  // namespace vfxhost
