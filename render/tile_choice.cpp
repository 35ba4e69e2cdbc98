/*
 * Turns progress into a nine-bit mask of revealed cells and reduces the window's position to an
 * offset within one tile.
 */
#include "tile_choice.h"

#include <algorithm>

#include "progress.h"
#include "reveal_matrix.h"

namespace pebblize {
namespace {

// A coordinate's place in the tile's three cells, counted from the tile's edge.
int32_t inTile(int64_t fromAnchor, int32_t cellSize) {
    const int64_t tile = 3 * int64_t{cellSize};
    // The second remainder keeps negative coordinates in range: with cells of 4, -1 gives -1, then
    // 11.
    return static_cast<int32_t>(((fromAnchor % tile) + tile) % tile);
}

}  // namespace

TileChoice tileChoiceFor(float progress, int32_t cellSize, int64_t columnFromAnchor, int64_t lineFromAnchor) {
    const int32_t cell = std::clamp(cellSize, int32_t{1}, kLargestCellSize);
    uint32_t revealed = 0;
    if (showsVbWhole(progress)) {
        revealed = 0x1FF;
    } else if (!showsVaWhole(progress)) {
        const int32_t level = revealLevel(progress);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                // Level 3 reaches thresholds 1, 2 and 3, setting bits 4, 3 and 7: 0x98.
                if (level >= RevealMatrix[row][column]) revealed |= 1u << (3 * row + column);
            }
        }
    }
    // The clamped cell keeps both divisors nonzero.
    return {revealed, cell, inTile(columnFromAnchor, cell), inTile(lineFromAnchor, cell),
            (uint64_t{1} << 32) / static_cast<uint64_t>(3 * cell) + 1};
}

}  // namespace pebblize
