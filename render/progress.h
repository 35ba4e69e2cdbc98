#pragma once

#include <cstdint>

// How a request's progress is read. Everything here works on the float's bits with
// integer arithmetic: the result cannot depend on the calling thread's rounding or
// precision settings, raises no floating-point exception (not even for a signalling
// NaN) and leaves both control words as they were.
namespace pebblize {

// The float nearest to a host's double progress, ties to even, as a conversion in
// the default rounding mode gives it whatever mode the thread is in: out-of-range
// values give infinities, NaNs stay NaNs (quiet, with the payload's high bits).
float nearestFloat(double progress);

// A host's progress taken to [0, 1], for hosts whose progress has no wider meaning:
// 1 at or above 1, +infinity included; 0 at or below 0, -infinity and every NaN
// included; between them, the nearest float.
float saturatedProgress(double progress);

// True where progress compares equal to 0.0 or unordered with it: +0, -0 and every NaN.
bool showsVaWhole(float progress);

// True only for exactly +1.0 (bit pattern 0x3F800000).
bool showsVbWhole(float progress);

// progress * 10, formed exactly and truncated toward zero to a signed 64-bit value,
// of which the low 32 bits are the level. Infinite products, NaNs and products of
// magnitude 2^63 or more give 0. 0.7f gives 6 and 0.9f gives 8: their exact
// products lie just below 7 and 9.
int32_t revealLevel(float progress);

// The smallest positive float progress whose revealLevel reaches level (1 to 9): the
// nearest float to level / 10 where its product with ten reaches the level, else the
// float above it (0.7f and 0.9f lie just below 0.7 and 0.9). Hosts that compare a
// progress of their own with a threshold, as a luma wipe does, are handed this.
float firstProgressOfLevel(int32_t level);

}  // namespace pebblize
