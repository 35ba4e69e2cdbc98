#pragma once

#include <cstddef>
#include <cstdint>

namespace pebblize {

// Which source each byte of a region row comes from. The choice repeats every
// 3 pixels; it is spelled out over 144 bytes, the shortest run that is both whole
// 3-pixel periods (9 bytes) and whole 16-byte vectors.
struct RowPattern {
    static constexpr size_t kSpan = 144;
    enum Source { AllVa, AllVb, Mixed } source;
    alignas(16) uint8_t takeVb[kSpan];  // 0xFF where the byte comes from Vb, else 0
};

// The pattern of a row whose pixel k shows Vb exactly when revealed[k mod 3].
RowPattern makeRowPattern(const bool (&revealed)[3]);

// Writes each of the row's bytes once, from Va or Vb as the pattern says, reading
// both sources at a byte before writing it, so the output may alias either source.
void selectRow(uint8_t* out, const uint8_t* va, const uint8_t* vb, size_t bytes, const RowPattern& pattern);

}  // namespace pebblize
