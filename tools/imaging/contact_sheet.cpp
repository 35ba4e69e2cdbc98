/*
 * Lays out equal-sized frames in a grid and copies or averages each into its tile. sheetLayout
 * settles every dimension first; ContactSheet allocates from that layout, and place relies on it,
 * so frames must have the size the layout was made for. Tiles don't overlap, so they may be placed
 * in any order.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cstring>

namespace pebblize {
namespace {

constexpr int32_t kGap = 4;
constexpr uint8_t kGround = 96;

int32_t divideRoundingUp(int64_t a, int64_t b) { return static_cast<int32_t>((a + b - 1) / b); }

}  // namespace

SheetLayout sheetLayout(int32_t frameWidth, int32_t frameHeight, int32_t frames) {
    SheetLayout layout{};
    // The smallest column count whose square holds all the frames: 10 frames give 4 columns and,
    // rounding up, 3 rows.
    layout.columns = 1;
    while (int64_t{layout.columns} * layout.columns < frames) ++layout.columns;
    layout.rows = divideRoundingUp(frames, layout.columns);
    // The largest tiles that keep the sheet within its limit, gaps included.
    const int32_t mostTileWidth = (kMostSheetSide - kGap) / layout.columns - kGap;
    const int32_t mostTileHeight = (kMostSheetSide - kGap) / layout.rows - kGap;
    if (mostTileWidth < 1 || mostTileHeight < 1) {
        throw ToolError("--sheet: " + std::to_string(frames) + " frames cannot share one sheet of at most " +
                        std::to_string(kMostSheetSide) + " pixels a side");
    }
    // One factor serves both sides, which keeps the frame's shape. Ten 1920 x 1080 frames may have
    // tiles of at most 1019 x 1360, so the factor is max(1, 2, 1) = 2, the tiles are 960 x 540 and
    // the sheet is 3860 x 1636.
    layout.shrink = std::max({1, divideRoundingUp(frameWidth, mostTileWidth), divideRoundingUp(frameHeight, mostTileHeight)});
    layout.tileWidth = divideRoundingUp(frameWidth, layout.shrink);
    layout.tileHeight = divideRoundingUp(frameHeight, layout.shrink);
    layout.width = kGap + layout.columns * (layout.tileWidth + kGap);
    layout.height = kGap + layout.rows * (layout.tileHeight + kGap);
    return layout;
}

ContactSheet::ContactSheet(const SheetLayout& layout) : layout_(layout), sheet_(layout.width, layout.height) {
    // Cells left without a frame keep this grey, as do the gaps.
    std::fill(sheet_.bytes.begin(), sheet_.bytes.end(), kGround);
}

void ContactSheet::place(int32_t index, const Picture& frame) {
    const int32_t left = kGap + (index % layout_.columns) * (layout_.tileWidth + kGap);
    const int32_t top = kGap + (index / layout_.columns) * (layout_.tileHeight + kGap);
    const int32_t shrink = layout_.shrink;
    if (shrink == 1) {
        for (int32_t y = 0; y < frame.height; ++y) {
            // Copies the pixels without the row's padding, which would spill into the gap.
            std::memcpy(sheet_.pixel(left, top + y), frame.pixel(0, y), static_cast<size_t>(frame.width) * 3);
        }
        return;
    }
    for (int32_t tileY = 0; tileY < layout_.tileHeight; ++tileY) {
        // Tile sizes are rounded up, so the last block may be partial and is cut at the frame's
        // edge: 5 pixels shrunk by 2 end in a block 1 pixel wide.
        const int32_t firstY = tileY * shrink, endY = std::min(frame.height, firstY + shrink);
        for (int32_t tileX = 0; tileX < layout_.tileWidth; ++tileX) {
            const int32_t firstX = tileX * shrink, endX = std::min(frame.width, firstX + shrink);
            const int64_t count = int64_t{endY - firstY} * (endX - firstX);
            int64_t sums[3] = {};
            for (int32_t y = firstY; y < endY; ++y) {
                for (int32_t x = firstX; x < endX; ++x) {
                    for (int channel = 0; channel < 3; ++channel) sums[channel] += frame.pixel(x, y)[channel];
                }
            }
            for (int channel = 0; channel < 3; ++channel) {
                // Adding half the count rounds to nearest, and dividing by the block's real count
                // keeps partial edge blocks from darkening.
                sheet_.pixel(left + tileX, top + tileY)[channel] = static_cast<uint8_t>((sums[channel] + count / 2) / count);
            }
        }
    }
}

}  // namespace pebblize
