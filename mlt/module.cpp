// The MLT module: it registers the pebblize transition and its description.
#include <dlfcn.h>
#include <framework/mlt.h>

#include <cstdio>
#include <string>

#include "transition_service.h"

namespace {

constexpr char kMetadataFile[] = "transition_pebblize.yml";

void* makeService(mlt_profile, mlt_service_type, const char*, const void*) { return pebblize::mlt::makeTransition(); }

// The description from beside the module file, where the build puts it, else from
// MLT's data folder, where an install puts it.
mlt_properties metadata(mlt_service_type, const char*, void*) {
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&metadata), &self) && self.dli_fname) {
        std::string beside = self.dli_fname;
        beside = beside.substr(0, beside.rfind('/') + 1) + kMetadataFile;
        if (FILE* file = std::fopen(beside.c_str(), "r")) {
            std::fclose(file);
            return mlt_properties_parse_yaml(beside.c_str());
        }
    }
    const char* data = mlt_environment("MLT_DATA");
    if (!data) return nullptr;
    const std::string installed = std::string(data) + "/pebblize/" + kMetadataFile;
    return mlt_properties_parse_yaml(installed.c_str());
}

}  // namespace

// C linkage: MLT looks the entry point up by this plain name.
extern "C" MLT_REPOSITORY {
    MLT_REGISTER(mlt_service_transition_type, "pebblize", makeService);
    MLT_REGISTER_METADATA(mlt_service_transition_type, "pebblize", metadata, nullptr);
}
