#include "row_pattern.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pebblize {
namespace {

// Selects n bytes, byte i from Vb where mask[i] is set: whole vectors, then bytes.
inline void selectSpan(uint8_t* out, const uint8_t* va, const uint8_t* vb, size_t n, const uint8_t* mask) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i takeVb = _mm_load_si128(reinterpret_cast<const __m128i*>(mask + i));
        const __m128i fromVa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(va + i));
        const __m128i fromVb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(vb + i));
        // Va with the bits in which Vb differs flipped, only where Vb is taken.
        const __m128i chosen = _mm_xor_si128(fromVa, _mm_and_si128(_mm_xor_si128(fromVa, fromVb), takeVb));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), chosen);
    }
#endif
    for (; i < n; ++i) out[i] = mask[i] ? vb[i] : va[i];
}

}  // namespace

template <size_t PixelBytes>
RowPattern<PixelBytes> makeRowPattern(const bool (&revealed)[3]) {
    RowPattern<PixelBytes> pattern{};
    const int shown = revealed[0] + revealed[1] + revealed[2];
    pattern.source = shown == 0 ? RowSource::AllVa : shown == 3 ? RowSource::AllVb : RowSource::Mixed;
    for (size_t byte = 0; byte < pattern.kSpan; ++byte) {
        pattern.takeVb[byte] = revealed[(byte / PixelBytes) % 3] ? 0xFF : 0x00;
    }
    return pattern;
}

template <size_t PixelBytes>
void selectRow(uint8_t* out, const uint8_t* va, const uint8_t* vb, size_t bytes,
               const RowPattern<PixelBytes>& pattern) {
    if (pattern.source != RowSource::Mixed) {
        const uint8_t* source = pattern.source == RowSource::AllVb ? vb : va;
        if (out != source) std::memcpy(out, source, bytes);
        return;
    }
    // Every span starts at the same place in the pattern; the last one is shorter.
    size_t byte = 0;
    for (; byte + pattern.kSpan <= bytes; byte += pattern.kSpan) {
        selectSpan(out + byte, va + byte, vb + byte, pattern.kSpan, pattern.takeVb);
    }
    selectSpan(out + byte, va + byte, vb + byte, bytes - byte, pattern.takeVb);
}

// The module's 24-bit pixels and the 32-bit pixels of RGBA hosts.
template RowPattern<3> makeRowPattern<3>(const bool (&)[3]);
template RowPattern<4> makeRowPattern<4>(const bool (&)[3]);
template void selectRow<3>(uint8_t*, const uint8_t*, const uint8_t*, size_t, const RowPattern<3>&);
template void selectRow<4>(uint8_t*, const uint8_t*, const uint8_t*, size_t, const RowPattern<4>&);

}  // namespace pebblize
