#pragma once

#include <cstdint>

#include "region_render.h"

// The transition as the module's requests lay it out: 24-bit buffers whose rows are
// padded to 4 bytes, and a region given by its top-left pixel and size.
namespace pebblize {

// Three buffers of one geometry (3 bytes a pixel, rowStride(biWidth) bytes a row).
struct TransitionFrame {
    uint8_t* outBits;
    const uint8_t* fromBits;  // Va, shown at progress 0
    const uint8_t* toBits;    // Vb, shown at progress 1
    int32_t biWidth;
    float progress;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    int32_t cellSize = 1;  // pixels a side of each cell of the tile; the module's are 1
};

// Fills the output's region, and nothing else, as renderRegion does for 3-byte pixels,
// the pattern anchored at the region's top-left pixel. A null buffer writes nothing.
void renderTransition(const TransitionFrame& frame, int32_t fieldMode);

// The same with the stores chosen by the caller rather than by the region's size.
void renderTransition(const TransitionFrame& frame, int32_t fieldMode, Stores stores);

}  // namespace pebblize
