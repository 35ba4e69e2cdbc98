#pragma once

#include <cstddef>

// How the bytes of a region row belong to its pixels, and so where each byte comes
// from. The tile decides each pixel's source; a layout says what that makes of the
// row's bytes.
namespace pebblize {

// Every byte of a pixel comes from the pixel's source: the module's 3-byte pixels,
// the 4-byte pixels of RGBA hosts, RGBA of 16-bit and float channels (8 and 16
// bytes), single-byte planes (luma, alpha).
template <size_t Bytes>
struct WholePixels {
    static constexpr size_t kPeriodBytes = 3 * Bytes;  // the tile's three columns
    static constexpr bool kMeans = false;
    static constexpr size_t rowBytes(size_t pixels) { return pixels * Bytes; }
};

// Packed 4:2:2, Y0 U Y1 V: each Y comes from its pixel's source; a pair's U and V
// from the clip both its pixels show, or, where they show different clips, the
// rounded mean of both clips' U and of their V. A row of odd width ends in a lone
// pixel with a Y and a U, both from its own source.
struct PackedYuv422 {
    static constexpr size_t kPeriodBytes = 12;  // three pairs: the tile's columns twice
    static constexpr bool kMeans = true;
    static constexpr size_t rowBytes(size_t pixels) { return pixels * 2; }
};

}  // namespace pebblize
