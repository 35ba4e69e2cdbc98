#pragma once

#include <cstdint>

namespace pebblize::frei0r {

// The parameters' indices: "progress" and "cell size".
inline constexpr int kProgressParam = 0;
inline constexpr int kCellSizeParam = 1;

// frei0r's parameters run from 0 to 1: the cell size's value v gives cells of
// 1 + round(63 v) pixels a side, 1 at 0 and 64 at 1; values outside 0 to 1, and NaN,
// count as the nearer end (NaN as 0).
int32_t cellSizeOf(double value);

// What one constructed instance knows: the frame size the host gave and the last
// parameter values it set. Instances share nothing, so hosts may run them on any
// threads.
struct MixerInstance {
    int32_t width;
    int32_t height;
    double progress;
    double cellSize;  // frei0r's 0 to 1
};

}  // namespace pebblize::frei0r
