// The MLT module: it registers the pebblize transition and its description.
#include <framework/mlt.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "files/file_path.h"
#include "platform.h"
#include "transition_service.h"

namespace {

namespace fs = std::filesystem;
using pebblize::pathFromUtf8;
using pebblize::utf8Of;
using pebblize::mlt::ownFile;

constexpr char kMetadataFile[] = "transition_pebblize.yml";

void* makeService(mlt_profile, mlt_service_type, const char*, const void*) { return pebblize::mlt::makeTransition(); }

bool isFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// The description from beside the module's real file (links resolved), where the
// build puts it, else from MLT's data folder, where an install puts it. MLT takes
// paths in UTF-8 on every system.
mlt_properties metadata(mlt_service_type, const char*, void*) {
    fs::path beside;
    if (const fs::path own = ownFile(); !own.empty()) {
        std::error_code error;
        const fs::path real = fs::canonical(own, error);
        beside = (error ? own : real).parent_path() / kMetadataFile;
        if (isFile(beside)) return mlt_properties_parse_yaml(utf8Of(beside).c_str());
    }
    const char* data = mlt_environment("MLT_DATA");
    const fs::path installed = pathFromUtf8(data ? data : "") / "pebblize" / kMetadataFile;
    if (data && isFile(installed)) return mlt_properties_parse_yaml(utf8Of(installed).c_str());
    mlt_log_warning(nullptr, "pebblize: no description of the transition at %s or %s\n", utf8Of(beside).c_str(),
                    utf8Of(installed).c_str());
    return nullptr;
}

}  // namespace

// C linkage: MLT looks the entry point up by this plain name.
extern "C" MLT_REPOSITORY {
    if (!pebblize::mlt::mltFunctionsBound()) return;
    MLT_REGISTER(mlt_service_transition_type, "pebblize", makeService);
    MLT_REGISTER_METADATA(mlt_service_transition_type, "pebblize", metadata, nullptr);
}
