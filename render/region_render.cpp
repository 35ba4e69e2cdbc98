#include "region_render.h"

#include "geometry.h"
#include "progress.h"
#include "reveal_matrix.h"

namespace pebblize {

TileRows tileRowsOf(int64_t row, int32_t fieldMode, int32_t cellSize) {
    const int64_t cell = cellSize < 1 ? 1 : cellSize;
    auto tileRow = [cell](int64_t line) {
        const int64_t inTile = ((line % (3 * cell)) + 3 * cell) % (3 * cell);
        return static_cast<int>(inTile / cell);
    };
    switch (fieldMode) {
    case FullFrame: return {tileRow(row), tileRow(row)};
    case OddLines: return {tileRow(2 * row + 1), tileRow(2 * row + 1)};
    case EvenLines: return {tileRow(2 * row), tileRow(2 * row)};
    default: return {tileRow(2 * row), tileRow(2 * row + 1)};
    }
}

bool showsVb(int32_t level, TileRows rows, int column) {
    return level >= RevealMatrix[rows.first][column] || level >= RevealMatrix[rows.second][column];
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

    uint8_t* out = region.out;
    const uint8_t* va = region.va;
    const uint8_t* vb = region.vb;
    for (int32_t row = 0;;) {
        const TileRows rows = tileRowsOf(int64_t{region.firstRow} + row, fieldMode, region.cellSize);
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
