/*
 * Checks picture dimensions before allocation and words byte counts for messages. checkPictureSize
 * must come before pictureBytes, whose 32-bit row arithmetic relies on the width having passed.
 */
#include "picture_size.h"

#include <cstdio>

#include "render/geometry.h"

namespace pebblize {

void checkPictureSize(const std::string& subject, int64_t width, int64_t height) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    // Tested first, so the size arithmetic below sees only positive sides.
    if (width < 1 || height < 1) throw ToolError(subject + ": unusable size " + size + ": both sides must be at least 1");
    // Below kMostPictureBytes / 3 pixels a row, rowStride's 32-bit arithmetic is exact
    // and the product below fits in 64 bits.
    if (width >= kMostPictureBytes / 3 || height > kMostPictureBytes ||
        pictureBytes(static_cast<int32_t>(width), static_cast<int32_t>(height)) > kMostPictureBytes) {
        // Starting with 3.0 makes the whole product floating-point, so enormous sides cannot
        // overflow it. Row padding is left out, so the figure is approximate.
        throw ToolError(subject + ": unusable size " + size + ": " + bytesText(3.0 * width * height) +
                        " of pixels, above the limit of " + bytesText(kMostPictureBytes) +
                        " a picture (the module addresses its buffers with 32-bit offsets)");
    }
}

int64_t pictureBytes(int32_t width, int32_t height) { return int64_t{rowStride(width)} * height; }

// Units step by 1024: 1536 gives "1.5 KiB". Counts below 1024 are printed without decimals.
std::string bytesText(double bytes) {
    char text[32];
    if (bytes < 1024) {
        std::snprintf(text, sizeof text, "%.0f bytes", bytes);
    } else if (bytes < 1024.0 * 1024) {
        std::snprintf(text, sizeof text, "%.1f KiB", bytes / 1024);
    } else if (bytes < 1024.0 * 1024 * 1024) {
        std::snprintf(text, sizeof text, "%.1f MiB", bytes / (1024.0 * 1024));
    } else {
        std::snprintf(text, sizeof text, "%.1f GiB", bytes / (1024.0 * 1024 * 1024));
    }
    return text;
}

}  // namespace pebblize
