#include "window_render.h"

#include <algorithm>

namespace pebblize::ofx {

RectI sourcePixelsOver(const WindowRender& render, const ClipImage& source) {
    const RectI& area = render.area;
    const RectI& bounds = source.bounds;
    // Rows count down from the window's top row, area.y2 - 1.
    RectI pixels{std::max(bounds.x1, area.x1) - area.x1, area.y2 - std::min(bounds.y2, area.y2),
                 std::min(bounds.x2, area.x2) - area.x1, area.y2 - std::max(bounds.y1, area.y1)};
    if (pixels.x2 <= pixels.x1 || pixels.y2 <= pixels.y1) pixels = {0, 0, 0, 0};
    return pixels;
}

}  // namespace pebblize::ofx
