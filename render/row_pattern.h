#pragma once

#include <cstddef>
#include <cstdint>
#include <numeric>

namespace pebblize {

enum class RowSource { AllVa, AllVb, Mixed };

// Which source each byte of a region row of PixelBytes-byte pixels comes from. The
// choice repeats every 3 pixels; it is spelled out over kPeriod bytes, the shortest
// run of whole 3-pixel periods that is also whole 64-byte lines (576 bytes for
// 3-byte pixels, 192 for 4-byte ones), and a line further, so that a line's mask
// can be read from any phase of the row.
template <size_t PixelBytes>
struct RowPattern {
    static constexpr size_t kPeriod = std::lcm(3 * PixelBytes, size_t{64});
    RowSource source;
    alignas(64) uint8_t takeVb[kPeriod + 64];  // 0xFF where the byte comes from Vb, else 0
};

// The pattern of a row whose pixel k shows Vb exactly when revealed[k mod 3].
template <size_t PixelBytes>
RowPattern<PixelBytes> makeRowPattern(const bool (&revealed)[3]);

}  // namespace pebblize
