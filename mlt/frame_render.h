#pragma once

#include <cstdint>

// One frame of the transition in one of MLT's own pixel formats, rendered into A's
// image, which MLT then hands on as the output. Nothing here knows MLT's types.
namespace pebblize::mlt {

enum class ImageFormat {
    Rgba,     // 4 bytes a pixel, alpha in the pixel
    Rgb,      // 3 bytes a pixel
    Yuv422,   // packed Y0 U Y1 V
    Yuv420p,  // planes: Y, then U, then V right after U, at half width and half height
};

// How 4:2:0 chroma planes are sized at odd widths and heights.
enum class ChromaPlanes {
    RoundedUp,    // (w + 1) / 2 x (h + 1) / 2 samples, as libav lays them out
    WholeBlocks,  // w / 2 x h / 2: only the whole 2 x 2 blocks, which any 4:2:0 image holds
};

// How many bytes a 4:2:0 image of these planes takes.
int64_t yuv420pBytes(int32_t width, int32_t height, ChromaPlanes planes);

// Both frames' images, of one format and size. The alpha planes, one byte a pixel,
// are both there or both absent; for rgba the alpha is in the pixels.
struct FrameImages {
    ImageFormat format;
    ChromaPlanes chromaPlanes;  // for Yuv420p
    int32_t width, height;
    uint8_t* a;        // Va's image, rendered into
    const uint8_t* b;  // Vb's
    uint8_t* alphaA;
    const uint8_t* alphaB;
    int32_t cellSize = 1;  // pixels a side of each cell of the tile
};

// When the frame shows: a whole frame at first, or, interlaced, the field that comes
// first at first and the other at later.
struct FrameTiming {
    float first, later;
    bool interlaced;
    bool topFieldFirst;  // the field of lines 0, 2, 4, ... first; else lines 1, 3, 5, ...
};

// How the host splits rows among slices: start and count of slice index of count.
using SliceRows = int (*)(int count, int index, int rows, int* start);

// Renders slice index of count of every plane of the frame. Each slice is anchored at
// its absolute first row, so that every slicing gives the same bytes; the store kind
// is chosen for the whole plane's size, not the slice's.
void renderFrameSlice(const FrameImages& frame, const FrameTiming& timing, int index, int count, SliceRows sliceRows);

}  // namespace pebblize::mlt
