#pragma once

#include <cstdint>

namespace pebblize::frei0r {

// The index of the one parameter, "progress".
inline constexpr int kProgressParam = 0;

// What one constructed instance knows: the frame size the host gave and the last
// progress it set. Instances share nothing, so hosts may run them on any threads.
struct MixerInstance {
    int32_t width;
    int32_t height;
    double progress;
};

}  // namespace pebblize::frei0r
