#include "geometry.h"

#include <cstddef>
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

void copyRegion(uint8_t* destination, const uint8_t* source, int32_t rowStride, int32_t width,
                int32_t height) {
    // Rendering into Va's own buffer makes the Va copy a no-op.
    if (width <= 0 || height <= 0 || destination == source) return;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    for (int32_t row = 0;;) {
        std::memcpy(destination, source, rowBytes);
        if (++row == height) break;
        destination += rowStride;
        source += rowStride;
    }
}

}  // namespace pebblize
