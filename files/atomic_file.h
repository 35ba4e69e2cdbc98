#pragma once

#include <cstddef>
#include <string>

#include "c_file.h"

namespace pebblize {

// A file written under path + ".partial" and renamed over path once whole, so that
// a failed or interrupted run never leaves a broken file under the real name.
// Every failure throws ToolError naming the file and the system's reason.
class AtomicFile {
public:
    explicit AtomicFile(const std::string& path);  // creates the partial file
    ~AtomicFile();                                 // removes it unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(const void* bytes, size_t count);
    void commit();  // completes the file and puts it in place

private:
    std::string path_;
    std::filesystem::path partial_;
    CFile file_;
    bool committed_ = false;
};

}  // namespace pebblize
