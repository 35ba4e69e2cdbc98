#pragma once

#include "picture.h"

namespace pebblize {

// Two built-in pictures of any size that look nothing alike, so that the source of
// every output pixel is plain to the eye.
Picture sampleColourBars(int32_t width, int32_t height);      // Va: vertical colour bars over a grey ramp
Picture sampleGradientShapes(int32_t width, int32_t height);  // Vb: a dark blue gradient with a disc and a square

}  // namespace pebblize
