#pragma once

#include <cstddef>
#include <cstdint>

// Sixteen bytes at a time, in whichever vector instructions the target has: SSE2 on
// x86, Advanced SIMD on aarch64. The row kernel is written once against these few
// operations; only what differs per instruction set lives here. A build with
// PEBBLIZE_PORTABLE, or for a processor with neither, has no vectors and the kernel
// goes byte by byte.
#if !defined(PEBBLIZE_PORTABLE) && defined(__SSE2__)
#include <emmintrin.h>
#define PEBBLIZE_BYTE_VECTORS 1
#elif !defined(PEBBLIZE_PORTABLE) && defined(__ARM_NEON)
#include <arm_neon.h>
#define PEBBLIZE_BYTE_VECTORS 1
#else
#define PEBBLIZE_BYTE_VECTORS 0
#endif

#if PEBBLIZE_BYTE_VECTORS
namespace pebblize::vectors {

inline constexpr size_t kBytes = 16;

#if defined(__SSE2__)

using Bytes = __m128i;

inline Bytes load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
inline Bytes loadAligned(const uint8_t* at) { return _mm_load_si128(reinterpret_cast<const __m128i*>(at)); }
inline void store(uint8_t* at, Bytes value) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), value); }

// mask's bytes are 0x00 or 0xFF: a's bytes where 0x00, b's where 0xFF. Written as a
// with the bits in which b differs flipped, so that an aligned mask is read within
// the arithmetic.
inline Bytes select(Bytes mask, Bytes a, Bytes b) { return _mm_xor_si128(a, _mm_and_si128(_mm_xor_si128(a, b), mask)); }

// (a + b + 1) / 2, byte by byte.
inline Bytes roundedMean(Bytes a, Bytes b) { return _mm_avg_epu8(a, b); }

// Stores past the cache, 16 bytes at a 16-byte boundary; fenceStreamed() orders them
// before whatever follows.
inline constexpr bool kStreamedStores = true;
inline void storeStreamed(uint8_t* at, Bytes value) { _mm_stream_si128(reinterpret_cast<__m128i*>(at), value); }
inline void fenceStreamed() { _mm_sfence(); }

#else

using Bytes = uint8x16_t;

inline Bytes load(const uint8_t* at) { return vld1q_u8(at); }
inline Bytes loadAligned(const uint8_t* at) { return vld1q_u8(at); }
inline void store(uint8_t* at, Bytes value) { vst1q_u8(at, value); }
inline Bytes select(Bytes mask, Bytes a, Bytes b) { return vbslq_u8(mask, b, a); }
inline Bytes roundedMean(Bytes a, Bytes b) { return vrhaddq_u8(a, b); }

// No 16-byte store past the cache here: streamed regions store as cached ones do.
inline constexpr bool kStreamedStores = false;
inline void storeStreamed(uint8_t* at, Bytes value) { store(at, value); }
inline void fenceStreamed() {}

#endif

}  // namespace pebblize::vectors
#endif
