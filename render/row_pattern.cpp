#include "row_pattern.h"

#include <algorithm>
#include <cstring>

namespace pebblize {
namespace {

// The tile column of a row's pixel, for cells of cellSize pixels, the row's first
// pixel shift pixels into the tile's first three cells.
bool revealedAt(const bool (&revealed)[3], size_t pixel, size_t cellSize, size_t shift) {
    return revealed[((pixel + shift) / cellSize) % 3];
}

// One period of the masks, bytes bytes of whole cells; the rest of each table repeats it.
void fillPeriod(RowPattern<PackedYuv422>& pattern, const bool (&revealed)[3], size_t bytes, size_t cellSize,
                size_t shift) {
    for (size_t byte = 0; byte < bytes; ++byte) {
        const size_t pair = byte / 4;
        const bool first = revealedAt(revealed, 2 * pair, cellSize, shift);
        const bool second = revealedAt(revealed, 2 * pair + 1, cellSize, shift);
        const bool isY = byte % 2 == 0;
        const bool fromVb = isY ? revealedAt(revealed, byte / 2, cellSize, shift) : first && second;
        pattern.takeVb[byte] = fromVb ? 0xFF : 0x00;
        pattern.takeMean[byte] = !isY && first != second ? 0xFF : 0x00;
    }
}

template <size_t Bytes>
void fillPeriod(RowPattern<WholePixels<Bytes>>& pattern, const bool (&revealed)[3], size_t bytes, size_t cellSize,
                size_t shift) {
    for (size_t byte = 0; byte < bytes; ++byte) {
        pattern.takeVb[byte] = revealedAt(revealed, byte / Bytes, cellSize, shift) ? 0xFF : 0x00;
    }
}

// Doubles the first period until the table is full: the pattern is built every call.
template <size_t Size>
void repeatPeriod(uint8_t (&table)[Size], size_t period) {
    for (size_t filled = period; filled < Size; filled *= 2) {
        std::memcpy(table + filled, table, std::min(filled, Size - filled));
    }
}

}  // namespace

template <typename Layout>
RowPattern<Layout> makeRowPattern(const bool (&revealed)[3], bool selectWhole, int32_t cellSize, int32_t firstColumn) {
    RowPattern<Layout> pattern{};
    const int shown = revealed[0] + revealed[1] + revealed[2];
    const bool copied = !selectWhole && (shown == 0 || shown == 3);
    pattern.source = !copied ? RowSource::Mixed : shown == 0 ? RowSource::AllVa : RowSource::AllVb;
    if (pattern.source != RowSource::Mixed) return pattern;  // such rows are copied
    // Three cells of the layout's pixels (six for 4:2:2, whole pairs), and for larger
    // cells that repeated to a line at least, so that a vector's step wraps at most once.
    const size_t cell = static_cast<size_t>(std::clamp(cellSize, 1, kLargestCellSize));
    const size_t cells = cell * Layout::kPeriodBytes;
    pattern.cellOfOnePixel = cell == 1;
    pattern.period = cell == 1 ? RowPattern<Layout>::kPeriod : (cells + 63) / cells * cells;
    const int64_t tilePixels = 3 * static_cast<int64_t>(cell);
    const size_t shift = static_cast<size_t>(((firstColumn % tilePixels) + tilePixels) % tilePixels);
    fillPeriod(pattern, revealed, cells, cell, shift);
    repeatPeriod(pattern.takeVb, cells);
    if constexpr (Layout::kMeans) repeatPeriod(pattern.takeMean, cells);
    return pattern;
}

template RowPattern<WholePixels<1>> makeRowPattern<WholePixels<1>>(const bool (&)[3], bool, int32_t, int32_t);
template RowPattern<WholePixels<3>> makeRowPattern<WholePixels<3>>(const bool (&)[3], bool, int32_t, int32_t);
template RowPattern<WholePixels<4>> makeRowPattern<WholePixels<4>>(const bool (&)[3], bool, int32_t, int32_t);
template RowPattern<WholePixels<8>> makeRowPattern<WholePixels<8>>(const bool (&)[3], bool, int32_t, int32_t);
template RowPattern<WholePixels<16>> makeRowPattern<WholePixels<16>>(const bool (&)[3], bool, int32_t, int32_t);
template RowPattern<PackedYuv422> makeRowPattern<PackedYuv422>(const bool (&)[3], bool, int32_t, int32_t);

}  // namespace pebblize
