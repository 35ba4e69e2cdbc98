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
};

// Fills the output's rectangle, and nothing else, from Va and Vb as the layout says
// of each pixel's source: Va whole at progress 0 or NaN, Vb whole at exactly 1, and
// between them Vb at the pixels whose threshold revealLevel(progress) reaches, region
// row r standing for the frame lines that fieldMode gives. A width or height of 0 or
// less writes nothing. A byte may be written twice, always with its final value, and
// the output may be Va's or Vb's own buffer. Regions of storesFor's size stream their
// rows past the cache.
template <typename Layout>
void renderRegion(const RegionBuffers& region, float progress, int32_t fieldMode);

// The same with the stores chosen by the caller; the fast paths (Va or Vb whole)
// copy through the cache either way.
template <typename Layout>
void renderRegion(const RegionBuffers& region, float progress, int32_t fieldMode, Stores stores);

// Streamed from 2 MiB of output up: about the share of the last-level cache that one
// thread of a many-core machine can count on. Beyond it, stores through the cache
// only evict the sources on their way in; below it, the output is still in cache
// for whatever reads it next. Any value from 1 to 3 MiB measured the same. A host
// whose sources are known to be in cache already may stream from further up.
inline constexpr int64_t kStreamedFromBytes = int64_t{2} << 20;
Stores storesFor(int64_t outputBytes, int64_t streamedFromBytes = kStreamedFromBytes);

// Whether the pixels k with k mod 3 == column of the region rows r with r mod 3 ==
// rowClass show Vb at this level. The matrix row follows the frame line that the
// region row holds, so two fields woven together carry the whole frame's pattern.
bool showsVb(int32_t level, int32_t fieldMode, int rowClass, int column);

}  // namespace pebblize
