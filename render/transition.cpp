#include "transition.h"

#include "geometry.h"
#include "region_render.h"

namespace pebblize {

void renderTransition(const TransitionFrame& frame, int32_t fieldMode) {
    // Before any pointer arithmetic: an empty region may name any offset.
    if (!frame.outBits || !frame.fromBits || !frame.toBits) return;
    if (frame.width <= 0 || frame.height <= 0) return;

    const int32_t stride = rowStride(frame.biWidth);
    const int32_t offset = regionOffset(frame.top, frame.left, stride);
    renderRegion<3>({frame.outBits + offset, frame.fromBits + offset, frame.toBits + offset, stride, frame.width,
                     frame.height},
                    frame.progress, fieldMode);
}

}  // namespace pebblize
