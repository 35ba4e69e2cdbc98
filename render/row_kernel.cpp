#include "row_kernel.h"

#include <cstring>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pebblize {
namespace {

#if defined(__SSE2__)

constexpr size_t kVector = 16;
constexpr size_t kLine = 64;
// Far enough ahead for memory to answer before the loop arrives, near enough that
// the lines are still in cache when it does.
constexpr size_t kPrefetchDistance = 1024;

__m128i load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// A row's bytes, a vector at a time: copied from one source...
struct Copied {
    const uint8_t* from;
    template <bool MaskAligned = false>
    __m128i at(size_t offset, const uint8_t* /*takeVb*/) const { return load(from + offset); }
    void prefetch(size_t offset) const { _mm_prefetch(reinterpret_cast<const char*>(from + offset), _MM_HINT_T0); }
};

// ...or chosen byte by byte from both, where takeVb is the mask at the vector's phase.
struct Selected {
    const uint8_t* va;
    const uint8_t* vb;
    // An aligned mask is read within the arithmetic, one instruction fewer.
    template <bool MaskAligned = false>
    __m128i at(size_t offset, const uint8_t* takeVb) const {
        const __m128i fromVa = load(va + offset);
        const __m128i fromVb = load(vb + offset);
        const __m128i mask = MaskAligned ? _mm_load_si128(reinterpret_cast<const __m128i*>(takeVb)) : load(takeVb);
        // Va with the bits in which Vb differs flipped, only where Vb is taken.
        return _mm_xor_si128(fromVa, _mm_and_si128(_mm_xor_si128(fromVa, fromVb), mask));
    }
    void prefetch(size_t offset) const {
        _mm_prefetch(reinterpret_cast<const char*>(va + offset), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(vb + offset), _MM_HINT_T0);
    }
};

void store(uint8_t* at, __m128i value) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), value); }

// Bytes [begin, end) of the row, at least one vector's worth, with ordinary
// unaligned stores; the last vector may overlap the one before it. From the row's
// start the mask repeats every Span bytes (whole 3-pixel periods and whole vectors),
// so whole spans read it at fixed, aligned offsets. Inlined: a call costs a
// measurable share of a 640-pixel row in cache.
template <size_t Period, size_t Span, typename Source>
[[gnu::always_inline]] inline void storeSpan(uint8_t* out, size_t begin, size_t end, Source source, const uint8_t* takeVb) {
    size_t offset = begin;
    size_t phase = begin % Period;
    // Span is whole 3-pixel periods, so the phase is 0 again after whole spans.
    if (phase == 0) {
        for (; offset + Span <= end; offset += Span) {
            for (size_t i = 0; i < Span; i += kVector) store(out + offset + i, source.template at<true>(offset + i, takeVb + i));
        }
    }
    for (; offset + kVector <= end; offset += kVector) {
        store(out + offset, source.at(offset, takeVb + phase));
        phase += kVector;
        if (phase >= Period) phase -= Period;
    }
    if (offset < end) {
        const size_t last = end - kVector;
        store(out + last, source.at(last, takeVb + last % Period));
    }
}

// Whole 64-byte lines [begin, end) of the row, begin at a line of memory, stored
// past the cache. Not inlined: inlined, the loop measured slower, its registers
// shared with the rest of writeRow.
template <size_t Period, typename Source>
[[gnu::noinline]] void streamLines(uint8_t* out, size_t begin, size_t end, Source source, const uint8_t* takeVb) {
    size_t phase = begin % Period;
    for (size_t offset = begin; offset < end; offset += kLine) {
        source.prefetch(offset + kPrefetchDistance);
        const uint8_t* mask = takeVb + phase;
        for (size_t part = 0; part < kLine; part += kVector) {
            _mm_stream_si128(reinterpret_cast<__m128i*>(out + offset + part), source.at(offset + part, mask + part));
        }
        phase += kLine;
        if (phase >= Period) phase -= Period;
    }
}

// A row of at least one vector. Streamed: the lines that lie wholly inside the row,
// with a head and a tail of at least a vector each (widened by a line where they
// would be shorter), so that no ordinary store touches a streamed line.
template <size_t Period, size_t Span, typename Source>
[[gnu::always_inline]] inline void storeRow(uint8_t* out, size_t bytes, Source source, const uint8_t* takeVb, Stores stores) {
    if (stores == Stores::Streamed) {
        const size_t misalignment = reinterpret_cast<uintptr_t>(out) % kLine;
        size_t head = misalignment == 0 ? 0 : kLine - misalignment;
        if (head != 0 && head < kVector) head += kLine;
        if (bytes >= head + kLine) {
            size_t linesEnd = head + (bytes - head) / kLine * kLine;
            const size_t tail = bytes - linesEnd;
            if (tail != 0 && tail < kVector) linesEnd -= kLine;
            if (linesEnd > head) {
                if (head > 0) storeSpan<Period, Span>(out, 0, head, source, takeVb);
                streamLines<Period>(out, head, linesEnd, source, takeVb);
                if (linesEnd < bytes) storeSpan<Period, Span>(out, linesEnd, bytes, source, takeVb);
                return;
            }
        }
    }
    storeSpan<Period, Span>(out, 0, bytes, source, takeVb);
}

#endif

}  // namespace

template <size_t PixelBytes>
void writeRow(uint8_t* out, const uint8_t* va, const uint8_t* vb, size_t bytes, const RowPattern<PixelBytes>& pattern,
              [[maybe_unused]] Stores stores) {
#if defined(__SSE2__)
    constexpr size_t kPeriod = RowPattern<PixelBytes>::kPeriod;
    constexpr size_t kSpan = std::lcm(3 * PixelBytes, kVector);
#endif
    if (pattern.source != RowSource::Mixed) {
        const uint8_t* source = pattern.source == RowSource::AllVb ? vb : va;
        if (out == source) return;  // rendering into that source's own buffer
#if defined(__SSE2__)
        // Streamed regions copy in the same loop shape: a C runtime copy's cached
        // rows among streamed ones cost more than they save.
        if (stores == Stores::Streamed && bytes >= kVector) {
            return storeRow<kPeriod, kSpan>(out, bytes, Copied{source}, pattern.takeVb, stores);
        }
#endif
        std::memcpy(out, source, bytes);
        return;
    }
#if defined(__SSE2__)
    if (bytes >= kVector) return storeRow<kPeriod, kSpan>(out, bytes, Selected{va, vb}, pattern.takeVb, stores);
#endif
    for (size_t i = 0; i < bytes; ++i) out[i] = pattern.takeVb[i] ? vb[i] : va[i];
}

void finishStreamedRows() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

template void writeRow<3>(uint8_t*, const uint8_t*, const uint8_t*, size_t, const RowPattern<3>&, Stores);
template void writeRow<4>(uint8_t*, const uint8_t*, const uint8_t*, size_t, const RowPattern<4>&, Stores);

}  // namespace pebblize
