#pragma once

#include <cstdint>

// A chroma plane (U or V) of 4:2:0 pictures, filled from the same plane of Va and Vb.
namespace pebblize {

// Chroma rows of a picture of pixelColumns x pixelLines pixels: sample i of chroma row
// j stands for the pixels at lines 2j and 2j + 1, columns 2i and 2i + 1, of those
// that lie inside the picture, so a row has (pixelColumns + 1) / 2 samples and at odd
// sizes the last sample of a row, or the last row, stands for fewer pixels. The
// pointers are at chroma row firstRow (0 or more), and rows rows are filled.
struct ChromaRegion {
    uint8_t* out;
    const uint8_t* va;
    const uint8_t* vb;
    int32_t rowStride;  // bytes from one chroma row to the next
    int32_t pixelColumns;
    int32_t pixelLines;
    int32_t firstRow;
    int32_t rows;
    int32_t cellSize = 1;  // pixels a side of each cell of the tile, 1 to 64
};

// Each sample is the rounded mean of what its pixels show: Va's sample for the pixels
// that show Va, Vb's for those that show Vb, the tile's cells anchored at the
// picture's top-left pixel. Pixels on even frame lines show the tile
// at evenLinesProgress, those on odd lines at oddLinesProgress (the same value for a
// whole frame, each field's own for an interlaced one). The output may be Va's or
// Vb's own plane.
void renderChroma420(const ChromaRegion& region, float evenLinesProgress, float oddLinesProgress);

}  // namespace pebblize
