#pragma once

#include <cstddef>
#include <cstdint>

// Buffer geometry shared by the output, Va and Vb of one request: 3 bytes a pixel in
// the module's buffers, rows in memory order. All arithmetic is signed 32-bit and
// wraps as the host's does.
namespace pebblize {

// Bytes from the start of one row to the next: ((biWidth + 1) * 3 / 4) * 4, the
// division truncating toward zero (biWidth 5 gives 16, -3 gives -4).
int32_t rowStride(int32_t biWidth);

// Byte offset of the region's first pixel from the start of a buffer.
int32_t regionOffset(int32_t top, int32_t left, int32_t rowStride);

// Copies rowBytes bytes of each of rows rows, rowStride apart, front to back, from
// source to destination (both at the first row). Nothing when rows is 0 or less.
void copyRows(uint8_t* destination, const uint8_t* source, int32_t rowStride, size_t rowBytes,
              int32_t rows);

}  // namespace pebblize
