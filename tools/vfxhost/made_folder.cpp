/*
 * Lists the missing folders before creating them, so that clean-up touches only folders this run
 * made.
 */
#include "made_folder.h"

#include "files/file_path.h"
#include "files/tool_error.h"

namespace vfxhost {

namespace fs = std::filesystem;

MadeFolder::MadeFolder(const std::string& path) {
    const fs::path folder = pebblize::pathFromUtf8(path);
    std::error_code error;
    // With only a present, a/b/c lists a/b and then a/b/c; the loop ends at an existing folder, an
    // empty path or a root.
    for (fs::path missing = folder; !missing.empty() && !fs::exists(missing, error); missing = missing.parent_path()) {
        made_.insert(made_.begin(), missing);
        if (missing == missing.parent_path()) break;
    }
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder)) {
        // A constructor that throws gets no destructor call, so the clean-up runs here.
        removeEmptyMade();
        throw pebblize::ToolError(path + ": cannot make the output folder" + (error ? " (" + error.message() + ")" : ""));
    }
}

MadeFolder::~MadeFolder() { removeEmptyMade(); }

void MadeFolder::removeEmptyMade() {
    std::error_code ignored;
    // fs::remove takes only empty folders, so nothing written into them is lost.
    for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) fs::remove(*folder, ignored);
}

}  // namespace vfxhost
