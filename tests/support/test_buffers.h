#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/geometry.h"
#include "render/transition.h"

// Output, Va and Vb buffers of one geometry, filled so that every output pixel
// differs from both sources at start and Va differs from Vb at every byte: each
// pixel's source can be read back, and an unwritten pixel shows as '?'.
struct TestBuffers {
    TestBuffers(int32_t biWidth, int32_t rows)
        : biWidth(biWidth), stride(pebblize::rowStride(biWidth)),
          va(static_cast<size_t>(stride) * rows), vb(va.size()), out(va.size()) {
        for (size_t i = 0; i < va.size(); ++i) {
            va[i] = static_cast<uint8_t>(i * 13 + 1);
            vb[i] = va[i] ^ 0x5A;
            out[i] = va[i] ^ 0xA5;
        }
        initialOut = out;
    }

    pebblize::TransitionFrame frame(float progress, int32_t left, int32_t top, int32_t width,
                                    int32_t height) {
        return {out.data(), va.data(), vb.data(), biWidth, progress, left, top, width, height};
    }

    // 'a' where the output pixel at (row, column) of the buffer is Va's, 'b' where
    // it is Vb's, '?' where it is neither.
    char sourceAt(int32_t row, int32_t column) const {
        const size_t at = static_cast<size_t>(row) * stride + static_cast<size_t>(column) * 3;
        auto same = [&](const std::vector<uint8_t>& source) {
            return out[at] == source[at] && out[at + 1] == source[at + 1] && out[at + 2] == source[at + 2];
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

    // True when every output byte outside the region still holds its first value.
    bool outsideUnchanged(int32_t left, int32_t top, int32_t width, int32_t height) const {
        for (size_t i = 0; i < out.size(); ++i) {
            const int64_t row = static_cast<int64_t>(i / stride);
            const int64_t byteInRow = static_cast<int64_t>(i % stride);
            const bool inside = row >= top && row < top + height && byteInRow >= left * 3 &&
                                byteInRow < (left + width) * 3;
            if (!inside && out[i] != initialOut[i]) return false;
        }
        return true;
    }

    int32_t biWidth;
    int32_t stride;
    std::vector<uint8_t> va, vb, out, initialOut;
};
