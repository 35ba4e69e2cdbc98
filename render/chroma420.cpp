#include "chroma420.h"

#include <algorithm>
#include <cstring>

#include "progress.h"
#include "region_render.h"
#include "reveal_matrix.h"

namespace pebblize {
namespace {

// The rounded mean of a sample whose Pixels pixels show fromVb of them from Vb.
template <int Pixels>
uint8_t mean(uint8_t va, uint8_t vb, int fromVb) {
    return static_cast<uint8_t>((va * (Pixels - fromVb) + vb * fromVb + Pixels / 2) / Pixels);
}

// One chroma row: each sample of two columns weighted by its place in the tile's
// period of samples, then the last sample alone where it stands for one column.
template <int Lines>
void renderRow(uint8_t* out, const uint8_t* va, const uint8_t* vb, int32_t pairs, const uint8_t* vbPixels,
               int32_t period, int lastVbPixels, bool lastIsSingle) {
    for (int32_t i = 0, k = 0; i < pairs; ++i, k = k + 1 == period ? 0 : k + 1) {
        out[i] = mean<2 * Lines>(va[i], vb[i], vbPixels[k]);
    }
    if (lastIsSingle) out[pairs] = mean<Lines>(va[pairs], vb[pairs], lastVbPixels);
}

// How the pixels of a chroma row's samples show Vb, for rows of one kind: its lines'
// tile rows and how many lines it holds.
struct RowWeights {
    bool made = false;
    int shown = 0;        // Vb pixels over one period of samples
    int lastVbPixels = 0;
    uint8_t vbPixels[3 * kLargestCellSize];  // per sample of the period
};

}  // namespace

void renderChroma420(const ChromaRegion& region, float evenLinesProgress, float oddLinesProgress) {
    const int32_t samples = region.pixelColumns / 2 + region.pixelColumns % 2;
    if (samples <= 0 || region.rows <= 0) return;
    const bool lastIsSingle = region.pixelColumns % 2 != 0;
    const int32_t pairs = region.pixelColumns / 2;
    const int32_t levels[2] = {revealLevel(evenLinesProgress), revealLevel(oddLinesProgress)};
    const int32_t cell = std::clamp(region.cellSize, 1, kLargestCellSize);
    // The samples' weights repeat every tile width of pixels: every 3 cell / 2 samples,
    // or 3 cell where that is odd.
    const int32_t period = (3 * cell) % 2 == 0 ? 3 * cell / 2 : 3 * cell;
    auto tileColumn = [cell](int64_t x) { return static_cast<int>((x / cell) % 3); };
    RowWeights kinds[18];  // by the first line's tile row, the second's, and whether there is one
    for (int32_t r = 0; r < region.rows; ++r) {
        const int64_t row = int64_t{region.firstRow} + r;
        const int lines = 2 * row + 1 < region.pixelLines ? 2 : 1;
        const int tileRows[2] = {static_cast<int>((2 * row / cell) % 3), static_cast<int>(((2 * row + 1) / cell) % 3)};
        RowWeights& weights = kinds[(tileRows[0] * 3 + tileRows[1]) * 2 + (lines - 1)];
        if (!weights.made) {
            // Lines 2 row and 2 row + 1 are even and odd frame lines.
            auto vbPixelsAt = [&](int64_t x) {
                int count = 0;
                for (int line = 0; line < lines; ++line) {
                    count += showsVb(levels[line], {tileRows[line], tileRows[line]}, tileColumn(x));
                }
                return count;
            };
            for (int32_t k = 0; k < period; ++k) {
                weights.vbPixels[k] = static_cast<uint8_t>(vbPixelsAt(2 * k) + vbPixelsAt(2 * k + 1));
                weights.shown += weights.vbPixels[k];
            }
            weights.lastVbPixels = vbPixelsAt(2 * int64_t{pairs});
            weights.made = true;
        }
        const int64_t at = int64_t{r} * region.rowStride;
        uint8_t* out = region.out + at;
        const uint8_t* va = region.va + at;
        const uint8_t* vb = region.vb + at;
        const int whole = 2 * lines * period;
        const bool lastAgrees = !lastIsSingle || weights.lastVbPixels == (weights.shown == 0 ? 0 : lines);
        if (lastAgrees && (weights.shown == 0 || weights.shown == whole)) {
            const uint8_t* source = weights.shown == 0 ? va : vb;
            if (out != source) std::memcpy(out, source, static_cast<size_t>(samples));
            continue;
        }
        if (lines == 2) renderRow<2>(out, va, vb, pairs, weights.vbPixels, period, weights.lastVbPixels, lastIsSingle);
        else renderRow<1>(out, va, vb, pairs, weights.vbPixels, period, weights.lastVbPixels, lastIsSingle);
    }
}

}  // namespace pebblize
