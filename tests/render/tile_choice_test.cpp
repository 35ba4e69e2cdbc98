#include "render/tile_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "render/region_render.h"
#include "tests/support/test_buffers.h"

using pebblize::TileChoice;
using pebblize::tileChoiceFor;

namespace {

// What a kernel that only chooses draws from a tile choice: 'a' or 'b' per pixel,
// one string per row, top row first.
std::vector<std::string> chosen(const TileChoice& choice, int32_t width, int32_t height) {
    std::vector<std::string> rows;
    for (int32_t j = 0; j < height; ++j) {
        std::string row;
        const int32_t tileRow = (choice.firstLine + j) / choice.cellSize % 3;
        for (int32_t k = 0; k < width; ++k) {
            const int32_t tileColumn = (choice.firstColumn + k) / choice.cellSize % 3;
            row += (choice.revealedCells >> (3 * tileRow + tileColumn) & 1) ? 'b' : 'a';
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

// The GPU kernels' twin: what they draw from a tile choice is what the CPU render draws
// for the same window of the same frame, wherever the window lies from the anchor.
TEST(TileChoice, ChoosesWhatTheCpuRenderDrawsForTheSameWindow) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float steps[] = {0.0f, nan, 1.0f, 0.7f, 0.9f, 0.35f, std::nextafter(0.1f, 1.0f), std::nextafter(0.1f, 0.0f),
                           0.95f, std::nextafter(1.0f, 0.0f)};
    const std::pair<int64_t, int64_t> fromAnchor[] = {{0, 0}, {5, 7}, {-4, -11}, {190, -1}, {-(int64_t{1} << 40), 3}};
    int cases = 0;
    for (float progress : steps) {
        for (int32_t cell : {1, 2, 5, 64}) {
            for (const auto& [column, line] : fromAnchor) {
                const int32_t width = 29, height = 13;
                PixelBuffers<4> buffers(width * 4, height);
                pebblize::RegionBuffers region = buffers.region(0, 0, width, height);
                region.firstColumn = static_cast<int32_t>(column % 3000000);
                region.firstRow = static_cast<int32_t>(line % 3000000);
                region.cellSize = cell;
                pebblize::renderRegion<pebblize::WholePixels<4>>(region, progress, pebblize::FullFrame);
                const TileChoice choice = tileChoiceFor(progress, cell, region.firstColumn, region.firstRow);
                EXPECT_EQ(chosen(choice, width, height), buffers.regionSources(0, 0, width, height))
                    << "progress " << progress << ", cell " << cell << ", window at " << column << ", " << line;
                ++cases;
            }
        }
    }
    EXPECT_EQ(cases, 200);
}

TEST(TileChoice, KeepsItsPhasesWithinTheTileAndItsCellWithinRange) {
    const struct { int32_t cell; int64_t column, line; int32_t wantCell, wantColumn, wantLine; } cases[] = {
        {1, 0, 0, 1, 0, 0},       {1, -1, -2, 1, 2, 1},  {4, 13, 11, 4, 1, 11},
        {0, 7, 8, 1, 1, 2},       {-5, 3, 3, 1, 0, 0},   {200, 191, -1, 64, 191, 191},
        {3, int64_t{1} << 40, -(int64_t{1} << 40), 3, int32_t((int64_t{1} << 40) % 9), int32_t(9 - (int64_t{1} << 40) % 9)},
    };
    for (const auto& c : cases) {
        const TileChoice choice = tileChoiceFor(0.5f, c.cell, c.column, c.line);
        EXPECT_EQ(choice.cellSize, c.wantCell) << "cell " << c.cell;
        EXPECT_EQ(choice.firstColumn, c.wantColumn) << "cell " << c.cell << ", column " << c.column;
        EXPECT_EQ(choice.firstLine, c.wantLine) << "cell " << c.cell << ", line " << c.line;
    }
    // The cells shown at each level: none at 0, all nine at 1, those at most the level between.
    EXPECT_EQ(tileChoiceFor(0.0f, 1, 0, 0).revealedCells, 0u);
    EXPECT_EQ(tileChoiceFor(1.0f, 1, 0, 0).revealedCells, 0x1FFu);
    EXPECT_EQ(tileChoiceFor(0.15f, 1, 0, 0).revealedCells, 1u << 4);             // threshold 1: the middle
    EXPECT_EQ(tileChoiceFor(0.7f, 1, 0, 0).revealedCells, 0b011111100u);         // level 6, not 7: thresholds 1 to 6
    EXPECT_EQ(tileChoiceFor(0.85f, 1, 0, 0).revealedCells, 0x1FFu & ~(1u << 1));  // level 8: all but 9
}

TEST(TileChoice, TileReciprocalDividesExactlyBelowItsLimit) {
    for (int32_t cell = 1; cell <= pebblize::kLargestCellSize; ++cell) {
        const uint64_t reciprocal = tileChoiceFor(0.5f, cell, 0, 0).tileReciprocal;
        int wrong = 0;
        // Every n up to 2^20, then strides across the rest of the range, and its end.
        for (int64_t n = 0; n < pebblize::kTileReciprocalExactBelow; n += n < (1 << 20) ? 1 : 509) {
            wrong += int64_t((uint64_t(n) * reciprocal) >> 32) != n / (3 * cell);
        }
        const int64_t last = pebblize::kTileReciprocalExactBelow - 1;
        wrong += int64_t((uint64_t(last) * reciprocal) >> 32) != last / (3 * cell);
        EXPECT_EQ(wrong, 0) << "cell " << cell;
    }
}
