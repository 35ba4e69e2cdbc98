#pragma once

#include <cstddef>
#include <cstdint>

#include "pixel_layout.h"
#include "row_kernel.h"

// The pattern itself, for any host's pixels: a rectangle of the output filled from the
// same rectangle of Va and Vb.
namespace pebblize {

// What a region's rows hold; any other value means each row stands for two frame
// lines (2r and 2r + 1) and shows Vb where either line's threshold is reached.
enum FieldMode : int32_t {
    FullFrame = 0,  // region row r is frame line r
    OddLines = 1,   // region row r is frame line 2r + 1
    EvenLines = 2,  // region row r is frame line 2r
};

// One rectangle in three buffers of one geometry, each pointer at the rectangle's
// first pixel. The pattern is anchored at the region's top-left pixel; firstRow and
// firstColumn say which region row and pixel the pointers are at, so that a slice or
// a tile of a region, anchored at its own first row and column, continues the
// region's pattern. Either may be negative.
struct RegionBuffers {
    uint8_t* out;
    const uint8_t* va;  // shown at progress 0
    const uint8_t* vb;  // shown at progress 1
    int32_t rowStride;  // bytes from one row to the next, of either sign
    int32_t width;      // pixels
    int32_t height;     // rows
    int32_t firstRow = 0;
    int32_t firstColumn = 0;
    int32_t cellSize = 1;  // pixels a side of each cell of the tile, 1 to 64
};

// Slice index of count of a region's rows, as a host splits a frame over threads:
// from rows * index / count to rows * (index + 1) / count, so that the slices cover
// the rows once each.
struct RowRange {
    int32_t first, count;
};
RowRange sliceRows(int32_t rows, int index, int count);

// Those rows of a region, anchored where they lie in it, so that they continue its
// pattern.
RegionBuffers rowsOf(const RegionBuffers& region, RowRange rows);

// Fills the output's rectangle, and nothing else, from Va and Vb as the layout says
// of each pixel's source: Va whole at progress 0 or NaN, Vb whole at exactly 1, and
// between them Vb at the pixels whose threshold revealLevel(progress) reaches, region
// row r standing for the frame lines that fieldMode gives. The pixel at frame line L
// and region pixel k lies in the tile's cell ((L / cellSize) mod 3,
// ((k + firstColumn) / cellSize) mod 3). A width or height of 0 or
// less writes nothing. A byte may be written twice, always with its final value, and
// the output may be Va's or Vb's own buffer. The stores are storesFor the region's
// size: for a caller whose region is its whole frame.
template <typename Layout>
void renderRegion(const RegionBuffers& region, float progress, int32_t fieldMode);

// The same with the stores chosen by the caller, as every caller that renders pieces
// of a frame chooses them: by the frame, so that however a host splits the frame it
// gets the same stores. The fast paths (Va or Vb whole) copy through the cache
// either way.
template <typename Layout>
void renderRegion(const RegionBuffers& region, float progress, int32_t fieldMode, Stores stores);

// Streamed from 2 MiB of output up: about the share of the last-level cache that one
// thread of a many-core machine can count on. Beyond it, stores through the cache
// only evict the sources on their way in; below it, the output is still in cache
// for whatever reads it next. Any value from 1 to 3 MiB measured the same. A host
// whose sources are known to be in cache already may stream from further up.
inline constexpr int64_t kStreamedFromBytes = int64_t{2} << 20;
Stores storesFor(int64_t outputBytes, int64_t streamedFromBytes = kStreamedFromBytes);

// The tile rows (0 to 2) of the one or two frame lines a region row holds: each frame
// line's cell row mod 3. Both are the same where the row holds one line.
struct TileRows {
    int first, second;
};

// Whether pixels of this tile column show Vb at this level in a row of these tile
// rows: where the level reaches the threshold of either.
bool showsVb(int32_t level, TileRows rows, int column);

}  // namespace pebblize
