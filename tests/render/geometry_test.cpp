/*
 * Pins down the row arithmetic and copying with tables of exact results, including negative and
 * overflowing input, and checks every destination byte after a copy.
 */
#include "render/geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using pebblize::copyRows;
using pebblize::regionOffset;
using pebblize::rowStride;

TEST(Geometry, RowStrideFollowsTheHostFormula) {
    // The values fit (biWidth + 1) * 3 cut toward zero to a multiple of 4: 5 gives 18, then 16; -3
    // gives -6, then -4.
    const struct { int32_t biWidth, stride; } cases[] = {
        {0, 0}, {1, 4}, {5, 16}, {6, 20}, {7, 24}, {8, 24}, {320, 960}, {321, 964},
        {-1, 0}, {-2, 0}, {-3, -4}, {-4, -8},
        {INT32_MAX, INT32_MIN},  // (biWidth + 1) wraps; two's complement throughout
    };
    for (const auto& c : cases) EXPECT_EQ(rowStride(c.biWidth), c.stride) << "biWidth " << c.biWidth;
}

TEST(Geometry, RegionOffsetIsTopRowsPlusLeftPixels) {
    // A pixel takes 3 bytes: top 1, left 2, stride 16 gives 16 + 6 = 22.
    const struct { int32_t top, left, stride, offset; } cases[] = {
        {1, 2, 16, 22}, {0, 0, 960, 0}, {3, 0, 24, 72}, {0, 5, 0, 15}, {2, 1, -4, -5},
        {0x10000, 1, 0x10000, 3},  // top * stride wraps to 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(regionOffset(c.top, c.left, c.stride), c.offset)
            << "top " << c.top << " left " << c.left << " stride " << c.stride;
    }
}

TEST(Geometry, CopyRowsCopiesExactlyRowBytesOfEachRow) {
    const int32_t stride = 24;
    for (size_t rowBytes : {1, 3, 6, 15, 16, 23, 24}) {
        // The source counts from 0 to 71, so no copied byte can pass for the 0xEE fill. The third
        // row is not asked for and must stay untouched.
        std::vector<uint8_t> source(stride * 3), destination(stride * 3, 0xEE);
        for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i);
        copyRows(destination.data(), source.data(), stride, rowBytes, 2);
        for (size_t i = 0; i < destination.size(); ++i) {
            const bool copied = i < 2 * stride && i % stride < rowBytes;
            EXPECT_EQ(destination[i], copied ? source[i] : 0xEE) << "rowBytes " << rowBytes << " byte " << i;
        }
    }
}

TEST(Geometry, CopyRowsWritesNothingForNoRows) {
    // Negative counts must act as zero, not turn into huge unsigned ones.
    for (int32_t rows : {0, -1, INT32_MIN}) {
        std::vector<uint8_t> source(64, 1), destination(64, 0xEE);
        copyRows(destination.data(), source.data(), 16, 12, rows);
        EXPECT_EQ(destination, std::vector<uint8_t>(64, 0xEE)) << "rows " << rows;
    }
}
