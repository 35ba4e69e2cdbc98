#include "chroma420.h"

#include <cstring>

#include "progress.h"
#include "region_render.h"

namespace pebblize {
namespace {

// The rounded mean of a sample whose Pixels pixels show fromVb of them from Vb.
template <int Pixels>
uint8_t mean(uint8_t va, uint8_t vb, int fromVb) {
    return static_cast<uint8_t>((va * (Pixels - fromVb) + vb * fromVb + Pixels / 2) / Pixels);
}

// One chroma row: its samples of two columns by the sample's class (i mod 3), then
// the last sample alone where it stands for one column.
template <int Lines>
void renderRow(uint8_t* out, const uint8_t* va, const uint8_t* vb, int32_t pairs, const int (&vbPixels)[3],
               int lastVbPixels, bool lastIsSingle) {
    for (int32_t i = 0, sample = 0; i < pairs; ++i, sample = sample == 2 ? 0 : sample + 1) {
        out[i] = mean<2 * Lines>(va[i], vb[i], vbPixels[sample]);
    }
    if (lastIsSingle) out[pairs] = mean<Lines>(va[pairs], vb[pairs], lastVbPixels);
}

}  // namespace

void renderChroma420(const ChromaRegion& region, float evenLinesProgress, float oddLinesProgress) {
    const int32_t samples = region.pixelColumns / 2 + region.pixelColumns % 2;
    if (samples <= 0 || region.rows <= 0) return;
    const bool lastIsSingle = region.pixelColumns % 2 != 0;
    const int32_t pairs = region.pixelColumns / 2;
    const int32_t levels[2] = {revealLevel(evenLinesProgress), revealLevel(oddLinesProgress)};
    // How many pixels of a sample's column (or columns) show Vb, by how many lines its
    // row holds (the first alone, or both), the row's class j mod 3 (its lines 2j and
    // 2j + 1 mod 3) and the column's class mod 3; once a call, as the rows repeat.
    int vbPixelsOfColumn[2][3][3] = {};
    for (int lines = 1; lines <= 2; ++lines) {
        for (int rowClass = 0; rowClass < 3; ++rowClass) {
            for (int column = 0; column < 3; ++column) {
                for (int line = 2 * rowClass; line < 2 * rowClass + lines; ++line) {
                    vbPixelsOfColumn[lines - 1][rowClass][column] += showsVb(levels[line % 2], FullFrame, line % 3, column);
                }
            }
        }
    }
    for (int32_t r = 0; r < region.rows; ++r) {
        const int64_t row = int64_t{region.firstRow} + r;
        const int lines = 2 * row + 1 < region.pixelLines ? 2 : 1;
        const int rowClass = static_cast<int>(row % 3);
        const int(&ofColumn)[3] = vbPixelsOfColumn[lines - 1][rowClass];
        int vbPixels[3];
        for (int sample = 0; sample < 3; ++sample) {
            vbPixels[sample] = ofColumn[(2 * sample) % 3] + ofColumn[(2 * sample + 1) % 3];
        }
        const int lastVbPixels = ofColumn[(2 * pairs) % 3];

        const int64_t at = int64_t{r} * region.rowStride;
        uint8_t* out = region.out + at;
        const uint8_t* va = region.va + at;
        const uint8_t* vb = region.vb + at;
        const int shown = vbPixels[0] + vbPixels[1] + vbPixels[2];
        const bool lastAgrees = !lastIsSingle || lastVbPixels == (shown == 0 ? 0 : lines);
        if (lastAgrees && (shown == 0 || shown == 6 * lines)) {
            const uint8_t* source = shown == 0 ? va : vb;
            if (out != source) std::memcpy(out, source, static_cast<size_t>(samples));
            continue;
        }
        if (lines == 2) renderRow<2>(out, va, vb, pairs, vbPixels, lastVbPixels, lastIsSingle);
        else renderRow<1>(out, va, vb, pairs, vbPixels, lastVbPixels, lastIsSingle);
    }
}

}  // namespace pebblize
