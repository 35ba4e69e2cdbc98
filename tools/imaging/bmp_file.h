#pragma once

#include <string>

#include "picture.h"

namespace pebblize {

// Reads an uncompressed 24-bit Windows BMP, stored bottom-up or top-down. Throws
// ToolError naming the file and the fault for anything else.
Picture readBmp(const std::string& path);

// Writes a bottom-up 24-bit BMP under a temporary name and renames it into place
// when whole, so an interrupted run leaves no broken file behind.
void writeBmp(const std::string& path, const Picture& picture);

}  // namespace pebblize
