#include "region_render.h"

#include "geometry.h"
#include "progress.h"
#include "reveal_matrix.h"

namespace pebblize {
namespace {

// Whether the pixels k with k mod 3 == column of the region rows r with r mod 3 ==
// rowClass show Vb. The matrix row follows the frame line that the region row holds,
// so two fields woven together carry the whole frame's pattern.
bool revealed(int32_t level, int32_t fieldMode, int rowClass, int column) {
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

}  // namespace

Stores storesFor(int64_t outputBytes) { return outputBytes >= kStreamedFromBytes ? Stores::Streamed : Stores::Cached; }

template <size_t PixelBytes>
void renderRegion(const RegionBuffers& region, float progress, int32_t fieldMode) {
    const int64_t outputBytes = int64_t{region.width} * static_cast<int64_t>(PixelBytes) * region.height;
    renderRegion<PixelBytes>(region, progress, fieldMode, storesFor(outputBytes));
}

template <size_t PixelBytes>
void renderRegion(const RegionBuffers& region, float progress, int32_t fieldMode, Stores stores) {
    if (region.width <= 0 || region.height <= 0) return;
    const size_t rowBytes = static_cast<size_t>(region.width) * PixelBytes;

    if (showsVaWhole(progress)) return copyRows(region.out, region.va, region.rowStride, rowBytes, region.height);
    if (showsVbWhole(progress)) return copyRows(region.out, region.vb, region.rowStride, rowBytes, region.height);

    const int32_t level = revealLevel(progress);
    RowPattern<PixelBytes> patterns[3];
    for (int rowClass = 0; rowClass < 3; ++rowClass) {
        const bool columns[3] = {revealed(level, fieldMode, rowClass, 0),
                                 revealed(level, fieldMode, rowClass, 1),
                                 revealed(level, fieldMode, rowClass, 2)};
        patterns[rowClass] = makeRowPattern<PixelBytes>(columns);
    }

    uint8_t* out = region.out;
    const uint8_t* va = region.va;
    const uint8_t* vb = region.vb;
    for (int32_t row = 0, rowClass = 0;;) {
        writeRow(out, va, vb, rowBytes, patterns[rowClass], stores);
        if (++row == region.height) break;
        rowClass = rowClass == 2 ? 0 : rowClass + 1;
        out += region.rowStride;
        va += region.rowStride;
        vb += region.rowStride;
    }
    if (stores == Stores::Streamed) finishStreamedRows();
}

template void renderRegion<3>(const RegionBuffers&, float, int32_t);
template void renderRegion<4>(const RegionBuffers&, float, int32_t);
template void renderRegion<3>(const RegionBuffers&, float, int32_t, Stores);
template void renderRegion<4>(const RegionBuffers&, float, int32_t, Stores);

}  // namespace pebblize
