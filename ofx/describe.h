#pragma once

#include "ofx/ofx_core.h"

// What the plug-in tells the host about itself: once for the plug-in, once more for
// the transition context, the only one it works in.
namespace pebblize::ofx {

Status describe(ImageEffectHandle descriptor);
Status describeInContext(ImageEffectHandle descriptor, PropertySetHandle inArgs);

}  // namespace pebblize::ofx
