#pragma once

#include <cstddef>
#include <cstdint>

// The limit for a two-picture transition from memory, which every benchmark times
// beside its cases: the same rows read from both pictures and written through a byte
// mask that repeats every three pixels, whole 64-byte lines of the output streamed
// past the cache and the bytes around them stored one by one, with no row copied, no
// software prefetch and nothing else.
namespace pebblize::bench {

// rows rows of rowBytes bytes, stride bytes apart in all three buffers; pixelBytes
// says the mask's period (three pixels).
void streamedSelect(uint8_t* out, const uint8_t* va, const uint8_t* vb, int32_t stride, size_t rowBytes, int32_t rows,
                    size_t pixelBytes);

}  // namespace pebblize::bench
