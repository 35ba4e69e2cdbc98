#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

// C stdio files opened by path objects (wide on Windows), so that any name works and
// a failure leaves the system's reason in errno.
namespace pebblize {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using CFile = std::unique_ptr<std::FILE, CloseFile>;

// mode is "rb" or "wb". Null on failure, with errno set.
CFile openCFile(const std::filesystem::path& path, const char* mode);

// The system's words for the current errno, e.g. "No space left on device".
std::string errnoText();

}  // namespace pebblize
