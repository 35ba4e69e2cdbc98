#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pebblize {

// Writes the bytes to path + ".partial" and renames that over path once it is
// complete. Throws ToolError naming the file if either step fails.
void writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace pebblize
