#pragma once

#include <cstdint>
#include <cstring>

namespace pebblize {

// Floats by their bit patterns and back, without a floating-point instruction that
// could quiet a signalling NaN or raise a flag on the way.
inline float floatFromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace pebblize
