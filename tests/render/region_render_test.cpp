/*
 * Renders small regions in memory and checks which clip each pixel came from, against the expected
 * pattern, another render of the same picture, or both. The buffers carry a margin and row
 * padding, so writes outside the region can be detected. The tests vary what must not change the
 * picture: width, pixel size, tiling, slicing, cached or streamed stores, and an output that is
 * also a source. Tiles and slices move the three pointers by one shared offset and must set their
 * first row and column to match, or the pattern would restart in each piece.
 */
#include "render/region_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/expected_pattern.h"
#include "tests/support/test_buffers.h"

using pebblize::RegionBuffers;
using pebblize::renderRegion;

namespace {

// A region of packed PixelBytes-byte pixels with a margin of one row and one pixel
// around it and a few bytes of row padding, so that stray writes show.
template <size_t PixelBytes>
struct PackedBuffers : PixelBuffers<PixelBytes> {
    // The base is built before the members, so width and height in its arguments are the
    // parameters. For 25 pixels of 3 bytes a row takes 27 * 3 + 3 = 84 bytes; the odd 3 keeps rows
    // of 4-byte pixels off a 4-byte stride.
    PackedBuffers(int32_t width, int32_t height)
        : PixelBuffers<PixelBytes>(static_cast<int32_t>((width + 2) * PixelBytes + 3), height + 2), width(width),
          height(height) {}
    // This overload hides the base's four-argument one, hence the qualified call. The origin (1,
    // 1) skips the margin and must be the same in all four accessors.
    RegionBuffers region() { return PixelBuffers<PixelBytes>::region(1, 1, width, height); }
    std::vector<std::string> sources() const { return this->regionSources(1, 1, width, height); }
    std::vector<uint8_t> regionBytes() const { return PixelBuffers<PixelBytes>::regionBytes(1, 1, width, height); }
    bool outsideUnchanged() const { return PixelBuffers<PixelBytes>::outsideUnchanged(1, 1, width, height); }

    int32_t width, height;
};

// Widths on both sides of the kernel's spans (48 pixels of 3 bytes, 12 of 4).
const int32_t kWidths[] = {1, 2, 3, 4, 11, 12, 13, 16, 24, 25, 47, 48, 49, 97};

// The expected picture is built from the level written beside each progress, not computed from it,
// so an error in the level shows up here as a wrong pattern.
template <size_t PixelBytes>
void expectPatternAtEveryWidth() {
    const struct { float progress; int32_t level; } steps[] = {{0.15f, 1}, {0.45f, 4}, {0.5f, 5}, {0.85f, 8}};
    for (int32_t fieldMode : {0, 1, 2, 3}) {
        for (int32_t width : kWidths) {
            for (const auto& step : steps) {
                PackedBuffers<PixelBytes> buffers(width, 5);
                renderRegion<pebblize::WholePixels<PixelBytes>>(buffers.region(), step.progress, fieldMode);
                EXPECT_EQ(buffers.sources(), expectedRegionSources(fieldMode, step.level, width, 5))
                    << PixelBytes << "-byte pixels, fieldMode " << fieldMode << ", width " << width
                    << ", progress " << step.progress;
                EXPECT_TRUE(buffers.outsideUnchanged()) << PixelBytes << "-byte pixels, width " << width;
            }
        }
    }
}

// Renders once into a separate output as the reference, then again with one buffer serving as
// output and source. At 0 into Va and at 1 into Vb the picture already is that source, so the
// render must leave it as it was.
template <size_t PixelBytes>
void expectSamePictureIntoEitherSource() {
    for (float progress : {0.0f, 0.35f, 0.75f, 1.0f}) {
        for (bool intoVa : {true, false}) {
            PackedBuffers<PixelBytes> buffers(25, 4);
            renderRegion<pebblize::WholePixels<PixelBytes>>(buffers.region(), progress, 0);

            PackedBuffers<PixelBytes> aliased(25, 4);
            // The output has to start with the source's bytes, because the region then reads that
            // source from the output buffer.
            aliased.out = intoVa ? aliased.va : aliased.vb;
            RegionBuffers region = aliased.region();
            (intoVa ? region.va : region.vb) = region.out;
            renderRegion<pebblize::WholePixels<PixelBytes>>(region, progress, 0);
            EXPECT_EQ(aliased.regionBytes(), buffers.regionBytes())
                << PixelBytes << "-byte pixels, " << (intoVa ? "into Va" : "into Vb") << ", progress " << progress;
        }
    }
}

}  // namespace

TEST(RegionRender, PatternHoldsAcrossKernelSpansForEveryPixelSize) {
    expectPatternAtEveryWidth<3>();
    expectPatternAtEveryWidth<4>();
    expectPatternAtEveryWidth<8>();
    expectPatternAtEveryWidth<16>();
}

// 29 by 13 cut into steps of 7 and 4 leaves a last tile one pixel wide and one row high. Neither 7
// nor 4 is a multiple of 3, so tiles begin at differing phases of the pattern.
TEST(RegionRender, TilesAnchoredAtTheirFirstRowAndColumnGiveTheWholeRegionsPicture) {
    constexpr int32_t kWidth = 29, kHeight = 13;
    for (int32_t fieldMode : {0, 1, 3}) {
        for (float progress : {0.15f, 0.45f, 0.85f}) {
            PackedBuffers<4> whole(kWidth, kHeight), tiled(kWidth, kHeight);
            renderRegion<pebblize::WholePixels<4>>(whole.region(), progress, fieldMode);
            // Tiles of uneven sizes, each at its own place in the region.
            for (int32_t top = 0; top < kHeight; top += 4) {
                for (int32_t left = 0; left < kWidth; left += 7) {
                    RegionBuffers tile = tiled.region();
                    // All three buffers share one stride, so one byte offset serves them all. The
                    // stride is 31 * 4 + 3 = 127, so the tile at row 4, column 7 starts 4 * 127 +
                    // 28 = 536 bytes in.
                    const size_t at = size_t(top) * tile.rowStride + size_t(left) * 4;
                    tile.out += at;
                    tile.va += at;
                    tile.vb += at;
                    tile.width = std::min(7, kWidth - left);
                    tile.height = std::min(4, kHeight - top);
                    // Tells the render where the tile lies in the pattern. The tile at column 7
                    // must begin in pattern column 7 % 3 = 1; left at 0 it would repeat the first
                    // tile's picture.
                    tile.firstRow = top;
                    tile.firstColumn = left;
                    renderRegion<pebblize::WholePixels<4>>(tile, progress, fieldMode);
                }
            }
            // Whole buffers are compared, margin and padding included, so a tile that writes past
            // its edge fails as well.
            EXPECT_EQ(tiled.out, whole.out) << "fieldMode " << fieldMode << ", progress " << progress;
        }
    }
}

TEST(RegionRender, OutputInEitherSourceGivesTheSamePictureForBothPixelSizes) {
    expectSamePictureIntoEitherSource<3>();
    expectSamePictureIntoEitherSource<4>();
}

template <size_t PixelBytes>
void expectStreamedRegionsEqualCachedOnes() {
    // Just past the streaming threshold, with rows at many alignments: the stride is
    // no multiple of a line.
    const int32_t width = 333;
    // Rounding the quotient down and adding one row always takes the total past the threshold.
    const int32_t height = static_cast<int32_t>(pebblize::kStreamedFromBytes / (width * PixelBytes)) + 1;
    // Without this, both renders below could use cached stores and their agreement would prove
    // nothing about streaming.
    ASSERT_EQ(pebblize::storesFor(int64_t{width} * PixelBytes * height), pebblize::Stores::Streamed);
    for (int32_t fieldMode : {0, 1, 3}) {
        for (const auto& step : {std::pair{0.15f, 1}, std::pair{0.55f, 5}, std::pair{0.85f, 8}}) {
            PackedBuffers<PixelBytes> streamed(width, height), cached(width, height);
            renderRegion<pebblize::WholePixels<PixelBytes>>(streamed.region(), step.first, fieldMode);
            renderRegion<pebblize::WholePixels<PixelBytes>>(cached.region(), step.first, fieldMode, pebblize::Stores::Cached);
            EXPECT_EQ(streamed.out, cached.out) << PixelBytes << "-byte pixels, fieldMode " << fieldMode << ", progress " << step.first;
            // Two renders can agree and both be wrong, so the streamed one is also held against
            // the rule.
            EXPECT_EQ(streamed.sources(), expectedRegionSources(fieldMode, step.second, width, height))
                << PixelBytes << "-byte pixels, fieldMode " << fieldMode << ", progress " << step.first;
        }
    }
}

TEST(RegionRender, RegionsPastTheStreamingThresholdShowTheSamePicture) {
    EXPECT_EQ(pebblize::storesFor(pebblize::kStreamedFromBytes - 1), pebblize::Stores::Cached);
    EXPECT_EQ(pebblize::storesFor(pebblize::kStreamedFromBytes), pebblize::Stores::Streamed);
    expectStreamedRegionsEqualCachedOnes<3>();
    expectStreamedRegionsEqualCachedOnes<4>();
}

// 0.05 has level 0 and 0.95 level 9, so both show a single clip although neither is exactly 0 or
// 1.
TEST(RegionRender, FourBytePixelsOfOneClipWholeAndEmptyRegions) {
    for (const auto& c : {std::pair{0.0f, 'a'}, std::pair{1.0f, 'b'}, std::pair{0.05f, 'a'}, std::pair{0.95f, 'b'}}) {
        PackedBuffers<4> buffers(13, 4);
        renderRegion<pebblize::WholePixels<4>>(buffers.region(), c.first, 0);
        EXPECT_EQ(buffers.sources(), std::vector<std::string>(4, std::string(13, c.second))) << "progress " << c.first;
        EXPECT_TRUE(buffers.outsideUnchanged()) << "progress " << c.first;
    }
    for (const auto& size : {std::pair{0, 3}, std::pair{3, 0}, std::pair{-1, 3}}) {
        // The buffers keep a real 4 by 4 region and only the region's size is changed, so a write
        // made despite the empty size lands in memory that is compared.
        PackedBuffers<4> buffers(4, 4);
        RegionBuffers region = buffers.region();
        region.width = size.first;
        region.height = size.second;
        renderRegion<pebblize::WholePixels<4>>(region, 0.5f, 0);
        EXPECT_EQ(buffers.out, buffers.initialOut) << "width " << size.first << ", height " << size.second;
    }
}

TEST(RegionRender, CellsOfEverySizeShowTheRuleInSlicesAndFieldsAtOddAnchors) {
    // Wide enough for three cells of 64, rows for two; anchors at odd rows and columns.
    constexpr int32_t kWidth = 197, kHeight = 131;
    int failures = 0;
    for (int32_t cell : {1, 2, 3, 5, 16, 64}) {
        for (int32_t fieldMode : {0, 1, 2, 3}) {
            for (const auto& [progress, level] : {std::pair{0.35f, 3}, std::pair{0.85f, 8}}) {
                // The store kind is passed in, so the streamed path runs even on a region this
                // small.
                for (pebblize::Stores stores : {pebblize::Stores::Cached, pebblize::Stores::Streamed}) {
                    PackedBuffers<3> buffers(kWidth, kHeight);
                    // Three slices of uneven heights, each anchored at its own first row.
                    for (const auto& [first, rows] : {std::pair{0, 50}, std::pair{50, 7}, std::pair{57, kHeight - 57}}) {
                        RegionBuffers slice = buffers.region();
                        const size_t at = size_t(first) * slice.rowStride;
                        slice.out += at;
                        slice.va += at;
                        slice.vb += at;
                        slice.height = rows;
                        slice.firstRow = 13 + first;
                        // Columns left of the anchor continue the pattern backwards. With cells of
                        // 5 the tile is 15 pixels wide, so column -7 lies at 8 within it, in the
                        // second cell.
                        slice.firstColumn = -7;
                        slice.cellSize = cell;
                        renderRegion<pebblize::WholePixels<3>>(slice, progress, fieldMode, stores);
                    }
                    std::vector<std::string> expected;
                    for (int32_t r = 0; r < kHeight; ++r) {
                        std::string line;
                        // The expected rows know nothing of the slices: r runs over the full
                        // height, so a slice with a wrong anchor differs from them.
                        for (int32_t k = 0; k < kWidth; ++k) line += expectedSourceInCells(fieldMode, level, 13 + r, k - 7, cell);
                        expected.push_back(line);
                    }
                    if ((buffers.sources() != expected || !buffers.outsideUnchanged()) && ++failures <= 5) {
                        ADD_FAILURE() << "cell " << cell << ", fieldMode " << fieldMode << ", progress " << progress << ", "
                                      << (stores == pebblize::Stores::Cached ? "cached" : "streamed");
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
}
