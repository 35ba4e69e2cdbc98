#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/geometry.h"

namespace pebblize {

// A 24-bit picture laid out exactly as the module addresses its buffers: rows in
// memory order from the top, rowStride(width) bytes each, 3 bytes a pixel
// (blue, green, red as in a BMP file).
struct Picture {
    Picture() = default;
    Picture(int32_t width, int32_t height)
        : width(width), height(height), bytes(static_cast<size_t>(rowStride(width)) * height) {}

    int32_t stride() const { return rowStride(width); }
    uint8_t* pixel(int32_t x, int32_t y) { return bytes.data() + static_cast<size_t>(y) * stride() + 3 * x; }
    const uint8_t* pixel(int32_t x, int32_t y) const {
        return bytes.data() + static_cast<size_t>(y) * stride() + 3 * x;
    }
    bool operator==(const Picture&) const = default;

    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bytes;
};

}  // namespace pebblize
