#include "row_pattern.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pebblize {
namespace {

// Selects n bytes, byte i from Vb where mask[i] is set; vectors first, then bytes.
template <Stores stores>
inline void selectSpan(uint8_t* out, const uint8_t* va, const uint8_t* vb, size_t n, const uint8_t* mask) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i takeVb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i));
        const __m128i fromVa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(va + i));
        const __m128i fromVb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(vb + i));
        // Va with the bits where Vb differs flipped, only where Vb is taken.
        const __m128i chosen = _mm_xor_si128(fromVa, _mm_and_si128(_mm_xor_si128(fromVa, fromVb), takeVb));
        if constexpr (stores == Stores::Streaming) {
            _mm_stream_si128(reinterpret_cast<__m128i*>(out + i), chosen);  // out + i is 16-byte aligned
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), chosen);
        }
    }
#endif
    for (; i < n; ++i) out[i] = mask[i] ? vb[i] : va[i];
}

template <Stores stores>
void selectMixedRow(uint8_t* out, const uint8_t* va, const uint8_t* vb, size_t bytes, const uint8_t* takeVb) {
    // Streaming stores need a 16-byte aligned destination: the bytes before it go first.
    size_t head = 0;
    if constexpr (stores == Stores::Streaming) {
        head = (16 - reinterpret_cast<uintptr_t>(out) % 16) % 16;
        if (head > bytes) head = bytes;
        selectSpan<Stores::Cached>(out, va, vb, head, takeVb);
    }
    // From here every span of kSpan bytes starts at the same place in the pattern.
    const uint8_t* mask = takeVb + head;
    size_t byte = head;
    for (; byte + RowPattern::kSpan <= bytes; byte += RowPattern::kSpan) {
        selectSpan<stores>(out + byte, va + byte, vb + byte, RowPattern::kSpan, mask);
    }
    selectSpan<stores>(out + byte, va + byte, vb + byte, bytes - byte, mask);
}

}  // namespace

RowPattern makeRowPattern(const bool (&revealed)[3]) {
    RowPattern pattern{};
    const int shown = revealed[0] + revealed[1] + revealed[2];
    pattern.source = shown == 0 ? RowPattern::AllVa : shown == 3 ? RowPattern::AllVb : RowPattern::Mixed;
    for (size_t byte = 0; byte < sizeof pattern.takeVb; ++byte) {
        pattern.takeVb[byte] = revealed[(byte / 3) % 3] ? 0xFF : 0x00;
    }
    return pattern;
}

void selectRow(uint8_t* out, const uint8_t* va, const uint8_t* vb, size_t bytes, const RowPattern& pattern,
               Stores stores) {
    if (pattern.source != RowPattern::Mixed) {
        const uint8_t* source = pattern.source == RowPattern::AllVb ? vb : va;
        if (out != source) std::memcpy(out, source, bytes);
        return;
    }
    if (stores == Stores::Streaming) {
        selectMixedRow<Stores::Streaming>(out, va, vb, bytes, pattern.takeVb);
    } else {
        selectMixedRow<Stores::Cached>(out, va, vb, bytes, pattern.takeVb);
    }
}

void finishStreaming() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

}  // namespace pebblize
