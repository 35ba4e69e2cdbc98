// The MLT module: it registers the pebblize transition and its description.
#include <dlfcn.h>
#include <framework/mlt.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "transition_service.h"

namespace {

constexpr char kMetadataFile[] = "transition_pebblize.yml";

void* makeService(mlt_profile, mlt_service_type, const char*, const void*) { return pebblize::mlt::makeTransition(); }

bool readable(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "r");
    if (file) std::fclose(file);
    return file != nullptr;
}

// The description from beside the module's real file (links resolved), where the
// build puts it, else from MLT's data folder, where an install puts it.
mlt_properties metadata(mlt_service_type, const char*, void*) {
    std::string beside;
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&metadata), &self) && self.dli_fname) {
        char* real = realpath(self.dli_fname, nullptr);
        beside = real ? real : self.dli_fname;
        std::free(real);
        beside = beside.substr(0, beside.rfind('/') + 1) + kMetadataFile;
        if (readable(beside)) return mlt_properties_parse_yaml(beside.c_str());
    }
    const char* data = mlt_environment("MLT_DATA");
    const std::string installed = std::string(data ? data : "") + "/pebblize/" + kMetadataFile;
    if (data && readable(installed)) return mlt_properties_parse_yaml(installed.c_str());
    mlt_log_warning(nullptr, "pebblize: no description of the transition at %s or %s\n", beside.c_str(),
                    installed.c_str());
    return nullptr;
}

}  // namespace

// C linkage: MLT looks the entry point up by this plain name.
extern "C" MLT_REPOSITORY {
    MLT_REGISTER(mlt_service_transition_type, "pebblize", makeService);
    MLT_REGISTER_METADATA(mlt_service_transition_type, "pebblize", metadata, nullptr);
}
