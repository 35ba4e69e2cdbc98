#pragma once

#include <vector>

#include "picture.h"

namespace pebblize {

// All frames in a grid, in order, left to right and top to bottom, on a grey
// ground with a small gap between them. Every frame must have the first's size.
Picture contactSheet(const std::vector<Picture>& frames, int32_t columns);

}  // namespace pebblize
