/*
 * Checks renderChroma420 against a slow reference that recomputes each sample from the pixels of
 * its 2x2 block. One test runs it over many picture sizes, cell sizes and progress pairs,
 * rendering each plane whole and again in slices of two rows, which must give the same samples.
 */
#include "render/chroma420.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/progress.h"
#include "tests/support/expected_pattern.h"

namespace {

// Sample (i, j) written out from the rule: the rounded mean over the pixels of its
// block that lie inside the picture, Vb's value for those that show Vb.
uint8_t expectedSample(int32_t columns, int32_t lines, int32_t cell, int32_t i, int32_t j, const int32_t (&levels)[2],
                       uint8_t a, uint8_t b) {
    // The sample must lie in the plane, so that its block has at least one pixel; otherwise the
    // division below is by zero.
    int pixels = 0, fromVb = 0;
    for (int32_t y = 2 * j; y < 2 * j + 2 && y < lines; ++y) {
        for (int32_t x = 2 * i; x < 2 * i + 2 && x < columns; ++x) {
            ++pixels;
            // Even and odd picture lines have separate reveal levels, so the two lines of one
            // block can differ. The comparison adds 1 for a pixel that shows Vb.
            fromVb += expectedSourceInCells(0, levels[y % 2], y, x, cell) == 'b';
        }
    }
    // Adding half the divisor rounds halves up: a = 10, b = 20 with one of 4 pixels from Vb gives
    // (30 + 20 + 2) / 4 = 13 for a mean of 12.5.
    return static_cast<uint8_t>((a * (pixels - fromVb) + b * fromVb + pixels / 2) / pixels);
}

}  // namespace

TEST(Chroma420, PartialBlocksAtOddSizesTakeTheMeanOfTheirOwnPixels) {
    const struct { int32_t columns, lines, cell; } sizes[] = {{1, 1, 1}, {2, 2, 1},  {3, 3, 1},   {5, 3, 1},
                                                               {6, 5, 1}, {47, 35, 1}, {48, 30, 1}, {47, 35, 2},
                                                               {47, 35, 5}, {97, 41, 16}, {1, 1, 64}};
    const struct { float even, odd; } progresses[] = {{0.85f, 0.85f}, {0.35f, 0.35f}, {0.35f, 0.55f}, {0.95f, 0.45f}};
    for (const auto& size : sizes) {
        // Rounded up, so an odd last column or line gets a sample: 47x35 gives 24 samples by 18
        // rows.
        const int32_t samples = (size.columns + 1) / 2, rows = (size.lines + 1) / 2;
        std::vector<uint8_t> va(size_t(samples) * rows), vb(va.size());
        for (size_t n = 0; n < va.size(); ++n) {
            // The casts wrap modulo 256, and neighbours differ by 7 here and 11 in vb, so a sample
            // read one place off shows up.
            va[n] = static_cast<uint8_t>(n * 7 + 3);
            vb[n] = static_cast<uint8_t>(255 - n * 11);
        }
        for (const auto& progress : progresses) {
            const int32_t levels[2] = {pebblize::revealLevel(progress.even), pebblize::revealLevel(progress.odd)};
            // The whole plane at once, and in slices of two rows, each from its own first row.
            for (int32_t sliceRows : {rows, 2}) {
                std::vector<uint8_t> out(va.size(), 0x5A);
                for (int32_t first = 0; first < rows; first += sliceRows) {
                    const size_t at = size_t(first) * samples;
                    // The pointers already start at the slice, while first and the full picture
                    // size tell the renderer where it lies. The last slice may be shorter: 41
                    // lines make 21 rows, leaving one.
                    pebblize::renderChroma420({out.data() + at, va.data() + at, vb.data() + at, samples, size.columns,
                                               size.lines, first, std::min(sliceRows, rows - first), size.cell},
                                              progress.even, progress.odd);
                }
                std::string wrong;
                for (int32_t j = 0; j < rows && wrong.empty(); ++j) {
                    for (int32_t i = 0; i < samples; ++i) {
                        const size_t at = size_t(j) * samples + i;
                        if (out[at] != expectedSample(size.columns, size.lines, size.cell, i, j, levels, va[at], vb[at])) {
                            wrong = "sample " + std::to_string(i) + " of row " + std::to_string(j);
                            break;
                        }
                    }
                }
                EXPECT_EQ(wrong, "") << size.columns << "x" << size.lines << " in cells of " << size.cell << ", progress " << progress.even << " / "
                                     << progress.odd << ", slices of " << sliceRows << " rows";
            }
        }
    }
}
