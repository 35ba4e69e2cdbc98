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

template <bool Aligned>
__m128i loadMask(const uint8_t* at) {
    return Aligned ? _mm_load_si128(reinterpret_cast<const __m128i*>(at)) : load(at);
}

// A row's bytes, a vector at a time, for the vector at a byte offset whose masks
// start at phase: copied from one source...
struct Copied {
    static constexpr bool kOverlapSafe = true;
    const uint8_t* from;
    template <bool MaskAligned>
    __m128i at(size_t offset, size_t /*phase*/) const { return load(from + offset); }
    void prefetch(size_t offset) const { _mm_prefetch(reinterpret_cast<const char*>(from + offset), _MM_HINT_T0); }
};

// ...or chosen byte by byte from both, or, with Means, some bytes the rounded mean of
// both. An aligned mask is read within the arithmetic, one instruction fewer. A byte
// chosen from one source reads back as itself once written; a mean does not, so
// with Means no vector may overlap one already stored, where the output is a source.
template <bool Means>
struct Selected {
    static constexpr bool kOverlapSafe = !Means;
    const uint8_t* va;
    const uint8_t* vb;
    const uint8_t* takeVb;
    const uint8_t* takeMean;
    template <bool MaskAligned>
    __m128i at(size_t offset, size_t phase) const {
        const __m128i fromVa = load(va + offset);
        const __m128i fromVb = load(vb + offset);
        // Va with the bits in which Vb differs flipped, only where Vb is taken.
        const __m128i chosen =
            _mm_xor_si128(fromVa, _mm_and_si128(_mm_xor_si128(fromVa, fromVb), loadMask<MaskAligned>(takeVb + phase)));
        if constexpr (!Means) return chosen;
        const __m128i mean = _mm_avg_epu8(fromVa, fromVb);  // (a + b + 1) / 2
        return _mm_xor_si128(chosen, _mm_and_si128(_mm_xor_si128(chosen, mean), loadMask<MaskAligned>(takeMean + phase)));
    }
    uint8_t byteAt(size_t offset, size_t phase) const {
        if (Means && takeMean[phase]) return static_cast<uint8_t>((va[offset] + vb[offset] + 1) / 2);
        return takeVb[phase] ? vb[offset] : va[offset];
    }
    void prefetch(size_t offset) const {
        _mm_prefetch(reinterpret_cast<const char*>(va + offset), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(vb + offset), _MM_HINT_T0);
    }
};

void store(uint8_t* at, __m128i value) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), value); }

// Bytes [begin, end) of the row, at least one vector's worth, with ordinary
// unaligned stores; the last vector may overlap the one before it where the source
// allows, else the last bytes go one by one. From the row's
// start the mask repeats every Span bytes (whole 3-pixel periods and whole vectors),
// so whole spans read it at fixed, aligned offsets. Inlined: a call costs a
// measurable share of a 640-pixel row in cache.
template <size_t Period, size_t Span, typename Source>
[[gnu::always_inline]] inline void storeSpan(uint8_t* out, size_t begin, size_t end, Source source) {
    size_t offset = begin;
    size_t phase = begin % Period;
    // Span is whole periods of the layout, so the phase is 0 again after whole spans.
    if (phase == 0) {
        for (; offset + Span <= end; offset += Span) {
            for (size_t i = 0; i < Span; i += kVector) store(out + offset + i, source.template at<true>(offset + i, i));
        }
    }
    for (; offset + kVector <= end; offset += kVector) {
        store(out + offset, source.template at<false>(offset, phase));
        phase += kVector;
        if (phase >= Period) phase -= Period;
    }
    if (offset == end) return;
    if constexpr (Source::kOverlapSafe) {
        const size_t last = end - kVector;
        store(out + last, source.template at<false>(last, last % Period));
    } else {
        for (; offset < end; ++offset, ++phase) out[offset] = source.byteAt(offset, phase);
    }
}

// Whole 64-byte lines [begin, end) of the row, begin at a line of memory, stored
// past the cache. Not inlined: inlined, the loop measured slower, its registers
// shared with the rest of writeRow.
template <size_t Period, typename Source>
[[gnu::noinline]] void streamLines(uint8_t* out, size_t begin, size_t end, Source source) {
    size_t phase = begin % Period;
    for (size_t offset = begin; offset < end; offset += kLine) {
        source.prefetch(offset + kPrefetchDistance);
        for (size_t part = 0; part < kLine; part += kVector) {
            _mm_stream_si128(reinterpret_cast<__m128i*>(out + offset + part),
                             source.template at<false>(offset + part, phase + part));
        }
        phase += kLine;
        if (phase >= Period) phase -= Period;
    }
}

// A row of at least one vector. Streamed: the lines that lie wholly inside the row,
// with a head and a tail of at least a vector each (widened by a line where they
// would be shorter), so that no ordinary store touches a streamed line.
template <size_t Period, size_t Span, typename Source>
[[gnu::always_inline]] inline void storeRow(uint8_t* out, size_t bytes, Source source, Stores stores) {
    if (stores == Stores::Streamed) {
        const size_t misalignment = reinterpret_cast<uintptr_t>(out) % kLine;
        size_t head = misalignment == 0 ? 0 : kLine - misalignment;
        if (head != 0 && head < kVector) head += kLine;
        if (bytes >= head + kLine) {
            size_t linesEnd = head + (bytes - head) / kLine * kLine;
            const size_t tail = bytes - linesEnd;
            if (tail != 0 && tail < kVector) linesEnd -= kLine;
            if (linesEnd > head) {
                if (head > 0) storeSpan<Period, Span>(out, 0, head, source);
                streamLines<Period>(out, head, linesEnd, source);
                if (linesEnd < bytes) storeSpan<Period, Span>(out, linesEnd, bytes, source);
                return;
            }
        }
    }
    storeSpan<Period, Span>(out, 0, bytes, source);
}

#endif

}  // namespace

template <typename Layout>
void writeRow(uint8_t* out, const uint8_t* va, const uint8_t* vb, size_t bytes, const RowPattern<Layout>& pattern,
              [[maybe_unused]] Stores stores) {
#if defined(__SSE2__)
    constexpr size_t kPeriod = RowPattern<Layout>::kPeriod;
    constexpr size_t kSpan = std::lcm(Layout::kPeriodBytes, kVector);
#endif
    if (pattern.source != RowSource::Mixed) {
        const uint8_t* source = pattern.source == RowSource::AllVb ? vb : va;
        if (out == source) return;  // rendering into that source's own buffer
#if defined(__SSE2__)
        // Streamed regions copy in the same loop shape: a C runtime copy's cached
        // rows among streamed ones cost more than they save.
        if (stores == Stores::Streamed && bytes >= kVector) {
            return storeRow<kPeriod, kSpan>(out, bytes, Copied{source}, stores);
        }
#endif
        std::memcpy(out, source, bytes);
        return;
    }
    if constexpr (Layout::kMeans) {
        // A lone last pixel's Y and U, both from its own source, read before written.
        if (bytes % 4 == 2) {
            bytes -= 2;
            const uint8_t* source = pattern.takeVb[bytes % RowPattern<Layout>::kPeriod] ? vb : va;
            const uint8_t y = source[bytes], u = source[bytes + 1];
            out[bytes] = y;
            out[bytes + 1] = u;
        }
    }
#if defined(__SSE2__)
    if (bytes >= kVector) {
        return storeRow<kPeriod, kSpan>(out, bytes, Selected<Layout::kMeans>{va, vb, pattern.takeVb, pattern.takeMean},
                                        stores);
    }
#endif
    for (size_t i = 0; i < bytes; ++i) {
        const bool mean = Layout::kMeans && pattern.takeMean[Layout::kMeans ? i : 0];
        out[i] = mean ? static_cast<uint8_t>((va[i] + vb[i] + 1) / 2) : pattern.takeVb[i] ? vb[i] : va[i];
    }
}

void finishStreamedRows() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

template void writeRow(uint8_t*, const uint8_t*, const uint8_t*, size_t, const RowPattern<WholePixels<1>>&, Stores);
template void writeRow(uint8_t*, const uint8_t*, const uint8_t*, size_t, const RowPattern<WholePixels<3>>&, Stores);
template void writeRow(uint8_t*, const uint8_t*, const uint8_t*, size_t, const RowPattern<WholePixels<4>>&, Stores);
template void writeRow(uint8_t*, const uint8_t*, const uint8_t*, size_t, const RowPattern<PackedYuv422>&, Stores);

}  // namespace pebblize
