#pragma once

#include "ofx/ofx_core.h"

// What the plug-in tells the host about itself: once for the plug-in, once more for
// the transition context, the only one it works in.
namespace pebblize::ofx {

// The plug-in's own parameter beside the context's Transition: pixels a side of each
// cell of the tile, in the full-resolution frame.
inline constexpr char kParamPebbleSize[] = "PebbleSize";

Status describe(ImageEffectHandle descriptor);
Status describeInContext(ImageEffectHandle descriptor, PropertySetHandle inArgs);

}  // namespace pebblize::ofx
