#pragma once

#include <cstdint>

namespace pebblize {

// Thresholds of the 3 x 3 tile, indexed [frame line mod 3][pixel mod 3], both
// counted from the region's origin. A pixel shows Vb once the level reaches its
// threshold, so each tenth of progress uncovers one more pixel of every cell.
// Cells of the tile are 1 to this many pixels a side; every host's pebble size
// keeps within it.
inline constexpr int32_t kLargestCellSize = 64;

inline constexpr int32_t RevealMatrix[3][3] = {
    {7, 9, 5},
    {2, 1, 4},
    {6, 3, 8},
};

// The threshold of the pixel `column` pixels right of and `line` lines below the
// tile's anchor (both 0 or more), in cells of cellSize pixels a side (1 to
// kLargestCellSize).
inline constexpr int32_t thresholdAt(int64_t line, int64_t column, int32_t cellSize) {
    return RevealMatrix[(line / cellSize) % 3][(column / cellSize) % 3];
}

}  // namespace pebblize
