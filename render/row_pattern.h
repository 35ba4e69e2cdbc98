#pragma once

#include <cstddef>
#include <cstdint>
#include <numeric>

namespace pebblize {

enum class RowSource { AllVa, AllVb, Mixed };

// Which source each byte of a region row of PixelBytes-byte pixels comes from. The
// choice repeats every 3 pixels; it is spelled out over the shortest run that is both
// whole 3-pixel periods and whole 16-byte vectors: 144 bytes for 3-byte pixels, 48
// for 4-byte ones.
template <size_t PixelBytes>
struct RowPattern {
    static constexpr size_t kSpan = std::lcm(3 * PixelBytes, size_t{16});
    RowSource source;
    alignas(16) uint8_t takeVb[kSpan];  // 0xFF where the byte comes from Vb, else 0
};

// The pattern of a row whose pixel k shows Vb exactly when revealed[k mod 3].
template <size_t PixelBytes>
RowPattern<PixelBytes> makeRowPattern(const bool (&revealed)[3]);

// Writes each of the row's bytes once, from Va or Vb as the pattern says, reading
// both sources at a byte before writing it, so the output may alias either source.
template <size_t PixelBytes>
void selectRow(uint8_t* out, const uint8_t* va, const uint8_t* vb, size_t bytes,
               const RowPattern<PixelBytes>& pattern);

}  // namespace pebblize
