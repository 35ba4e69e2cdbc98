// Differential fuzzer: the renderer against the one-pixel-at-a-time reference, on
// geometries, progress values, field modes and buffer aliasing decoded from the
// input. Each buffer is allocated to exactly the bytes its region rows cover, so
// AddressSanitizer sees any access beyond them; the whole output buffer must equal
// the reference's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// A buffer holding exactly the bytes [first, end) relative to its nominal start.
struct ExactBuffer {
    ExactBuffer(int64_t first, int64_t end) : bytes(static_cast<size_t>(end - first)), first(first) {}
    uint8_t* start() { return bytes.data() - first; }  // where the host's pointer would be
    std::vector<uint8_t> bytes;
    int64_t first;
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
        pebblize::renderTransition({&out, &va, &vb, biWidth, progress, left, top, width, height}, fieldMode);
        if (out != 0x11 || va != 0x22 || vb != 0x33) std::abort();
        return 0;
    }
    const int64_t lastRow = offset + (rows - 1) * stride;
    const int64_t first = offset < lastRow ? offset : lastRow;
    const int64_t end = (offset > lastRow ? offset : lastRow) + rowBytes;

    ExactBuffer va(first, end), vb(first, end), out(first, end), expected(first, end);
    for (size_t i = 0; i < va.bytes.size(); ++i) {
        va.bytes[i] = static_cast<uint8_t>(i * 7 + 1);
        vb.bytes[i] = static_cast<uint8_t>(~(i * 5));
        out.bytes[i] = static_cast<uint8_t>(i * 3 + 0x80);
    }
    if (aliasing == 1) out.bytes = va.bytes;
    if (aliasing == 2) out.bytes = vb.bytes;
    expected.bytes = out.bytes;

    referenceTransition({expected.start(), va.start(), vb.start(), biWidth, progress, left, top, width, height}, fieldMode);
    uint8_t* const outStart = aliasing == 1 ? va.start() : aliasing == 2 ? vb.start() : out.start();
    pebblize::renderTransition({outStart, va.start(), vb.start(), biWidth, progress, left, top, width, height}, fieldMode);
    const std::vector<uint8_t>& rendered = aliasing == 1 ? va.bytes : aliasing == 2 ? vb.bytes : out.bytes;
    if (rendered != expected.bytes) std::abort();
    return 0;
}
