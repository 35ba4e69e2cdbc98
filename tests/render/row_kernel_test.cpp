#include "render/row_kernel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using pebblize::makeRowPattern;
using pebblize::PackedYuv422;
using pebblize::RowPattern;
using pebblize::Stores;
using pebblize::WholePixels;
using pebblize::writeRow;

namespace {

constexpr size_t kLine = 64;
constexpr size_t kGuard = 80;  // bytes on either side of a row that no write may touch

// Row widths in pixels around every edge the kernel has: shorter than a vector, a
// head or tail that must widen by a line, one line and a few, whole mask periods
// (576 bytes of 3-byte pixels, 192 of 4-byte ones and of 4:2:2 pairs) and beyond,
// past the masks' spelled-out length in every layout; odd widths end 4:2:2 rows in a
// lone pixel.
const int32_t kWidths[] = {1, 4, 5, 6, 15, 16, 21, 22, 27, 33, 43, 48, 49, 64, 97, 150, 201, 301};

enum class Output { Own, IntoVa, IntoVb };

// Three rows of one width, each at its own place in a buffer of its own with guard
// bytes around it; the output's first byte lies outputAlignment bytes past a line.
struct Rows {
    Rows(size_t bytes, size_t outputAlignment) : bytes(bytes) {
        for (int i = 0; i < 3; ++i) storage[i].assign(bytes + 2 * kGuard + 2 * kLine, 0);
        // Va and Vb sit at other alignments than the output, as a host's may.
        const size_t alignments[3] = {outputAlignment, (outputAlignment + 7) % kLine, (outputAlignment + 45) % kLine};
        for (int i = 0; i < 3; ++i) {
            const auto address = reinterpret_cast<uintptr_t>(storage[i].data() + kGuard);
            start[i] = kGuard + (kLine - address % kLine) % kLine + alignments[i];
            for (size_t b = 0; b < storage[i].size(); ++b) storage[i][b] = static_cast<uint8_t>(b * (5 + 2 * i) + 17 * i + 1);
        }
        // Va and Vb differ at every byte, so the source of each can be told.
        for (size_t b = 0; b < bytes; ++b) storage[2][start[2] + b] = static_cast<uint8_t>(~storage[1][start[1] + b]);
        for (int i = 0; i < 3; ++i) initial[i] = storage[i];
    }
    uint8_t* at(int i) { return storage[i].data() + start[i]; }
    const uint8_t* initialAt(int i) const { return initial[i].data() + start[i]; }

    size_t bytes;
    std::vector<uint8_t> storage[3];  // output, Va, Vb
    std::vector<uint8_t> initial[3];
    size_t start[3];
};

// What byte b of a row of this many pixels must hold, written out from the layouts'
// rules: a pixel's bytes from its source; a 4:2:2 pair's chroma from the clip both
// its pixels show, else the rounded mean of both.
template <size_t Bytes>
uint8_t expectedByte(WholePixels<Bytes>, const bool (&revealed)[3], size_t cell, size_t b, int32_t, uint8_t a, uint8_t v) {
    return revealed[(b / Bytes / cell) % 3] ? v : a;
}
uint8_t expectedByte(PackedYuv422, const bool (&revealed)[3], size_t cell, size_t b, int32_t pixels, uint8_t a, uint8_t v) {
    if (b % 2 == 0) return revealed[(b / 2 / cell) % 3] ? v : a;
    const size_t first = b / 4 * 2;
    const bool firstVb = revealed[(first / cell) % 3];
    const bool secondVb = first + 1 < static_cast<size_t>(pixels) ? revealed[((first + 1) / cell) % 3] : firstVb;
    if (firstVb != secondVb) return static_cast<uint8_t>((a + v + 1) / 2);
    return firstVb ? v : a;
}

template <typename Layout>
void expectEveryRowAtEveryAlignment(const char* layoutName) {
    int failures = 0;
    // Every pattern, and rows of one clip whole both copied and selected through
    // constant masks.
    // In cells of one pixel, of an odd number and of the largest.
    for (int shown = 0; shown < 30; ++shown) {
        const int32_t cell = shown < 10 ? 1 : shown < 20 ? 5 : 64;
        const bool selectWhole = shown % 10 >= 8;
        const int columns = shown % 10 == 8 ? 0 : shown % 10 == 9 ? 7 : shown % 10;
        const bool revealed[3] = {(columns & 1) != 0, (columns & 2) != 0, (columns & 4) != 0};
        const RowPattern<Layout> pattern = makeRowPattern<Layout>(revealed, selectWhole, cell);
        for (int32_t width : kWidths) {
            const size_t bytes = Layout::rowBytes(static_cast<size_t>(width));
            for (size_t alignment = 0; alignment < kLine; ++alignment) {
                for (Output output : {Output::Own, Output::IntoVa, Output::IntoVb}) {
                    for (Stores stores : {Stores::Cached, Stores::Streamed}) {
                        Rows rows(bytes, alignment);
                        // Rendering into a source: the output is that buffer.
                        const int target = output == Output::Own ? 0 : output == Output::IntoVa ? 1 : 2;
                        writeRow<Layout>(rows.at(target), rows.at(1), rows.at(2), bytes, pattern, stores);
                        pebblize::finishStreamedRows();

                        std::string wrong;
                        for (size_t b = 0; b < bytes && wrong.empty(); ++b) {
                            const uint8_t expected = expectedByte(Layout{}, revealed, size_t(cell), b, width,
                                                                  rows.initialAt(1)[b], rows.initialAt(2)[b]);
                            if (rows.at(target)[b] != expected) wrong = "byte " + std::to_string(b) + " of the row";
                        }
                        // Every byte of every buffer outside the output's row keeps its value.
                        for (int i = 0; i < 3 && wrong.empty(); ++i) {
                            for (size_t b = 0; b < rows.storage[i].size(); ++b) {
                                const bool inRow = i == target && b >= rows.start[i] && b < rows.start[i] + bytes;
                                if (!inRow && rows.storage[i][b] != rows.initial[i][b]) {
                                    wrong = "buffer " + std::to_string(i) + " byte " + std::to_string(b) + " outside the row";
                                    break;
                                }
                            }
                        }
                        if (!wrong.empty() && ++failures <= 10) {
                            ADD_FAILURE() << layoutName << ", revealed " << revealed[0] << revealed[1] << revealed[2]
                                          << (selectWhole ? " selected" : "") << ", cells of " << cell << ", width " << width << ", output " << alignment << " bytes past a line, "
                                          << (output == Output::Own ? "own buffer" : output == Output::IntoVa ? "into Va" : "into Vb")
                                          << ", " << (stores == Stores::Cached ? "cached" : "streamed") << ": " << wrong;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace

TEST(RowKernel, EveryPatternWidthAlignmentAndOutputForBothStoreKinds) {
    expectEveryRowAtEveryAlignment<WholePixels<1>>("1-byte pixels");
    expectEveryRowAtEveryAlignment<WholePixels<3>>("3-byte pixels");
    expectEveryRowAtEveryAlignment<WholePixels<4>>("4-byte pixels");
    expectEveryRowAtEveryAlignment<WholePixels<8>>("8-byte pixels");
    expectEveryRowAtEveryAlignment<WholePixels<16>>("16-byte pixels");
    expectEveryRowAtEveryAlignment<PackedYuv422>("4:2:2 pairs");
}
