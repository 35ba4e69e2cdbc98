// The pattern on an OpenCL device: every output pixel of the window is copied whole
// from Va or Vb at the same place, or is transparent black where that source has no
// pixel there. What the rule decides once per render comes in as arguments, worked
// out on the CPU: which of the tile's nine cells show Vb (bit 3 * tile row + tile
// column), the pixels a side of a cell, where the window's top-left pixel lies in the
// tile, and the reciprocal that finds a pixel's place in the tile without dividing;
// for buffers also each tile row's choice over the columns of a row. A work item only
// chooses.

// A window line's or column's place in the tile's three cells, 0 to 3 * cellSize - 1,
// `from` pixels past the tile's edge at the window's first.
uint placeInTile(int from, uint cellSize, ulong tileReciprocal) {
    const uint tiles = (uint)(((ulong)(uint)from * tileReciprocal) >> 32);
    return (uint)from - tiles * 3u * cellSize;
}

// The tile row or column (0 to 2) of a place in the tile.
uint cellOf(uint place, uint cellSize) { return (uint)(place >= cellSize) + (uint)(place >= 2u * cellSize); }

// Whether a source has the window's pixel `column` pixels right of and `line` rows
// below its top-left: its pixels over the window are columns has.x to has.z - 1 and
// rows has.y to has.w - 1, counted from the window's top-left.
bool has(int4 has, int column, int line) {
    return column >= has.x && column < has.z && line >= has.y && line < has.w;
}

// Buffers, read and written in 32-bit words: a picture's word offset of the window's
// top-left pixel (place.x) and the words from a window row to the one below it
// (place.y), for the output and each source.
#define BUFFER_ARGUMENTS                                                                  \
    __global uint *out, long2 outPlace, __global const uint *va, long2 vaPlace,             \
        __global const uint *vb, long2 vbPlace, uint revealedCells, uint cellSize, int2 tile, \
        ulong tileReciprocal

// The window's inside, where both sources have every pixel, from its first pixel: a
// work item selects 16 bytes of the two sources (four 8-bit pixels, two 16-bit ones
// or one of floats), by the masks of its line's tile row. Those were worked out on
// the CPU for every word of an inside's row, a row of words for each tile row: a
// word is all ones where its pixel shows Vb. Sixteen bytes a work item, as the
// simplest kernel that moves the same bytes reads them.
__kernel void pebblize_buffers_select(BUFFER_ARGUMENTS, __global const uint *rowMasks, uint maskWords) {
    const int group = get_global_id(0), line = get_global_id(1);
    const uint tileRow = cellOf(placeInTile(tile.y + line, cellSize, tileReciprocal), cellSize);
    const uint4 takeVb = vload4(group, rowMasks + tileRow * maskWords);
    const long at = (long)group * 4;
    __global const uint *a = va + vaPlace.x + line * vaPlace.y + at;
    __global const uint *b = vb + vbPlace.x + line * vbPlace.y + at;
    vstore4(bitselect(vload4(0, a), vload4(0, b), takeVb), 0, out + outPlace.x + line * outPlace.y + at);
}

// The rest of the window (a row's last words, where a source ends): a work item
// does one pixel of pixelWords words, transparent black where its source has none,
// the work's offset its first pixel and row.
__kernel void pebblize_buffers_edge(BUFFER_ARGUMENTS, int4 vaHas, int4 vbHas, uint pixelWords) {
    const int column = get_global_id(0), line = get_global_id(1);
    const uint lineCells = revealedCells >> (3u * cellOf(placeInTile(tile.y + line, cellSize, tileReciprocal), cellSize)) & 7u;
    const bool fromVb = (lineCells >> cellOf(placeInTile(tile.x + column, cellSize, tileReciprocal), cellSize) & 1u) != 0u;
    const long2 at = fromVb ? vbPlace : vaPlace;
    const bool inside = has(fromVb ? vbHas : vaHas, column, line);
    // Outside its source a pixel reads nothing: the address is only formed inside.
    __global const uint *source = (fromVb ? vb : va) + (inside ? at.x + line * at.y + (long)column * pixelWords : 0);
    __global uint *target = out + outPlace.x + line * outPlace.y + (long)column * pixelWords;
    for (uint word = 0; word < pixelWords; ++word) target[word] = inside ? source[word] : 0u;
}

// Images: each picture's texel of the window's top-left pixel (rows of an image go up,
// as the frame's do). A work item copies one pixel, read and written as the image's
// channel type is: floats for normalized and float channels, unsigned integers else.
__constant sampler_t kTexels = CLK_NORMALIZED_COORDS_FALSE | CLK_ADDRESS_NONE | CLK_FILTER_NEAREST;

#define IMAGE_ARGUMENTS                                                                          \
    __write_only image2d_t out, int2 outTexel, __read_only image2d_t va, int2 vaTexel, int4 vaHas, \
        __read_only image2d_t vb, int2 vbTexel, int4 vbHas, uint revealedCells, uint cellSize,       \
        int2 tile, ulong tileReciprocal

#define IMAGE_KERNEL(name, read, write, zero)                                                                 \
    __kernel void name(IMAGE_ARGUMENTS) {                                                                     \
        const int column = get_global_id(0), line = get_global_id(1);                                         \
        const uint tileRow = cellOf(placeInTile(tile.y + line, cellSize, tileReciprocal), cellSize);          \
        const uint tileColumn = cellOf(placeInTile(tile.x + column, cellSize, tileReciprocal), cellSize);     \
        const bool fromVb = (revealedCells >> (3u * tileRow + tileColumn) & 1u) != 0u;                        \
        const bool inside = has(fromVb ? vbHas : vaHas, column, line);                                     \
        const int2 step = (int2)(column, -line);                                                              \
        const int2 texel = (fromVb ? vbTexel : vaTexel) + step;                                               \
        write(out, outTexel + step, !inside ? zero : fromVb ? read(vb, kTexels, texel) : read(va, kTexels, texel)); \
    }

IMAGE_KERNEL(pebblize_images_float, read_imagef, write_imagef, (float4)(0.0f))
IMAGE_KERNEL(pebblize_images_uint, read_imageui, write_imageui, (uint4)(0u))
