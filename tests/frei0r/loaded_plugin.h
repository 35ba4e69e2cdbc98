#pragma once

#include <string>

#include "frei0r/frei0r_api.h"
#include "tests/support/shared_library.h"

// The frei0r plug-in loaded the way a host loads it: by path, every function looked
// up by name. usable() is false when the file or any function is missing.
class LoadedPlugin {
public:
    explicit LoadedPlugin(const std::string& path) : library_(path), fault_(library_.fault()) {
        if (!library_.loaded()) return;
        resolve(init, "f0r_init");
        resolve(deinit, "f0r_deinit");
        resolve(getPluginInfo, "f0r_get_plugin_info");
        resolve(getParamInfo, "f0r_get_param_info");
        resolve(construct, "f0r_construct");
        resolve(destruct, "f0r_destruct");
        resolve(setParamValue, "f0r_set_param_value");
        resolve(getParamValue, "f0r_get_param_value");
        resolve(update2, "f0r_update2");
    }
    bool usable() const { return library_.loaded() && fault_.empty(); }
    // What went wrong, for a test's failure message.
    const std::string& fault() const { return fault_; }

    decltype(&f0r_init) init = nullptr;
    decltype(&f0r_deinit) deinit = nullptr;
    decltype(&f0r_get_plugin_info) getPluginInfo = nullptr;
    decltype(&f0r_get_param_info) getParamInfo = nullptr;
    decltype(&f0r_construct) construct = nullptr;
    decltype(&f0r_destruct) destruct = nullptr;
    decltype(&f0r_set_param_value) setParamValue = nullptr;
    decltype(&f0r_get_param_value) getParamValue = nullptr;
    decltype(&f0r_update2) update2 = nullptr;

private:
    template <typename Function>
    void resolve(Function& function, const char* name) {
        function = reinterpret_cast<Function>(library_.symbol(name));
        if (!function) fault_ += std::string(fault_.empty() ? "missing:" : "") + " " + name;
    }

    SharedLibrary library_;
    std::string fault_;
};
