/*
 * Takes one clip's image from the host and turns its properties into plain fields: bounds, pixel
 * size, row step, and a pointer or texture name. The fetch finds the clip, acquires the image or
 * texture, reads its format and bounds, and then has the pixel memory itself checked. The first
 * fault that matters is reported to the host and ends the fetch. The host's handle is kept until
 * the object is destroyed, so the fields describe memory that is borrowed for the object's
 * lifetime.
 */
#include "image.h"

#include <cstdio>
#include <cstring>

#include "ofx/ofx_names.h"
#include "suites.h"

namespace pebblize::ofx {
namespace {

// Four channels of 1, 2 or 4 bytes each. Zero stands for a null or unlisted depth, and fetch
// refuses the image on it.
int pixelBytesOf(const char* depth) {
    if (!depth) return 0;
    if (std::strcmp(depth, kBitDepthByte) == 0) return 4;
    if (std::strcmp(depth, kBitDepthShort) == 0) return 8;
    if (std::strcmp(depth, kBitDepthFloat) == 0) return 16;
    return 0;
}

// Returns the status it is given, so a caller can report and leave in one statement. A message
// longer than 159 characters is cut.
Status failure(ImageEffectHandle effect, const char* clipName, const char* fault, Status status = kFailed) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %s", clipName, fault);
    reportError(effect, text);
    return status;
}

}  // namespace

// The release has to match the call that acquired the handle, hence the stored memory kind. After
// a fetch that got no handle there is nothing to give back.
ClipImage::~ClipImage() {
    if (!handle_) return;
    if (memory_ == ImageMemory::OpenGL) {
        suites().openGL->clipFreeTexture(handle_);
    } else {
        suites().effect->clipReleaseImage(handle_);
    }
}

Status ClipImage::fetch(ImageEffectHandle effect, const char* clipName, Time time, ImageMemory memory) {
    const Suites& s = suites();
    PropertySetHandle clipProperties = nullptr;
    if (s.effect->clipGetHandle(effect, clipName, &clip, &clipProperties) != kOK || !clip) {
        return failure(effect, clipName, "is not a clip of this effect");
    }
    int connected = 0;
    // Only a value that was read and is 0 refuses the clip. If the host does not answer, the image
    // call below decides.
    if (clipProperties && s.property->propGetInt(clipProperties, prop::kConnected, 0, &connected) == kOK && !connected) {
        return failure(effect, clipName, "is not connected");
    }
    // Stored before the handle is acquired, so that the destructor picks the right release even
    // when a later check fails.
    memory_ = memory;
    if (memory == ImageMemory::OpenGL) {
        // The host decides the texture's format; loading the output's binds it as the target.
        const Status loaded = s.openGL->clipLoadTexture(clip, time, nullptr, nullptr, &handle_);
        if (loaded != kOK || !handle_) {
            handle_ = nullptr;
            return loaded == kErrMemory ? failure(effect, clipName, "has no texture: the device is out of memory",
                                                  kGPUOutOfMemory)
                                        : failure(effect, clipName, "has no texture at this time");
        }
    } else if (s.effect->clipGetImage(clip, time, nullptr, &handle_) != kOK || !handle_) {
        // Clears whatever the failed call may have left, so the destructor does not release it.
        handle_ = nullptr;
        return failure(effect, clipName, "has no image at this time");
    }
    char* components = nullptr;
    char* depth = nullptr;
    int rect[4] = {};
    if (s.property->propGetString(handle_, prop::kComponents, 0, &components) != kOK || !components ||
        std::strcmp(components, kComponentRGBA) != 0) {
        return failure(effect, clipName, "image is not RGBA");
    }
    // The assignment inside the condition is intended: it keeps the pixel size for checkPixels and
    // at().
    if (s.property->propGetString(handle_, prop::kPixelDepth, 0, &depth) != kOK || !(pixelBytes = pixelBytesOf(depth))) {
        return failure(effect, clipName, "image is not of 8-bit, 16-bit or float channels");
    }
    if (s.property->propGetIntN(handle_, prop::kBounds, 4, rect) != kOK) {
        return failure(effect, clipName, "image lacks its bounds");
    }
    bounds = {rect[0], rect[1], rect[2], rect[3]};
    // Must follow the depth and bounds, since the row check computes with both.
    if (const Status status = checkPixels(effect, clipName, memory); status != kOK) return status;
    // The negated comparison also catches NaN; an unusable ratio falls back to square pixels.
    if (s.property->propGetDouble(handle_, prop::kPixelAspectRatio, 0, &pixelAspectRatio) != kOK ||
        !(pixelAspectRatio > 0)) {
        pixelAspectRatio = 1.0;
    }
    return kOK;
}

// The pixels of the image's memory: a texture, an OpenCL image, or rows that fit
// the bounds (in memory, or an OpenCL buffer, whose size the OpenCL render checks).
Status ClipImage::checkPixels(ImageEffectHandle effect, const char* clipName, ImageMemory memory) {
    const PropertySuiteV1& p = *suites().property;
    if (memory == ImageMemory::OpenGL) {
        int name = 0;
        if (p.propGetInt(handle_, prop::kOpenGLTextureIndex, 0, &name) != kOK ||
            p.propGetInt(handle_, prop::kOpenGLTextureTarget, 0, &textureTarget) != kOK || name <= 0) {
            return failure(effect, clipName, "texture lacks its name or target");
        }
        texture = static_cast<unsigned int>(name);
        return kOK;
    }
    // With no OpenCL image present, control falls through to the data pointer, which then holds
    // the buffer.
    if (memory == ImageMemory::OpenCL && p.propGetPointer(handle_, prop::kOpenCLImage, 0, &openCLImage) == kOK &&
        openCLImage) {
        return kOK;
    }
    void* pixels = nullptr;
    if (p.propGetPointer(handle_, prop::kData, 0, &pixels) != kOK ||
        p.propGetInt(handle_, prop::kRowBytes, 0, &rowBytes) != kOK) {
        return failure(effect, clipName, "image lacks its pixels or row bytes");
    }
    data = static_cast<uint8_t*>(pixels);
    // Widened to 64 bits before subtracting, so extreme bounds or row bytes cannot overflow an
    // int.
    const int64_t width = int64_t{bounds.x2} - bounds.x1;
    const int64_t magnitude = rowBytes < 0 ? -int64_t{rowBytes} : rowBytes;
    // Empty bounds pass even without data. Otherwise a row must fit its step in either direction:
    // 1920 pixels of 4 bytes need 7680, so row bytes of 7680 or -7680 pass and 7679 fails.
    if (bounds.x2 > bounds.x1 && bounds.y2 > bounds.y1 && (!data || magnitude < width * pixelBytes)) {
        return failure(effect, clipName, "image's pixels do not fit its bounds and row bytes");
    }
    return kOK;
}

}  // namespace pebblize::ofx
