#include "row_kernel.h"

#include <cstring>
#include <numeric>

#include "byte_vectors.h"

namespace pebblize {
namespace {

#if PEBBLIZE_BYTE_VECTORS

using vectors::Bytes;
using vectors::load;
using vectors::store;
constexpr size_t kVector = vectors::kBytes;
constexpr size_t kLine = 64;

template <bool Aligned>
Bytes loadMask(const uint8_t* at) {
    return Aligned ? vectors::loadAligned(at) : load(at);
}

// After how many bytes a row's masks repeat: known when compiled for cells of one
// pixel, where whole spans then read the masks at fixed, aligned offsets; known only
// at run time for larger cells.
template <size_t N>
struct FixedPeriod {
    static constexpr bool kSpans = true;
    static constexpr size_t value = N;
};
struct RuntimePeriod {
    static constexpr bool kSpans = false;
    size_t value;
};

// A row's bytes, a vector (or a byte) at a time, for the vector at a byte offset
// whose masks start at phase: copied from one source...
struct Copied {
    static constexpr bool kOverlapSafe = true;
    const uint8_t* from;
    template <bool MaskAligned>
    Bytes at(size_t offset, size_t /*phase*/) const { return load(from + offset); }
    uint8_t byteAt(size_t offset, size_t /*phase*/) const { return from[offset]; }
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
    Bytes at(size_t offset, size_t phase) const {
        const Bytes fromVa = load(va + offset);
        const Bytes fromVb = load(vb + offset);
        const Bytes chosen = vectors::select(loadMask<MaskAligned>(takeVb + phase), fromVa, fromVb);
        if constexpr (!Means) return chosen;
        return vectors::select(loadMask<MaskAligned>(takeMean + phase), chosen, vectors::roundedMean(fromVa, fromVb));
    }
    uint8_t byteAt(size_t offset, size_t phase) const {
        if (Means && takeMean[phase]) return static_cast<uint8_t>((va[offset] + vb[offset] + 1) / 2);
        return takeVb[phase] ? vb[offset] : va[offset];
    }
};

// Bytes [begin, end) of the row, at least one vector's worth, with ordinary
// unaligned stores; the last vector may overlap the one before it where the source
// allows, else the last bytes go one by one. With a fixed period, from the row's
// start the mask repeats every Span bytes (whole 3-pixel periods and whole vectors),
// so whole spans read it at fixed, aligned offsets. Inlined: a call costs a
// measurable share of a 640-pixel row in cache.
template <size_t Span, typename Source, typename Period>
[[gnu::always_inline]] inline void storeSpan(uint8_t* out, size_t begin, size_t end, Source source, Period period) {
    size_t offset = begin;
    size_t phase = begin % period.value;
    // Span is whole periods of the layout, so the phase is 0 again after whole spans.
    if constexpr (Period::kSpans) {
        if (phase == 0) {
            for (; offset + Span <= end; offset += Span) {
                for (size_t i = 0; i < Span; i += kVector) store(out + offset + i, source.template at<true>(offset + i, i));
            }
        }
    }
    // Periods are at least a line long, so one step of a vector wraps at most once.
    for (; offset + kVector <= end; offset += kVector) {
        store(out + offset, source.template at<false>(offset, phase));
        phase += kVector;
        if (phase >= period.value) phase -= period.value;
    }
    if (offset == end) return;
    if constexpr (Source::kOverlapSafe) {
        const size_t last = end - kVector;
        store(out + last, source.template at<false>(last, last % period.value));
    } else {
        for (; offset < end; ++offset, ++phase) out[offset] = source.byteAt(offset, phase);
    }
}

// Whole 64-byte lines [begin, end) of the row, begin at a line of memory, stored
// past the cache. No software prefetch: the hardware prefetchers follow the read
// streams, and prefetching ahead of them measured slower. Not inlined: inlined, the
// loop measured slower, its registers shared with the rest of writeRow.
template <typename Source, typename Period>
[[gnu::noinline]] void streamLines(uint8_t* out, size_t begin, size_t end, Source source, Period period) {
    size_t phase = begin % period.value;
    for (size_t offset = begin; offset < end; offset += kLine) {
        for (size_t part = 0; part < kLine; part += kVector) {
            vectors::storeStreamed(out + offset + part, source.template at<false>(offset + part, phase + part));
        }
        phase += kLine;
        if (phase >= period.value) phase -= period.value;
    }
}

// Bytes [begin, end) of a row beside its streamed lines, through the cache: as a span
// where they make at least a vector, else one by one, so that they take no line of
// their own.
template <size_t Span, typename Source, typename Period>
[[gnu::always_inline]] inline void storeBesideLines(uint8_t* out, size_t begin, size_t end, Source source,
                                                    Period period) {
    if (end - begin >= kVector) return storeSpan<Span>(out, begin, end, source, period);
    for (size_t offset = begin, phase = begin % period.value; offset < end; ++offset, ++phase) {
        out[offset] = source.byteAt(offset, phase);
    }
}

// A row of at least one vector. Streamed: the lines that lie wholly inside the row,
// and the bytes before and after them through the cache, so that no ordinary store
// touches a streamed line.
template <size_t Span, typename Source, typename Period>
[[gnu::always_inline]] inline void storeRow(uint8_t* out, size_t bytes, Source source, Stores stores, Period period) {
    if (vectors::kStreamedStores && stores == Stores::Streamed) {
        const size_t misalignment = reinterpret_cast<uintptr_t>(out) % kLine;
        const size_t head = misalignment == 0 ? 0 : kLine - misalignment;
        if (bytes >= head + kLine) {
            const size_t linesEnd = head + (bytes - head) / kLine * kLine;
            storeBesideLines<Span>(out, 0, head, source, period);
            streamLines(out, head, linesEnd, source, period);
            storeBesideLines<Span>(out, linesEnd, bytes, source, period);
            return;
        }
    }
    storeSpan<Span>(out, 0, bytes, source, period);
}

#endif

}  // namespace

template <typename Layout>
void writeRow(uint8_t* out, const uint8_t* va, const uint8_t* vb, size_t bytes, const RowPattern<Layout>& pattern,
              [[maybe_unused]] Stores stores) {
#if PEBBLIZE_BYTE_VECTORS
    constexpr size_t kPeriod = RowPattern<Layout>::kPeriod;
    constexpr size_t kSpan = std::lcm(Layout::kPeriodBytes, kVector);
#endif
    if (pattern.source != RowSource::Mixed) {
        const uint8_t* source = pattern.source == RowSource::AllVb ? vb : va;
        if (out == source) return;  // rendering into that source's own buffer
#if PEBBLIZE_BYTE_VECTORS
        // Streamed regions copy in the same loop shape: a C runtime copy's cached
        // rows among streamed ones cost more than they save.
        if (vectors::kStreamedStores && stores == Stores::Streamed && bytes >= kVector) {
            return storeRow<kSpan>(out, bytes, Copied{source}, stores, FixedPeriod<kPeriod>{});
        }
#endif
        std::memcpy(out, source, bytes);
        return;
    }
    if constexpr (Layout::kMeans) {
        // A lone last pixel's Y and U, both from its own source, read before written.
        if (bytes % 4 == 2) {
            bytes -= 2;
            const uint8_t* source = pattern.takeVb[bytes % pattern.period] ? vb : va;
            const uint8_t y = source[bytes], u = source[bytes + 1];
            out[bytes] = y;
            out[bytes + 1] = u;
        }
    }
#if PEBBLIZE_BYTE_VECTORS
    if (bytes >= kVector) {
        const Selected<Layout::kMeans> selected{va, vb, pattern.takeVb, pattern.takeMean};
        if (pattern.cellOfOnePixel) return storeRow<kSpan>(out, bytes, selected, stores, FixedPeriod<kPeriod>{});
        return storeRow<kSpan>(out, bytes, selected, stores, RuntimePeriod{pattern.period});
    }
#endif
    // The masks are spelled out over one period and a line: read at the byte's phase.
    for (size_t i = 0, phase = 0; i < bytes; ++i, phase = phase + 1 == pattern.period ? 0 : phase + 1) {
        const bool mean = Layout::kMeans && pattern.takeMean[Layout::kMeans ? phase : 0];
        out[i] = mean ? static_cast<uint8_t>((va[i] + vb[i] + 1) / 2) : pattern.takeVb[phase] ? vb[i] : va[i];
    }
}

void finishStreamedRows() {
#if PEBBLIZE_BYTE_VECTORS
    vectors::fenceStreamed();
#endif
}

template void writeRow(uint8_t*, const uint8_t*, const uint8_t*, size_t, const RowPattern<WholePixels<1>>&, Stores);
template void writeRow(uint8_t*, const uint8_t*, const uint8_t*, size_t, const RowPattern<WholePixels<3>>&, Stores);
template void writeRow(uint8_t*, const uint8_t*, const uint8_t*, size_t, const RowPattern<WholePixels<4>>&, Stores);
template void writeRow(uint8_t*, const uint8_t*, const uint8_t*, size_t, const RowPattern<WholePixels<8>>&, Stores);
template void writeRow(uint8_t*, const uint8_t*, const uint8_t*, size_t, const RowPattern<WholePixels<16>>&, Stores);
template void writeRow(uint8_t*, const uint8_t*, const uint8_t*, size_t, const RowPattern<PackedYuv422>&, Stores);

}  // namespace pebblize
