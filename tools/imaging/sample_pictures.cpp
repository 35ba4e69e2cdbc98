/*
 * Draws two test pictures by computing every pixel from its position and the picture's size, so
 * equal sizes give identical results. Both go through setPixel, which turns red, green, blue
 * arguments into the blue, green, red order in memory.
 */
#include "sample_pictures.h"

namespace pebblize {
namespace {

void setPixel(Picture& picture, int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue) {
    uint8_t* pixel = picture.pixel(x, y);
    pixel[0] = blue;
    pixel[1] = green;
    pixel[2] = red;
}

}  // namespace

Picture sampleColourBars(int32_t width, int32_t height) {
    static const uint8_t bars[8][3] = {{235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
                                       {235, 16, 235},  {235, 16, 16},  {16, 16, 235},  {16, 16, 16}};
    Picture picture(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (y < height * 3 / 4) {
                // Since x is below width, the index stays within 0 to 7: at width 80, x = 79 gives
                // 632 / 80 = 7.
                const uint8_t* bar = bars[int64_t{x} * 8 / width];
                setPixel(picture, x, y, bar[0], bar[1], bar[2]);
            } else {
                // Runs from 0 at the left edge to 255 at the right; the divisor of 1 avoids
                // dividing by zero in a picture one pixel wide.
                const auto grey = static_cast<uint8_t>(int64_t{x} * 255 / (width > 1 ? width - 1 : 1));
                setPixel(picture, x, y, grey, grey, grey);
            }
        }
    }
    return picture;
}

Picture sampleGradientShapes(int32_t width, int32_t height) {
    Picture picture(width, height);
    // At 640 x 480 the radius is 120, the disc's centre (213, 240), and the square covers x 384 to
    // 623 and y 120 to 359.
    const int64_t radius = (width < height ? width : height) / 4;
    const int64_t discX = width / 3, discY = height / 2;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // x + y stays below width + height, so shade is at most 159 and the background's blue
            // at most 219, with no wrap in 8 bits.
            const auto shade = static_cast<uint8_t>((int64_t{x} + y) * 160 / (int64_t{width} + height));
            const int64_t dx = x - discX, dy = y - discY;
            const bool inDisc = dx * dx + dy * dy <= radius * radius;
            const bool inSquare = x >= width * 3 / 5 && x < width * 3 / 5 + radius * 2 && y >= height / 4 &&
                                  y < height / 4 + radius * 2;
            if (inDisc) {
                setPixel(picture, x, y, 250, 170, 20);
            } else if (inSquare) {
                setPixel(picture, x, y, 40, 200, 90);
            } else {
                setPixel(picture, x, y, 20, static_cast<uint8_t>(20 + shade / 3), static_cast<uint8_t>(60 + shade));
            }
        }
    }
    return picture;
}

}  // namespace pebblize
