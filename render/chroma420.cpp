#include "chroma420.h"

#include <cstring>

#include "progress.h"
#include "region_render.h"

namespace pebblize {

void renderChroma420(const ChromaRegion& region, float evenLinesProgress, float oddLinesProgress) {
    if (region.samples <= 0 || region.rows <= 0) return;
    const int32_t levels[2] = {revealLevel(evenLinesProgress), revealLevel(oddLinesProgress)};
    // How many of a block's four pixels show Vb, by chroma row mod 3 (its lines 2j and
    // 2j + 1 mod 3) and the sample's column mod 3; once a call, as the rows repeat.
    int vbPixelsOf[3][3] = {};
    for (int rowClass = 0; rowClass < 3; ++rowClass) {
        for (int line = 2 * rowClass; line < 2 * rowClass + 2; ++line) {
            for (int sample = 0; sample < 3; ++sample) {
                vbPixelsOf[rowClass][sample] += showsVb(levels[line % 2], FullFrame, line % 3, (2 * sample) % 3);
                vbPixelsOf[rowClass][sample] += showsVb(levels[line % 2], FullFrame, line % 3, (2 * sample + 1) % 3);
            }
        }
    }
    for (int32_t r = 0; r < region.rows; ++r) {
        const int* vbPixels = vbPixelsOf[(int64_t{region.firstRow} + r) % 3];
        const int64_t at = static_cast<int64_t>(r) * region.rowStride;
        uint8_t* out = region.out + at;
        const uint8_t* va = region.va + at;
        const uint8_t* vb = region.vb + at;
        if (vbPixels[0] + vbPixels[1] + vbPixels[2] == 0 || vbPixels[0] + vbPixels[1] + vbPixels[2] == 12) {
            const uint8_t* source = vbPixels[0] == 0 ? va : vb;
            if (out != source) std::memcpy(out, source, static_cast<size_t>(region.samples));
            continue;
        }
        for (int32_t i = 0, sample = 0; i < region.samples; ++i, sample = sample == 2 ? 0 : sample + 1) {
            const int fromVb = vbPixels[sample];
            out[i] = static_cast<uint8_t>((va[i] * (4 - fromVb) + vb[i] * fromVb + 2) / 4);
        }
    }
}

}  // namespace pebblize
