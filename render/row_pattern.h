#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>

#include "pixel_layout.h"
#include "reveal_matrix.h"

namespace pebblize {

enum class RowSource { AllVa, AllVb, Mixed };

// Where each byte of a region row comes from, for rows whose cells of cellSize pixels
// show Vb by the tile's column: the row's pixel k lies in tile column
// ((k + firstColumn) / cellSize) mod 3, and shows Vb exactly when that column is
// revealed. The choice repeats every period bytes, whole cells of the layout and at
// least a line; the masks are spelled out over a period and a line more, so that a
// line's masks can be read from any phase of the row. Cells of one pixel repeat
// every kPeriod bytes, also whole 64-byte lines.
template <typename Layout>
struct RowPattern {
    static constexpr size_t kPeriod = std::lcm(Layout::kPeriodBytes, size_t{64});
    static constexpr size_t kLongestPeriod = std::max(kPeriod, kLargestCellSize * Layout::kPeriodBytes);
    RowSource source;
    bool cellOfOnePixel;
    size_t period;
    alignas(64) uint8_t takeVb[kLongestPeriod + 64];                         // 0xFF: the byte is Vb's
    alignas(64) uint8_t takeMean[Layout::kMeans ? kLongestPeriod + 64 : 1];  // 0xFF: the mean of both
};

// A row that shows one clip whole is that clip's copy, unless selectWhole asks for it
// to be selected from both through constant masks, as a mixed row is. cellSize is 1
// to kLargestCellSize.
template <typename Layout>
RowPattern<Layout> makeRowPattern(const bool (&revealed)[3], bool selectWhole = false, int32_t cellSize = 1,
                                  int32_t firstColumn = 0);

}  // namespace pebblize
