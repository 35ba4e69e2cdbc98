#pragma once

#include <string>

#include "luma_map.h"

namespace pebblize {

// The map written to path (UTF-8), put in place only once whole: a failure throws
// ToolError naming the file and leaves nothing under its name. mapSpec passed checkLumaMap.
void saveLumaMap(const LumaMapSpec& mapSpec, const std::string& path);

}  // namespace pebblize
