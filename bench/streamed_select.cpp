#include "streamed_select.h"

#include <algorithm>
#include <numeric>

#include "render/byte_vectors.h"

namespace pebblize::bench {
namespace {

constexpr size_t kLine = 64;
// Three pixels (of up to 16 bytes), spelled out over whole lines and a line more, so
// that a line's mask is read at any phase: 576 bytes for 3-byte pixels, 192 for the rest.
constexpr size_t kMaskBytes = 576 + kLine;

}  // namespace

void streamedSelect(uint8_t* out, const uint8_t* va, const uint8_t* vb, int32_t stride, size_t rowBytes, int32_t rows,
                    size_t pixelBytes) {
    const size_t period = 3 * pixelBytes;
    const size_t maskPeriod = std::lcm(period, kLine);
    alignas(kLine) uint8_t mask[kMaskBytes];
    for (size_t i = 0; i < kMaskBytes; ++i) mask[i] = (i % period) / pixelBytes == 1 ? 0xFF : 0x00;
    for (int32_t row = 0; row < rows; ++row) {
        const int64_t at = int64_t{row} * stride;
        uint8_t* o = out + at;
        const uint8_t* a = va + at;
        const uint8_t* b = vb + at;
        auto selectBytes = [&](size_t& offset, size_t end) {
            for (; offset < end; ++offset) o[offset] = mask[offset % maskPeriod] ? b[offset] : a[offset];
        };
        size_t offset = 0;
#if PEBBLIZE_BYTE_VECTORS
        // The mask for the vector at offset begins at phase (offset mod the mask's period).
        auto chosen = [&](size_t at, size_t phase) {
            return vectors::select(vectors::load(mask + phase), vectors::load(a + at), vectors::load(b + at));
        };
        // Through the cache beside the lines, a vector at a time while one fits.
        auto selectVectors = [&](size_t& offset, size_t end) {
            for (; offset + vectors::kBytes <= end; offset += vectors::kBytes) {
                vectors::store(o + offset, chosen(offset, offset % maskPeriod));
            }
        };
        const size_t head = std::min(rowBytes, (kLine - reinterpret_cast<uintptr_t>(o) % kLine) % kLine);
        selectVectors(offset, head);
        selectBytes(offset, head);
        for (size_t phase = offset % maskPeriod; offset + kLine <= rowBytes; offset += kLine) {
            for (size_t part = 0; part < kLine; part += vectors::kBytes) {
                vectors::storeStreamed(o + offset + part, chosen(offset + part, phase + part));
            }
            phase = phase + kLine == maskPeriod ? 0 : phase + kLine;
        }
        selectVectors(offset, rowBytes);
#endif
        selectBytes(offset, rowBytes);
    }
#if PEBBLIZE_BYTE_VECTORS
    vectors::fenceStreamed();
#endif
}

}  // namespace pebblize::bench
