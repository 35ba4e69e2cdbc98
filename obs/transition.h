#pragma once

#include <obs-module.h>

namespace pebblize::obs {

// The source type "pebblize_transition": a scene transition that draws the pattern
// on the GPU between the two scenes' textures and fades their audio.
const obs_source_info& transitionInfo();

}  // namespace pebblize::obs
