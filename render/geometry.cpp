#include "geometry.h"

#include <cstring>

namespace pebblize {
namespace {

// Two's-complement wrapping without signed overflow: unsigned arithmetic, then back.
int32_t wrappingAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t wrappingMultiply(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

}  // namespace

int32_t rowStride(int32_t biWidth) {
    return wrappingMultiply(wrappingMultiply(wrappingAdd(biWidth, 1), 3) / 4, 4);
}

int32_t regionOffset(int32_t top, int32_t left, int32_t rowStride) {
    return wrappingAdd(wrappingMultiply(top, rowStride), wrappingMultiply(left, 3));
}

void copyRows(uint8_t* destination, const uint8_t* source, int32_t rowStride, size_t rowBytes,
              int32_t rows) {
    // Rendering into a source's own buffer makes its copy a no-op.
    if (rows <= 0 || destination == source) return;
    for (int32_t row = 0;;) {
        std::memcpy(destination, source, rowBytes);
        if (++row == rows) break;
        destination += rowStride;
        source += rowStride;
    }
}

}  // namespace pebblize
