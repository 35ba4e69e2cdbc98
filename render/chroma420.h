#pragma once

#include <cstdint>

// A chroma plane (U or V) of 4:2:0 pictures, filled from the same plane of Va and Vb.
namespace pebblize {

// Chroma rows of a picture: sample i of chroma row j stands for the 2 x 2 block of
// pixels at lines 2j and 2j + 1, columns 2i and 2i + 1. The pointers are at chroma row
// firstRow (0 or more), and rows rows are filled.
struct ChromaRegion {
    uint8_t* out;
    const uint8_t* va;
    const uint8_t* vb;
    int32_t rowStride;  // bytes from one chroma row to the next
    int32_t samples;    // samples a row
    int32_t firstRow;
    int32_t rows;
};

// Each sample is the rounded mean of what its four pixels show: Va's sample for the
// pixels that show Va, Vb's for those that show Vb. Pixels on even frame lines show
// the tile at evenLinesProgress, those on odd lines at oddLinesProgress (the same
// value for a whole frame, each field's own for an interlaced one). The output may
// be Va's or Vb's own plane.
void renderChroma420(const ChromaRegion& region, float evenLinesProgress, float oddLinesProgress);

}  // namespace pebblize
