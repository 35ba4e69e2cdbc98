#include <dlfcn.h>

#include "platform.h"

namespace pebblize::mlt {

std::filesystem::path ownFile() {
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void*>(&ownFile), &self) || !self.dli_fname) return {};
    return self.dli_fname;
}

// The system's loader bound them before MLT could call the module.
bool mltFunctionsBound() { return true; }

}  // namespace pebblize::mlt
