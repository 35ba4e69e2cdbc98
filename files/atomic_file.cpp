/*
 * Bytes go through stdio to a sibling partial file, and only commit, called once after the last
 * write, moves them to the real name; until then the destructor discards them.
 */
#include "atomic_file.h"

#include <cerrno>

#include "file_path.h"
#include "tool_error.h"

namespace pebblize {

AtomicFile::AtomicFile(const std::string& path) : path_(path), partial_(pathFromUtf8(path + ".partial")) {
    // Known now rather than at the rename, after the work.
    std::error_code ignored;
    if (std::filesystem::is_directory(pathFromUtf8(path), ignored)) throw ToolError(path + ": a folder, not a file to write");
    file_ = openCFile(partial_, "wb");
    if (!file_) throw ToolError(path + ": cannot create the file (" + errnoText() + ")");
}

AtomicFile::~AtomicFile() {
    if (committed_) return;
    // Closed before the removal, since Windows refuses to delete a file that is still open.
    file_.reset();
    std::error_code ignored;
    std::filesystem::remove(partial_, ignored);
}

void AtomicFile::write(const void* bytes, size_t count) {
    if (std::fwrite(bytes, 1, count, file_.get()) != count) {
        throw ToolError(path_ + ": cannot write the file (" + errnoText() + ")");
    }
}

void AtomicFile::commit() {
    errno = 0;
    // release gives up ownership before fclose, so the destructor cannot close the file twice;
    // after a failed flush it still owns the file and closes it.
    if (std::fflush(file_.get()) != 0 || std::fclose(file_.release()) != 0) {
        throw ToolError(path_ + ": cannot write the file (" + errnoText() + ")");
    }
    std::error_code error;
    std::filesystem::rename(partial_, pathFromUtf8(path_), error);
    if (error) throw ToolError(path_ + ": cannot put the finished file in place (" + error.message() + ")");
    committed_ = true;
}

}  // namespace pebblize
