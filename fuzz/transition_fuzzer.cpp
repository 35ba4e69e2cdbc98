// Differential fuzzer: the renderer against the one-pixel-at-a-time reference, on
// geometries, progress values, field modes, cell sizes, buffer aliasing, buffer
// alignments and store kinds decoded from the input. Each buffer holds exactly the bytes its region
// rows cover, the rest of its allocation poisoned, so AddressSanitizer sees any
// access beyond them (before the first byte, to within its 8-byte granule); the
// whole output buffer must equal the reference's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sanitizer/asan_interface.h>

#include "render/float_bits.h"
#include "render/transition.h"
#include "tests/support/reference_transition.h"

using pebblize::bitsOf;
using pebblize::floatFromBits;

namespace {

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint32_t word() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | byte();
        return value;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Progress values of every class that decides something, each near its edges.
float decodeProgress(Input& in) {
    const uint8_t kind = in.byte();
    const uint32_t raw = in.word();
    const int32_t ulps = static_cast<int8_t>(raw & 0xFF) % 4;  // a few units in the last place either way
    switch (kind % 9) {
    case 0: return floatFromBits(raw & 0x80000000u);                                  // +0 or -0
    case 1: return floatFromBits((raw & 0x807FFFFFu) | 0x7F800000u | (raw & 0x7FFFFFu ? 0 : 1));  // NaNs
    case 2: return floatFromBits((raw & 0x80000000u) | 0x7F800000u);                  // infinities
    case 3: return floatFromBits(raw & 0x807FFFFFu);                                  // subnormals
    case 4: return floatFromBits(bitsOf(static_cast<float>(raw % 11) / 10.0f) + ulps); // around each tenth
    case 5: return floatFromBits(0x3F800000u + ulps);                                 // around 1
    case 6: return floatFromBits(raw | 0x4C000000u);                                  // huge, from 2^25 up
    case 7: return static_cast<float>(raw % 1000) / 999.0f;                      // anywhere in [0, 1]
    default: return floatFromBits(raw);
    }
}

int32_t decodeFieldMode(Input& in) {
    const uint8_t kind = in.byte();
    const uint32_t raw = in.word();
    return kind % 4 < 3 ? kind % 4 : static_cast<int32_t>(raw);
}

constexpr size_t kLine = 64;

// The bytes [first, end) relative to a nominal start, with the first region row's
// first byte (relative offset rowStart) lying alignment bytes past a 64-byte line.
class ExactBuffer {
public:
    ExactBuffer(int64_t first, int64_t end, int64_t rowStart, size_t alignment)
        : size_(static_cast<size_t>(end - first)), first_(first), storage_(size_ + 2 * kLine) {
        const auto rowAddress = reinterpret_cast<uintptr_t>(storage_.data()) + static_cast<uintptr_t>(rowStart - first);
        data_ = storage_.data() + (alignment + kLine - rowAddress % kLine) % kLine;
        ASAN_POISON_MEMORY_REGION(storage_.data(), static_cast<size_t>(data_ - storage_.data()));
        ASAN_POISON_MEMORY_REGION(data_ + size_, static_cast<size_t>(storage_.data() + storage_.size() - data_ - size_));
    }
    ~ExactBuffer() { ASAN_UNPOISON_MEMORY_REGION(storage_.data(), storage_.size()); }
    ExactBuffer(const ExactBuffer&) = delete;
    ExactBuffer& operator=(const ExactBuffer&) = delete;

    uint8_t* start() { return data_ - first_; }  // where the host's pointer would be
    uint8_t* data() { return data_; }
    size_t size() const { return size_; }

private:
    size_t size_;
    int64_t first_;
    std::vector<uint8_t> storage_;
    uint8_t* data_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    const int32_t biWidth = static_cast<int8_t>(in.byte());  // -128 to 127, odd and negative included
    const int32_t left = in.byte() % 8;
    const int32_t top = in.byte() % 8;
    const int32_t width = static_cast<int32_t>(in.byte() % 72) - 2;
    int32_t height = static_cast<int32_t>(in.byte() % 14) - 2;
    const float progress = decodeProgress(in);
    const int32_t fieldMode = decodeFieldMode(in);
    const uint8_t aliasing = in.byte() % 3;  // separate output, output in Va, output in Vb
    const size_t alignment = in.byte() % kLine;  // of every buffer's first region row
    const pebblize::Stores stores = in.byte() % 2 ? pebblize::Stores::Streamed : pebblize::Stores::Cached;
    // Cells of one pixel (the module's) half the time, else of 2 to 64.
    const uint8_t cellByte = in.byte();
    const int32_t cell = cellByte < 128 ? 1 : 2 + cellByte % 63;

    // Host arithmetic: signed 32-bit, small enough here not to wrap.
    const int32_t stride = (biWidth + 1) * 3 / 4 * 4;
    const int64_t rowBytes = static_cast<int64_t>(width > 0 ? width : 0) * 3;
    // Region rows that share bytes are no picture; keep one row then.
    if (rowBytes > std::abs(stride)) height = height > 1 ? 1 : height;
    const int64_t offset = static_cast<int64_t>(top) * stride + left * 3;
    const int64_t rows = height > 0 ? height : 0;
    if (rowBytes == 0 || rows == 0) {
        // Nothing may be touched: hand over pointers to one-byte buffers.
        uint8_t out = 0x11, va = 0x22, vb = 0x33;
        pebblize::renderTransition({&out, &va, &vb, biWidth, progress, left, top, width, height, cell}, fieldMode, stores);
        if (out != 0x11 || va != 0x22 || vb != 0x33) std::abort();
        return 0;
    }
    const int64_t lastRow = offset + (rows - 1) * stride;
    const int64_t first = offset < lastRow ? offset : lastRow;
    const int64_t end = (offset > lastRow ? offset : lastRow) + rowBytes;

    ExactBuffer va(first, end, offset, alignment), vb(first, end, offset, alignment), out(first, end, offset, alignment),
        expected(first, end, offset, alignment);
    for (size_t i = 0; i < va.size(); ++i) {
        va.data()[i] = static_cast<uint8_t>(i * 7 + 1);
        vb.data()[i] = static_cast<uint8_t>(~(i * 5));
        out.data()[i] = static_cast<uint8_t>(i * 3 + 0x80);
    }
    if (aliasing == 1) std::memcpy(out.data(), va.data(), out.size());
    if (aliasing == 2) std::memcpy(out.data(), vb.data(), out.size());
    std::memcpy(expected.data(), out.data(), out.size());

    referenceTransition({expected.start(), va.start(), vb.start(), biWidth, progress, left, top, width, height, cell},
                        fieldMode);
    ExactBuffer& rendered = aliasing == 1 ? va : aliasing == 2 ? vb : out;
    pebblize::renderTransition({rendered.start(), va.start(), vb.start(), biWidth, progress, left, top, width, height, cell},
                               fieldMode, stores);
    if (std::memcmp(rendered.data(), expected.data(), expected.size()) != 0) std::abort();
    return 0;
}
