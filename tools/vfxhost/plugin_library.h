#pragma once

#include <windows.h>

#include <string>

#include "vfx/exports.h"

namespace vfxhost {

// A plug-in file loaded the way the host contract says: by its full path, with both
// exports resolved by name. Unloaded when destroyed.
class PluginLibrary {
public:
    explicit PluginLibrary(const std::string& path);  // throws pebblize::ToolError
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const std::string& path() const { return path_; }
    vxDLLApplyEffect_fn* applyEffect() const { return applyEffect_; }
    vxDLLGetEffInfo_fn* getEffInfo() const { return getEffInfo_; }

private:
    std::string path_;
    HMODULE module_ = nullptr;
    vxDLLApplyEffect_fn* applyEffect_ = nullptr;
    vxDLLGetEffInfo_fn* getEffInfo_ = nullptr;
};

}  // namespace vfxhost
