#include "image.h"

#include <cstdio>
#include <cstring>

#include "ofx/ofx_names.h"
#include "suites.h"

namespace pebblize::ofx {
namespace {

int pixelBytesOf(const char* depth) {
    if (!depth) return 0;
    if (std::strcmp(depth, kBitDepthByte) == 0) return 4;
    if (std::strcmp(depth, kBitDepthShort) == 0) return 8;
    if (std::strcmp(depth, kBitDepthFloat) == 0) return 16;
    return 0;
}

Status failure(ImageEffectHandle effect, const char* clipName, const char* fault) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %s", clipName, fault);
    reportError(effect, text);
    return kFailed;
}

}  // namespace

ClipImage::~ClipImage() {
    if (handle_) suites().effect->clipReleaseImage(handle_);
}

Status ClipImage::fetch(ImageEffectHandle effect, const char* clipName, Time time) {
    const Suites& s = suites();
    PropertySetHandle clipProperties = nullptr;
    if (s.effect->clipGetHandle(effect, clipName, &clip, &clipProperties) != kOK || !clip) {
        return failure(effect, clipName, "is not a clip of this effect");
    }
    int connected = 0;
    if (clipProperties && s.property->propGetInt(clipProperties, prop::kConnected, 0, &connected) == kOK && !connected) {
        return failure(effect, clipName, "is not connected");
    }
    if (s.effect->clipGetImage(clip, time, nullptr, &handle_) != kOK || !handle_) {
        handle_ = nullptr;
        return failure(effect, clipName, "has no image at this time");
    }
    char* components = nullptr;
    char* depth = nullptr;
    void* pixels = nullptr;
    int rect[4] = {};
    if (s.property->propGetString(handle_, prop::kComponents, 0, &components) != kOK || !components ||
        std::strcmp(components, kComponentRGBA) != 0) {
        return failure(effect, clipName, "image is not RGBA");
    }
    if (s.property->propGetString(handle_, prop::kPixelDepth, 0, &depth) != kOK || !(pixelBytes = pixelBytesOf(depth))) {
        return failure(effect, clipName, "image is not of 8-bit, 16-bit or float channels");
    }
    if (s.property->propGetPointer(handle_, prop::kData, 0, &pixels) != kOK ||
        s.property->propGetIntN(handle_, prop::kBounds, 4, rect) != kOK ||
        s.property->propGetInt(handle_, prop::kRowBytes, 0, &rowBytes) != kOK) {
        return failure(effect, clipName, "image lacks its pixels, bounds or row bytes");
    }
    bounds = {rect[0], rect[1], rect[2], rect[3]};
    data = static_cast<uint8_t*>(pixels);
    const int64_t width = int64_t{bounds.x2} - bounds.x1;
    const int64_t magnitude = rowBytes < 0 ? -int64_t{rowBytes} : rowBytes;
    if (bounds.x2 > bounds.x1 && bounds.y2 > bounds.y1 && (!data || magnitude < width * pixelBytes)) {
        return failure(effect, clipName, "image's pixels do not fit its bounds and row bytes");
    }
    if (s.property->propGetDouble(handle_, prop::kPixelAspectRatio, 0, &pixelAspectRatio) != kOK ||
        !(pixelAspectRatio > 0)) {
        pixelAspectRatio = 1.0;
    }
    return kOK;
}

}  // namespace pebblize::ofx
