/*
 * Produces the expected output with plain loops over one region of three buffers that share a
 * layout. Progress of zero, NaN or exactly one ends in a whole copy; otherwise the region starts
 * as Va and the passes lay Vb over it. Since a pass writes nothing but Vb, a pixel once switched
 * stays switched.
 */
#include "reference_transition.h"

#include <cmath>
#include <cstring>

namespace {

// Keeps the low 32 bits: 2147483648 becomes -2147483648.
int32_t wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

// The level from the double product, which is exact for any float.
int32_t referenceLevel(float progress) {
    // For 0.7f the product is about 6.9999999, giving level 6; a float product would round to 7
    // and reach one more threshold.
    const double product = static_cast<double>(progress) * 10.0;
    // Converting such a value to int64_t would be undefined. Level 0 reaches no threshold, as the
    // smallest is 1.
    if (!std::isfinite(product) || std::fabs(product) >= 9223372036854775808.0) return 0;
    return wrap(static_cast<int64_t>(product));
}

void copyRows(uint8_t* out, const uint8_t* from, int32_t stride, int32_t width, int32_t height) {
    for (int32_t r = 0; r < height; ++r) {
        for (int64_t byte = 0; byte < static_cast<int64_t>(width) * 3; ++byte) {
            out[static_cast<int64_t>(r) * stride + byte] = from[static_cast<int64_t>(r) * stride + byte];
        }
    }
}

}  // namespace

void referenceTransition(const pebblize::TransitionFrame& frame, int32_t fieldMode) {
    static const int32_t matrix[3][3] = {{7, 9, 5}, {2, 1, 4}, {6, 3, 8}};
    if (!frame.outBits || !frame.fromBits || !frame.toBits || frame.width < 0) return;

    // Signed 32-bit arithmetic, each step wrapping.
    const int32_t widthPlusOne = wrap(int64_t{frame.biWidth} + 1);
    const int32_t timesThree = wrap(int64_t{widthPlusOne} * 3);
    // A biWidth of 5 gives 6 * 3 = 18, then 18 / 4 * 4 = 16: the 15 pixel bytes padded to a
    // multiple of 4.
    const int32_t rowStride = wrap(int64_t{timesThree / 4} * 4);
    const int32_t offset = wrap(static_cast<int64_t>(frame.top) * rowStride + static_cast<int64_t>(frame.left) * 3);
    uint8_t* out = frame.outBits + offset;
    const uint8_t* va = frame.fromBits + offset;
    const uint8_t* vb = frame.toBits + offset;

    uint32_t bits;
    std::memcpy(&bits, &frame.progress, sizeof bits);
    if (frame.progress == 0.0f || std::isnan(frame.progress)) return copyRows(out, va, rowStride, frame.width, frame.height);
    if (bits == 0x3F800000u) return copyRows(out, vb, rowStride, frame.width, frame.height);

    const int64_t passes = fieldMode == 0 ? frame.height : 2 * static_cast<int64_t>(frame.height);
    const int64_t rowDivisor = fieldMode == 0 ? 1 : 2;
    const int32_t level = referenceLevel(frame.progress);
    copyRows(out, va, rowStride, frame.width, frame.height);
    for (int64_t j = 0; j < passes; ++j) {
        if ((fieldMode == 1 && j % 2 == 0) || (fieldMode == 2 && j % 2 == 1)) continue;
        const int64_t row = (j / rowDivisor) * rowStride;
        for (int64_t k = 0; k < frame.width; ++k) {
            const int64_t cell = frame.cellSize;
            if (level >= matrix[(j / cell) % 3][(k / cell) % 3]) std::memcpy(out + row + 3 * k, vb + row + 3 * k, 3);
        }
    }
}
