#pragma once

#include <cstdint>

// Buffer geometry shared by the output, Va and Vb of one request: 3 bytes a pixel,
// rows in memory order. All arithmetic is signed 32-bit and wraps as the host's does.
namespace pebblize {

// Bytes from the start of one row to the next: ((biWidth + 1) * 3 / 4) * 4, the
// division truncating toward zero (biWidth 5 gives 16, -3 gives -4).
int32_t rowStride(int32_t biWidth);

// Byte offset of the region's first pixel from the start of a buffer.
int32_t regionOffset(int32_t top, int32_t left, int32_t rowStride);

// Copies width * 3 bytes of each of the region's height rows, front to back, from
// source to destination (both region starts). Nothing when width or height is 0 or less.
void copyRegion(uint8_t* destination, const uint8_t* source, int32_t rowStride, int32_t width,
                int32_t height);

}  // namespace pebblize
