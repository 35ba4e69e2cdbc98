/*
 * Opens stdio files and words their failures from errno, which must be read before another call
 * changes it.
 */
#include "c_file.h"

#include <cerrno>
#include <cstring>

namespace pebblize {

CFile openCFile(const std::filesystem::path& path, const char* mode) {
    // Cleared so that errnoText cannot report an earlier call's error.
    errno = 0;
#if defined(_WIN32)
    const std::wstring wideMode(mode, mode + std::strlen(mode));
    return CFile(_wfopen(path.c_str(), wideMode.c_str()));
#else
    return CFile(std::fopen(path.c_str(), mode));
#endif
}

std::string errnoText() { return errno != 0 ? std::strerror(errno) : "the system gave no reason"; }

}  // namespace pebblize
