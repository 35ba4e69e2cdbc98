#pragma once

#include <cstdint>

// What a GPU kernel is handed to draw the pattern over a window, worked out once per
// render on the CPU by the same rule the CPU render follows: the kernel only chooses,
// per pixel, which source to copy. The window pixel k columns right of and j rows
// below its top-left pixel lies in tile row ((firstLine + j) / cellSize) mod 3 and
// tile column ((firstColumn + k) / cellSize) mod 3, and shows Vb where that cell's bit
// of revealedCells is set.
namespace pebblize {

struct TileChoice {
    uint32_t revealedCells;  // bit 3 * tileRow + tileColumn set: that cell shows Vb
    int32_t cellSize;        // pixels a side of each cell, 1 to kLargestCellSize
    int32_t firstColumn;     // the window's first pixel, counted from the tile's left edge: 0 to 3 * cellSize - 1
    int32_t firstLine;       // the window's top row, counted down from the tile's top edge: 0 to 3 * cellSize - 1
    // 2^32 / (3 * cellSize) + 1, rounded down: (n * tileReciprocal) >> 32 is
    // n / (3 * cellSize) for every n from 0 to kTileReciprocalExactBelow - 1, a multiply
    // where a kernel would divide.
    uint64_t tileReciprocal;
};
inline constexpr int64_t kTileReciprocalExactBelow = int64_t{1} << 24;

// For a window whose first pixel lies columnFromAnchor pixels right of the frame's
// anchor and whose top row lies lineFromAnchor lines below it (either may be
// negative), at this progress: Va whole at 0 or NaN, Vb whole at exactly 1, else the
// cells whose threshold revealLevel(progress) reaches. cellSize is taken to 1 to
// kLargestCellSize.
TileChoice tileChoiceFor(float progress, int32_t cellSize, int64_t columnFromAnchor, int64_t lineFromAnchor);

}  // namespace pebblize
