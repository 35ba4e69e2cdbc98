#include "transition.h"

#include "geometry.h"
#include "region_render.h"

namespace pebblize {

namespace {

// Where the region lies in the three buffers; false where there is nothing to render.
// Checked before any pointer arithmetic: an empty region may name any offset.
bool regionOf(const TransitionFrame& frame, RegionBuffers& region) {
    if (!frame.outBits || !frame.fromBits || !frame.toBits) return false;
    if (frame.width <= 0 || frame.height <= 0) return false;
    const int32_t stride = rowStride(frame.biWidth);
    const int32_t offset = regionOffset(frame.top, frame.left, stride);
    region = {frame.outBits + offset, frame.fromBits + offset, frame.toBits + offset, stride, frame.width, frame.height,
              0, 0, frame.cellSize};
    return true;
}

}  // namespace

Stores storesForFrameWidth(int32_t biWidth) {
    if (biWidth <= 0) return Stores::Cached;
    return storesFor(int64_t{rowStride(biWidth)} * (int64_t{biWidth} * 9 / 16));
}

void renderTransition(const TransitionFrame& frame, int32_t fieldMode) {
    renderTransition(frame, fieldMode, storesForFrameWidth(frame.biWidth));
}

void renderTransition(const TransitionFrame& frame, int32_t fieldMode, Stores stores) {
    RegionBuffers region;
    if (regionOf(frame, region)) renderRegion<WholePixels<3>>(region, frame.progress, fieldMode, stores);
}

}  // namespace pebblize
