#include "region_render.h"

#include "geometry.h"
#include "progress.h"
#include "reveal_matrix.h"

namespace pebblize {

bool showsVb(int32_t level, int32_t fieldMode, int rowClass, int column) {
    const int evenLine = (2 * rowClass) % 3;
    const int oddLine = (2 * rowClass + 1) % 3;
    switch (fieldMode) {
    case FullFrame: return level >= RevealMatrix[rowClass][column];
    case OddLines: return level >= RevealMatrix[oddLine][column];
    case EvenLines: return level >= RevealMatrix[evenLine][column];
    default:
        return level >= RevealMatrix[evenLine][column] || level >= RevealMatrix[oddLine][column];
    }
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
    bool columns[3][3];
    bool anyRowMixed = false;
    const int columnShift = ((region.firstColumn % 3) + 3) % 3;
    for (int rowClass = 0; rowClass < 3; ++rowClass) {
        for (int column = 0; column < 3; ++column) {
            columns[rowClass][column] = showsVb(level, fieldMode, rowClass, (column + columnShift) % 3);
        }
        anyRowMixed |= columns[rowClass][0] != columns[rowClass][1] || columns[rowClass][0] != columns[rowClass][2];
    }
    // Streamed, rows of one clip whole read both pictures too where others mix them, so
    // that neither read stream has gaps: hardware prefetchers stop following a stream
    // that skips rows. Not into a source's own buffer, where such rows need no work.
    const bool selectWhole =
        stores == Stores::Streamed && anyRowMixed && region.out != region.va && region.out != region.vb;
    RowPattern<Layout> patterns[3];
    for (int rowClass = 0; rowClass < 3; ++rowClass) {
        patterns[rowClass] = makeRowPattern<Layout>(columns[rowClass], selectWhole);
    }

    uint8_t* out = region.out;
    const uint8_t* va = region.va;
    const uint8_t* vb = region.vb;
    for (int32_t row = 0, rowClass = ((region.firstRow % 3) + 3) % 3;;) {
        writeRow(out, va, vb, rowBytes, patterns[rowClass], stores);
        if (++row == region.height) break;
        rowClass = rowClass == 2 ? 0 : rowClass + 1;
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
