#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "render/geometry.h"
#include "render/region_render.h"
#include "render/transition.h"

// Output, Va and Vb buffers of one geometry, rows rows of stride bytes, PixelBytes
// bytes a pixel, filled so that every output byte differs from both sources at the
// start and Va differs from Vb at every byte: each pixel's source can be read back,
// and a pixel that is neither shows as '?'.
template <size_t PixelBytes>
struct PixelBuffers {
    PixelBuffers(int32_t stride, int32_t rows)
        : stride(stride), va(static_cast<size_t>(stride) * rows), vb(va.size()), out(va.size()) {
        for (size_t i = 0; i < va.size(); ++i) {
            va[i] = static_cast<uint8_t>(i * 13 + 1);
            vb[i] = va[i] ^ 0x5A;
            out[i] = va[i] ^ 0xA5;
        }
        initialOut = out;
    }

    size_t at(int32_t row, int32_t column) const { return static_cast<size_t>(row) * stride + size_t(column) * PixelBytes; }

    // The three buffers' rectangle for the renderer, pointers at its first pixel.
    pebblize::RegionBuffers region(int32_t left, int32_t top, int32_t width, int32_t height) {
        const size_t first = at(top, left);
        return {out.data() + first, va.data() + first, vb.data() + first, stride, width, height};
    }

    // 'a' where the output pixel at (row, column) of the buffer is Va's, 'b' where it
    // is Vb's, '?' where it is neither.
    char sourceAt(int32_t row, int32_t column) const {
        const size_t first = at(row, column);
        auto same = [&](const std::vector<uint8_t>& source) {
            return std::equal(out.begin() + first, out.begin() + first + PixelBytes, source.begin() + first);
        };
        return same(va) ? 'a' : same(vb) ? 'b' : '?';
    }

    // One string per region row, a character per pixel.
    std::vector<std::string> regionSources(int32_t left, int32_t top, int32_t width, int32_t height) const {
        std::vector<std::string> rows;
        for (int32_t r = 0; r < height; ++r) {
            std::string line;
            for (int32_t k = 0; k < width; ++k) line += sourceAt(top + r, left + k);
            rows.push_back(line);
        }
        return rows;
    }

    // The output's bytes inside the region, row after row.
    std::vector<uint8_t> regionBytes(int32_t left, int32_t top, int32_t width, int32_t height) const {
        std::vector<uint8_t> bytes;
        for (int32_t r = 0; r < height; ++r) bytes.insert(bytes.end(), out.begin() + at(top + r, left), out.begin() + at(top + r, left + width));
        return bytes;
    }

    // True when every output byte outside the region still holds its first value.
    bool outsideUnchanged(int32_t left, int32_t top, int32_t width, int32_t height) const {
        for (size_t i = 0; i < out.size(); ++i) {
            const int64_t row = static_cast<int64_t>(i / stride);
            const int64_t byteInRow = static_cast<int64_t>(i % stride);
            const bool inside = row >= top && row < top + height && byteInRow >= int64_t{left} * int64_t(PixelBytes) &&
                                byteInRow < (int64_t{left} + width) * int64_t(PixelBytes);
            if (!inside && out[i] != initialOut[i]) return false;
        }
        return true;
    }

    int32_t stride;
    std::vector<uint8_t> va, vb, out, initialOut;
};

// The module's buffers: biWidth pixels of 3 bytes a row, rows padded to 4 bytes.
struct TestBuffers : PixelBuffers<3> {
    TestBuffers(int32_t biWidth, int32_t rows) : PixelBuffers<3>(pebblize::rowStride(biWidth), rows), biWidth(biWidth) {}

    pebblize::TransitionFrame frame(float progress, int32_t left, int32_t top, int32_t width, int32_t height) {
        return {out.data(), va.data(), vb.data(), biWidth, progress, left, top, width, height};
    }

    int32_t biWidth;
};
