#pragma once

#include <cstdint>

#include "ofx/ofx_core.h"

// An image of one of the effect's clips at a time, as the host hands it over: its
// pixels, bounds and row step, released again on every path.
namespace pebblize::ofx {

// Where a render's images are, as its arguments say: in memory, in OpenCL buffers or
// images on the host's command queue, or in OpenGL textures of its current context.
enum class ImageMemory { Host, OpenCL, OpenGL };

class ClipImage {
public:
    ClipImage() = default;
    ~ClipImage();
    ClipImage(const ClipImage&) = delete;
    ClipImage& operator=(const ClipImage&) = delete;

    // The clip's image at time, checked to be connected RGBA of a depth the plug-in
    // renders, with bounds and the pixels of its memory; a message names the clip and
    // the fault where it is not, and the status says whose fault it is.
    Status fetch(ImageEffectHandle effect, const char* clipName, Time time, ImageMemory memory);

    ImageClipHandle clip = nullptr;
    uint8_t* data = nullptr;  // pixel (bounds.x1, bounds.y1); for OpenCL buffers, the cl_mem
    void* openCLImage = nullptr;  // the cl_mem image, where the host hands OpenCL images
    unsigned int texture = 0;     // the OpenGL texture's name and target
    int textureTarget = 0;
    RectI bounds{};
    int rowBytes = 0;         // from a row to the one above it, of either sign
    int pixelBytes = 0;       // 4, 8 or 16: RGBA of bytes, shorts or floats
    double pixelAspectRatio = 1.0;

    // The address of pixel (x, y), which must lie inside the bounds.
    uint8_t* at(int x, int y) const {
        return data + (int64_t{y} - bounds.y1) * rowBytes + (int64_t{x} - bounds.x1) * pixelBytes;
    }

private:
    Status checkPixels(ImageEffectHandle effect, const char* clipName, ImageMemory memory);

    PropertySetHandle handle_ = nullptr;
    ImageMemory memory_ = ImageMemory::Host;
};

}  // namespace pebblize::ofx
