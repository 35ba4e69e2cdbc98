#pragma once

#include <string>

#include "files/atomic_file.h"
#include "files/tool_error.h"
#include "picture.h"

namespace pebblize {

// Reads an uncompressed 24-bit Windows BMP, stored bottom-up or top-down. The headers
// are read and checked against the picture size rule and the file's length before
// anything is allocated for the pixels. Throws ToolError naming the file and the
// fault for anything else.
Picture readBmp(const std::string& path);

// Writes a bottom-up 24-bit BMP under a temporary name and renames it into place
// when whole, so an interrupted run leaves no broken file behind.
void writeBmp(const std::string& path, const Picture& picture);

// The same into a file made earlier, which it completes.
void writeBmp(AtomicFile& file, const Picture& picture);

}  // namespace pebblize
