#include "progress.h"

#include <cstring>

#include "float_bits.h"

namespace pebblize {
namespace {

constexpr uint32_t kSignBit = 0x80000000u;
constexpr uint32_t kExponentMask = 0x7F800000u;
constexpr uint32_t kFractionMask = 0x007FFFFFu;
constexpr uint32_t kOneBits = 0x3F800000u;

bool isNaN(uint32_t bits) { return (bits & kExponentMask) == kExponentMask && (bits & kFractionMask) != 0; }

}  // namespace

float nearestFloat(double progress) {
    uint64_t bits;
    std::memcpy(&bits, &progress, sizeof bits);
    const uint32_t sign = static_cast<uint32_t>(bits >> 32) & kSignBit;
    const int biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (biasedExponent == 0x7FF) {
        const uint32_t payload = fraction ? 0x00400000u | static_cast<uint32_t>(fraction >> 29) : 0;
        return floatFromBits(sign | kExponentMask | payload);
    }
    // Doubles below 2^-1022 (subnormal or zero) are far below half the smallest float.
    if (biasedExponent == 0) return floatFromBits(sign);

    // The float's biased exponent; 0 or less means a subnormal result, whose
    // significand keeps fewer bits.
    const int floatExponent = biasedExponent - 1023 + 127;
    if (floatExponent >= 0xFF) return floatFromBits(sign | kExponentMask);
    const int droppedBits = floatExponent >= 1 ? 29 : 30 - floatExponent;
    if (droppedBits > 54) return floatFromBits(sign);  // below half the smallest subnormal

    const uint64_t significand = fraction | (uint64_t{1} << 52);
    uint64_t kept = significand >> droppedBits;
    const uint64_t rest = significand & ((uint64_t{1} << droppedBits) - 1);
    const uint64_t half = uint64_t{1} << (droppedBits - 1);
    if (rest > half || (rest == half && (kept & 1))) ++kept;
    // The hidden bit lands in the exponent field, so a carry out of the significand
    // steps the exponent, up to infinity, by itself.
    const uint32_t exponentBase = floatExponent >= 1 ? static_cast<uint32_t>(floatExponent - 1) << 23 : 0;
    return floatFromBits(sign | (exponentBase + static_cast<uint32_t>(kept)));
}

float saturatedProgress(double progress) {
    uint64_t bits;
    std::memcpy(&bits, &progress, sizeof bits);
    constexpr uint64_t kDoubleSign = uint64_t{1} << 63;
    constexpr uint64_t kDoubleInfinity = uint64_t{0x7FF} << 52;
    constexpr uint64_t kDoubleOne = uint64_t{0x3FF} << 52;
    // Positive doubles order as their bit patterns; NaNs lie above infinity.
    if ((bits & kDoubleSign) != 0 || (bits & ~kDoubleSign) > kDoubleInfinity) return 0.0f;
    if (bits >= kDoubleOne) return 1.0f;
    return nearestFloat(progress);
}

bool showsVaWhole(float progress) {
    const uint32_t bits = bitsOf(progress);
    return (bits & ~kSignBit) == 0 || isNaN(bits);
}

bool showsVbWhole(float progress) { return bitsOf(progress) == kOneBits; }

float firstProgressOfLevel(int32_t level) {
    // Positive floats order as their bit patterns: from a float near level / 10 (a
    // division in whatever rounding mode the thread is in), step to the first that
    // reaches the level.
    uint32_t bits = bitsOf(nearestFloat(level / 10.0));
    while (revealLevel(floatFromBits(bits)) < level) ++bits;
    while (revealLevel(floatFromBits(bits - 1)) >= level) --bits;
    return floatFromBits(bits);
}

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
