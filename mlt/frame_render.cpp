#include "frame_render.h"

#include <initializer_list>

#include "render/chroma420.h"
#include "render/region_render.h"

namespace pebblize::mlt {
namespace {

// MLT hands over both images just made, so they are still in the last-level cache;
// streaming the output past it pays only once A, B and the output no longer fit:
// from 16 MiB of output (4K in 4:2:2 and larger). At 1080p, cached stores measured
// 1.1x to 1.15x faster in melt, at 4K streamed ones slightly faster.
constexpr int64_t kFreshImagesStreamedFromBytes = int64_t{16} << 20;

struct Slice {
    int index, count;
    SliceRows split;
    // How many of a plane's rows this slice takes, from start on.
    int take(int rows, int& start) const { return split(count, index, rows, &start); }
};

// The time at which the frame lines of this parity show: the frame's, or their
// field's, the field of even lines being the top one.
float progressOfLines(const FrameTiming& timing, bool evenLines) {
    return !timing.interlaced || evenLines == timing.topFieldFirst ? timing.first : timing.later;
}

// A plane of whole pixels or 4:2:2 pairs, rendered where A's own buffer is the output.
template <typename Layout>
void renderPlane(uint8_t* a, const uint8_t* b, int32_t stride, int32_t width, int32_t height, int32_t cellSize,
                 const FrameTiming& timing, const Slice& slice) {
    const int64_t outputBytes = static_cast<int64_t>(Layout::rowBytes(static_cast<size_t>(width))) * height;
    const Stores stores = storesFor(outputBytes, kFreshImagesStreamedFromBytes);
    if (!timing.interlaced) {
        int start = 0;
        const int rows = slice.take(height, start);
        const int64_t at = int64_t{start} * stride;
        renderRegion<Layout>({a + at, a + at, b + at, stride, width, rows, start, 0, cellSize}, timing.first, FullFrame,
                             stores);
        return;
    }
    // Each field as a region of its own, rows two lines apart, the pattern following
    // the frame line each row holds.
    for (int32_t parity = 0; parity < 2; ++parity) {
        const bool even = parity == 0;
        int start = 0;
        const int rows = slice.take(even ? (height + 1) / 2 : height / 2, start);
        const int64_t at = (2 * int64_t{start} + parity) * stride;
        renderRegion<Layout>({a + at, a + at, b + at, 2 * stride, width, rows, start, 0, cellSize},
                             progressOfLines(timing, even), even ? EvenLines : OddLines, stores);
    }
}

// A chroma plane of a picture of pixelColumns x pixelLines pixels.
void renderChromaPlane(uint8_t* a, const uint8_t* b, int32_t pixelColumns, int32_t pixelLines, int32_t cellSize,
                       const FrameTiming& timing, const Slice& slice) {
    const int32_t samples = pixelColumns / 2 + pixelColumns % 2;
    int start = 0;
    const int count = slice.take(pixelLines / 2 + pixelLines % 2, start);
    const int64_t at = int64_t{start} * samples;
    renderChroma420({a + at, a + at, b + at, samples, pixelColumns, pixelLines, start, count, cellSize},
                    progressOfLines(timing, true), progressOfLines(timing, false));
}

}  // namespace

int64_t yuv420pBytes(int32_t width, int32_t height, ChromaPlanes planes) {
    const int64_t roundUp = planes == ChromaPlanes::RoundedUp ? 1 : 0;
    return int64_t{width} * height + 2 * ((width + roundUp) / 2) * ((height + roundUp) / 2);
}

void renderFrameSlice(const FrameImages& frame, const FrameTiming& timing, int index, int count, SliceRows sliceRows) {
    const int32_t w = frame.width, h = frame.height, cell = frame.cellSize;
    if (w <= 0 || h <= 0) return;
    const Slice slice{index, count, sliceRows};
    switch (frame.format) {
    case ImageFormat::Rgba: renderPlane<WholePixels<4>>(frame.a, frame.b, 4 * w, w, h, cell, timing, slice); break;
    case ImageFormat::Rgb: renderPlane<WholePixels<3>>(frame.a, frame.b, 3 * w, w, h, cell, timing, slice); break;
    case ImageFormat::Yuv422: renderPlane<PackedYuv422>(frame.a, frame.b, 2 * w, w, h, cell, timing, slice); break;
    case ImageFormat::Yuv420p: {
        renderPlane<WholePixels<1>>(frame.a, frame.b, w, w, h, cell, timing, slice);
        // Whole blocks only: the chroma of a picture one pixel smaller where the size is odd.
        const bool roundedUp = frame.chromaPlanes == ChromaPlanes::RoundedUp;
        const int32_t columns = roundedUp ? w : w & ~1, lines = roundedUp ? h : h & ~1;
        const int64_t luma = int64_t{w} * h, chroma = (yuv420pBytes(w, h, frame.chromaPlanes) - luma) / 2;
        for (const int64_t plane : {luma, luma + chroma}) {
            renderChromaPlane(frame.a + plane, frame.b + plane, columns, lines, cell, timing, slice);
        }
        break;
    }
    }
    if (frame.alphaA && frame.alphaB) renderPlane<WholePixels<1>>(frame.alphaA, frame.alphaB, w, w, h, cell, timing, slice);
}

}  // namespace pebblize::mlt
