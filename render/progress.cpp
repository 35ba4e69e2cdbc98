#include "progress.h"

#include <cstring>

namespace pebblize {
namespace {

constexpr uint32_t kSignBit = 0x80000000u;
constexpr uint32_t kExponentMask = 0x7F800000u;
constexpr uint32_t kFractionMask = 0x007FFFFFu;
constexpr uint32_t kOneBits = 0x3F800000u;

uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool isNaN(uint32_t bits) { return (bits & kExponentMask) == kExponentMask && (bits & kFractionMask) != 0; }

}  // namespace

bool showsVaWhole(float progress) {
    const uint32_t bits = bitsOf(progress);
    return (bits & ~kSignBit) == 0 || isNaN(bits);
}

bool showsVbWhole(float progress) { return bitsOf(progress) == kOneBits; }

int32_t revealLevel(float progress) {
    const uint32_t bits = bitsOf(progress);
    const uint32_t biasedExponent = (bits & kExponentMask) >> 23;
    if (biasedExponent == 0xFF) return 0;  // infinity or NaN: no finite product

    // |progress| = significand * 2^scale, exactly; subnormals have no hidden bit.
    const uint32_t fraction = bits & kFractionMask;
    const uint64_t significand = biasedExponent == 0 ? fraction : (fraction | 0x00800000u);
    const int scale = biasedExponent == 0 ? -149 : static_cast<int>(biasedExponent) - 150;
    const uint64_t product = significand * 10;  // below 2^28, so exact

    uint64_t magnitude;
    if (scale >= 0) {
        if (scale >= 63 || (product >> (63 - scale)) != 0) return 0;  // 2^63 or more
        magnitude = product << scale;
    } else {
        magnitude = -scale >= 64 ? 0 : product >> -scale;  // truncation toward zero
    }
    const uint32_t low = static_cast<uint32_t>(magnitude);
    return static_cast<int32_t>((bits & kSignBit) ? 0u - low : low);
}

}  // namespace pebblize
