#pragma once

#include "image.h"
#include "ofx/ofx_core.h"
#include "render/tile_choice.h"

// One render's work as every device does it: the output's pixels in the window, the
// two sources, and the tile's choice over the window, worked out once on the CPU.
namespace pebblize::ofx {

struct WindowRender {
    const ClipImage& output;
    const ClipImage& from;  // shown at progress 0
    const ClipImage& to;    // shown at progress 1
    RectI area;             // inside the output's bounds, never empty
    TileChoice choice;      // its first column and line those of the area's top-left pixel
    int width() const { return area.x2 - area.x1; }
    int height() const { return area.y2 - area.y1; }
};

// A source's pixels over the window: columns x1 to x2 - 1 and rows y1 to y2 - 1,
// counted right and down from the window's top-left pixel; empty where it has none.
RectI sourcePixelsOver(const WindowRender& render, const ClipImage& source);

}  // namespace pebblize::ofx
