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
// The stores are the frame's (storesForFrameWidth), whatever region the call renders.
void renderTransition(const TransitionFrame& frame, int32_t fieldMode);

// How a module's call stores its output: by the frame, so that a frame gets the same
// stores however the host splits it into regions or fields. The header tells the
// module nothing of the frame but its width, so the frame is taken as tall as a 16:9
// frame of that width: frames from 1115 pixels wide up, which then hold 2 MiB,
// stream their rows past the cache (960x540 does not, 1280x720 and larger do).
Stores storesForFrameWidth(int32_t biWidth);

// The same with the stores chosen by the caller rather than by the region's size.
void renderTransition(const TransitionFrame& frame, int32_t fieldMode, Stores stores);

}  // namespace pebblize
