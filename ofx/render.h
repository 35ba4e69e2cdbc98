#pragma once

#include "ofx/ofx_core.h"

// The transition at one time: rendered into the output's window, or named as one of
// its sources where it shows that source whole.
namespace pebblize::ofx {

Status render(ImageEffectHandle effect, PropertySetHandle inArgs);
Status isIdentity(ImageEffectHandle effect, PropertySetHandle inArgs, PropertySetHandle outArgs);

}  // namespace pebblize::ofx
