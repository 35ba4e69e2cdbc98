#include "region_render.h"

#include <algorithm>

#include "geometry.h"
#include "progress.h"
#include "reveal_matrix.h"

namespace pebblize {

namespace {

// A frame line's tile row (its cell row mod 3) and its place in its cell, stepped
// from line to line without a division, since a row costs little in the cache.
class LineCursor {
public:
    LineCursor(int64_t line, int32_t cell) : cell_(cell) {
        const int64_t inTile = ((line % (3 * int64_t{cell})) + 3 * int64_t{cell}) % (3 * int64_t{cell});
        tileRow_ = static_cast<int>(inTile / cell);
        inCell_ = static_cast<int32_t>(inTile % cell);
    }
    int tileRow() const { return tileRow_; }
    // The tile row of the line after this one.
    int nextTileRow() const { return inCell_ + 1 < cell_ ? tileRow_ : tileRow_ == 2 ? 0 : tileRow_ + 1; }
    void step(int32_t lines) {
        for (inCell_ += lines; inCell_ >= cell_; inCell_ -= cell_) tileRow_ = tileRow_ == 2 ? 0 : tileRow_ + 1;
    }

private:
    int32_t cell_;
    int tileRow_;
    int32_t inCell_;
};

}  // namespace

bool showsVb(int32_t level, TileRows rows, int column) {
    return level >= RevealMatrix[rows.first][column] || level >= RevealMatrix[rows.second][column];
}

RowRange sliceRows(int32_t rows, int index, int count) {
    const auto first = static_cast<int32_t>(int64_t{rows} * index / count);
    const auto end = static_cast<int32_t>(int64_t{rows} * (index + 1) / count);
    return {first, end - first};
}

RegionBuffers rowsOf(const RegionBuffers& region, RowRange rows) {
    RegionBuffers slice = region;
    const int64_t at = int64_t{rows.first} * region.rowStride;
    slice.out += at;
    slice.va += at;
    slice.vb += at;
    slice.height = rows.count;
    slice.firstRow += rows.first;
    return slice;
}

Stores storesFor(int64_t outputBytes, int64_t streamedFromBytes) {
    return outputBytes >= streamedFromBytes ? Stores::Streamed : Stores::Cached;
}

template <typename Layout>
void renderRegion(const RegionBuffers& region, float progress, int32_t fieldMode) {
    const int64_t outputBytes = static_cast<int64_t>(Layout::rowBytes(region.width > 0 ? region.width : 0)) * region.height;
    renderRegion<Layout>(region, progress, fieldMode, storesFor(outputBytes));
}

template <typename Layout>
void renderRegion(const RegionBuffers& region, float progress, int32_t fieldMode, Stores stores) {
    if (region.width <= 0 || region.height <= 0) return;
    const size_t rowBytes = Layout::rowBytes(static_cast<size_t>(region.width));

    if (showsVaWhole(progress)) return copyRows(region.out, region.va, region.rowStride, rowBytes, region.height);
    if (showsVbWhole(progress)) return copyRows(region.out, region.vb, region.rowStride, rowBytes, region.height);

    const int32_t level = revealLevel(progress);
    // A row's pattern depends on the one or two tile rows its frame lines fall in: a
    // pattern for each pair that occurs, made when first needed.
    auto revealedFor = [level](TileRows rows, bool (&columns)[3]) {
        for (int column = 0; column < 3; ++column) columns[column] = showsVb(level, rows, column);
        return columns[0] != columns[1] || columns[0] != columns[2];
    };
    // Streamed, rows of one clip whole read both pictures too where others mix them, so
    // that neither read stream has gaps: hardware prefetchers stop following a stream
    // that skips rows. Not into a source's own buffer, where such rows need no work.
    // Any pair of tile rows a row may hold counts, whether or not this region has it.
    bool anyRowMixed = false;
    for (int first = 0; first < 3; ++first) {
        for (int second : {first, (first + 1) % 3}) {
            bool columns[3];
            anyRowMixed |= revealedFor({first, second}, columns);
        }
    }
    const bool selectWhole =
        stores == Stores::Streamed && anyRowMixed && region.out != region.va && region.out != region.vb;
    RowPattern<Layout> patterns[9];
    bool made[9] = {};

    // Region row r holds frame line r, 2r + 1, 2r, or both 2r and 2r + 1.
    const int64_t firstRow = region.firstRow;
    const int64_t firstLine = fieldMode == FullFrame ? firstRow : fieldMode == OddLines ? 2 * firstRow + 1 : 2 * firstRow;
    LineCursor lines(firstLine, std::clamp(region.cellSize, 1, kLargestCellSize));
    const int32_t linesPerRow = fieldMode == FullFrame ? 1 : 2;
    const bool twoLines = fieldMode != FullFrame && fieldMode != OddLines && fieldMode != EvenLines;

    uint8_t* out = region.out;
    const uint8_t* va = region.va;
    const uint8_t* vb = region.vb;
    for (int32_t row = 0;; lines.step(linesPerRow)) {
        const TileRows rows{lines.tileRow(), twoLines ? lines.nextTileRow() : lines.tileRow()};
        const int key = 3 * rows.first + rows.second;
        if (!made[key]) {
            bool columns[3];
            revealedFor(rows, columns);
            patterns[key] = makeRowPattern<Layout>(columns, selectWhole, region.cellSize, region.firstColumn);
            made[key] = true;
        }
        writeRow(out, va, vb, rowBytes, patterns[key], stores);
        if (++row == region.height) break;
        out += region.rowStride;
        va += region.rowStride;
        vb += region.rowStride;
    }
    if (stores == Stores::Streamed) finishStreamedRows();
}

#define PEBBLIZE_RENDER_REGION(Layout)                                                  \
    template void renderRegion<Layout>(const RegionBuffers&, float, int32_t);           \
    template void renderRegion<Layout>(const RegionBuffers&, float, int32_t, Stores);

PEBBLIZE_RENDER_REGION(WholePixels<1>)
PEBBLIZE_RENDER_REGION(WholePixels<3>)
PEBBLIZE_RENDER_REGION(WholePixels<4>)
PEBBLIZE_RENDER_REGION(WholePixels<8>)
PEBBLIZE_RENDER_REGION(WholePixels<16>)
PEBBLIZE_RENDER_REGION(PackedYuv422)

}  // namespace pebblize
