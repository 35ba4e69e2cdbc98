#include "row_pattern.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pebblize {

RowPattern makeRowPattern(const bool (&revealed)[3]) {
    RowPattern pattern{};
    const int shown = revealed[0] + revealed[1] + revealed[2];
    pattern.source = shown == 0 ? RowPattern::AllVa : shown == 3 ? RowPattern::AllVb : RowPattern::Mixed;
    for (size_t byte = 0; byte < RowPattern::kSpan; ++byte) {
        pattern.takeVb[byte] = revealed[(byte / 3) % 3] ? 0xFF : 0x00;
    }
    return pattern;
}

void selectRow(uint8_t* out, const uint8_t* va, const uint8_t* vb, size_t bytes,
               const RowPattern& pattern) {
    if (pattern.source != RowPattern::Mixed) {
        const uint8_t* source = pattern.source == RowPattern::AllVb ? vb : va;
        if (out != source) std::memcpy(out, source, bytes);
        return;
    }
    size_t byte = 0;
    size_t phase = 0;  // byte's position in the pattern span
#if defined(__SSE2__)
    for (; byte + 16 <= bytes; byte += 16) {
        const __m128i takeVb = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern.takeVb + phase));
        const __m128i fromVa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(va + byte));
        const __m128i fromVb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(vb + byte));
        const __m128i chosen = _mm_or_si128(_mm_and_si128(takeVb, fromVb), _mm_andnot_si128(takeVb, fromVa));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + byte), chosen);
        phase = phase + 16 == RowPattern::kSpan ? 0 : phase + 16;
    }
#endif
    for (; byte < bytes; ++byte) {
        out[byte] = pattern.takeVb[phase] ? vb[byte] : va[byte];
        if (++phase == RowPattern::kSpan) phase = 0;
    }
}

}  // namespace pebblize
