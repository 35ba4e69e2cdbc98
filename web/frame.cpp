// The page's one call into the core: a frame of the transition between two RGBA
// pictures of one size, as every other host renders it.
#include "frame.h"

#include "render/pixel_layout.h"
#include "render/progress.h"
#include "render/region_render.h"
#include "render/reveal_matrix.h"

extern "C" void pebblize_frame(uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t width, int32_t height,
                               double progress, int32_t cell) {
    if (!out || !a || !b || width <= 0 || height <= 0) return;
    const int32_t size = cell < 1 ? 1 : cell > pebblize::kLargestCellSize ? pebblize::kLargestCellSize : cell;
    const pebblize::RegionBuffers frame{out, a, b, 4 * width, width, height, 0, 0, size};
    pebblize::renderRegion<pebblize::WholePixels<4>>(frame, pebblize::saturatedProgress(progress), pebblize::FullFrame);
}
