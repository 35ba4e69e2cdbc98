#pragma once

// What the OpenFX hosts' tests (the strict host's and the host-support library's)
// fill their pictures with, and what they expect a render to show.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "render/progress.h"

namespace expectedrender {

// A picture's byte `byte` of pixel (x, y) for the seed: pictures of different seeds
// differ at every byte.
inline uint8_t pictureByte(int x, int y, int byte, int seed) {
    return uint8_t((x * 31 + y * 17 + byte * 7) * (seed * 2 + 1) + seed * 91);
}

// The line that a field's picture, its lines doubled as a host fetches a field by
// default, shows at line y of a picture whose lines end before y2: the field's line
// of its pair, or the line below where the pair has none.
inline int doubledFieldLine(int y, bool lower, int y2) {
    const int line = lower ? y & ~1 : y | 1;
    return line >= y2 ? y - 1 : line;
}

// The level the Transition parameter's value shows: Va whole (0) at 0 and NaN, Vb
// whole (10) at exactly 1, else the cells the reveal level reaches.
inline int32_t levelAt(double transition) {
    const float progress = pebblize::saturatedProgress(transition);
    return pebblize::showsVbWhole(progress) ? 10 : pebblize::showsVaWhole(progress) ? 0 : pebblize::revealLevel(progress);
}

// A cell's pixels a side in an image rendered at this scale.
inline int cellPixels(int pebbleSize, double scale) { return std::max(1, int(std::lround(pebbleSize * scale))); }

// Every step of the transition and the floats either side of it, and NaN.
inline std::vector<double> stepsAndNeighbours() {
    std::vector<double> progresses{std::numeric_limits<double>::quiet_NaN()};
    for (int step = 0; step <= 10; ++step) {
        const float at = step / 10.0f;
        for (float progress : {std::nextafter(at, -1.0f), at, std::nextafter(at, 2.0f)}) progresses.push_back(progress);
    }
    return progresses;
}

}  // namespace expectedrender
