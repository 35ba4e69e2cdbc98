#pragma once

#include <cstdint>

#include "ofx/ofx_core.h"

// An image of one of the effect's clips at a time, as the host hands it over: its
// pixels, bounds and row step, released again on every path.
namespace pebblize::ofx {

class ClipImage {
public:
    ClipImage() = default;
    ~ClipImage();
    ClipImage(const ClipImage&) = delete;
    ClipImage& operator=(const ClipImage&) = delete;

    // The clip's image at time, checked to be connected RGBA of a depth the plug-in
    // renders, with pixels and bounds; a message names the clip and the fault where
    // it is not.
    Status fetch(ImageEffectHandle effect, const char* clipName, Time time);

    ImageClipHandle clip = nullptr;
    uint8_t* data = nullptr;  // pixel (bounds.x1, bounds.y1)
    RectI bounds{};
    int rowBytes = 0;         // from a row to the one above it, of either sign
    int pixelBytes = 0;       // 4, 8 or 16: RGBA of bytes, shorts or floats
    double pixelAspectRatio = 1.0;

    // The address of pixel (x, y), which must lie inside the bounds.
    uint8_t* at(int x, int y) const {
        return data + (int64_t{y} - bounds.y1) * rowBytes + (int64_t{x} - bounds.x1) * pixelBytes;
    }

private:
    PropertySetHandle handle_ = nullptr;
};

}  // namespace pebblize::ofx
