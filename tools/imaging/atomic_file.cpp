/*
 * Replaces a file in two steps, so that path itself is touched only by the final rename; if the
 * write or the rename fails, the partial copy is deleted.
 */
#include "atomic_file.h"

#include <filesystem>
#include <fstream>

#include "picture.h"

namespace pebblize {

void writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string partial = path + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes buffered bytes, so a late write error still reaches the test below,
        // which also catches a failed open.
        file.close();
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            throw ToolError(path + ": cannot write the file");
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::filesystem::remove(partial, error);
        throw ToolError(path + ": cannot put the finished file in place");
    }
}

}  // namespace pebblize
