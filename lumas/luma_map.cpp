#include "luma_map.h"

#include <cstdio>
#include <vector>

#include "files/tool_error.h"
#include "grey_png.h"
#include "render/progress.h"
#include "render/reveal_matrix.h"

namespace pebblize {
namespace {

// The value MLT compares with 65536 times its position that shows B from the first
// frame the transition shows the threshold at: a frame at exactly threshold / 10 has
// the float nearest that, which shows it unless its product with ten falls short (0.7,
// 0.9), and the value is the truncated 65536 times it, or one more where it must not.
uint32_t exactMltValue(int32_t threshold) {
    const float nearest = nearestFloat(threshold / 10.0);
    const bool showsAtNearest = revealLevel(nearest) >= threshold;
    return static_cast<uint32_t>(65536.0f * nearest) + (showsAtNearest ? 0 : 1);
}

// Transition lengths, from 2 frames, over which every frame at position i / N shows
// the threshold exactly where the transition does, where MLT reads the sample as
// value * scale: up to the first length at which one does not, looked for up to
// kLengthsSearched.
constexpr int32_t kLengthsSearched = 1000;
int32_t exactLengths(int32_t threshold, uint32_t value) {
    for (int32_t frames = 2; frames <= kLengthsSearched; ++frames) {
        for (int32_t i = 0; i < frames; ++i) {
            const float position = nearestFloat(static_cast<double>(i) / frames);
            const bool transition = revealLevel(position) >= threshold;
            const bool wipe = static_cast<uint32_t>(65536.0f * position) >= value;
            if (transition != wipe) return frames - 1;
        }
    }
    return kLengthsSearched;
}

// Of the samples either side of the exact value in steps of scale, the one exact for
// more transition lengths (the lower where both are).
uint32_t nearerSample(int32_t threshold, uint32_t scale, uint32_t offset) {
    const uint32_t exact = exactMltValue(threshold);
    const uint32_t below = exact / scale, above = below + 1;
    if (below * scale == exact) return below + offset;
    return exactLengths(threshold, above * scale) > exactLengths(threshold, below * scale) ? above + offset : below + offset;
}

// MLT's luma from a picture: (Y - 16) * 299, Y its 4:2:2 luma, 16 + 219 * grey / 255 for
// a grey; the grey whose Y lies nearest the one asked for (never more than 0.43 from it,
// so that converters that round differently still land on it).
uint16_t greyForLuma(uint32_t y) { return static_cast<uint16_t>((2 * (y - 16) * 255 + 219) / (2 * 219)); }

// Qt's premultiplication of a sample by an alpha, as QImage converts to a premultiplied
// format: (x * a + (x * a >> 8) + 128) >> 8.
uint32_t premultiplied(uint32_t sample, uint32_t alpha) {
    const uint32_t product = sample * alpha;
    return (product + (product >> 8) + 0x80) >> 8;
}

// OpenShot's: the smallest grey that premultiplies to the largest g below 0.5 + 12.75 t
// (exact halves and quarters: 51 t + 2 quarters).
uint16_t openShotGrey(int32_t threshold) {
    const uint32_t quarters = 51u * static_cast<uint32_t>(threshold) + 2u;
    const uint32_t g = (quarters + 3) / 4 - 1;
    uint16_t grey = 0;
    while (premultiplied(grey, kOpenShotMaskAlpha) < g) ++grey;
    return grey;
}

std::array<uint16_t, 9> samplesOf(const LumaMapSpec& mapSpec) {
    std::array<uint16_t, 9> samples{};
    for (int32_t threshold = 1; threshold <= 9; ++threshold) {
        uint32_t sample;
        if (mapSpec.host == LumaHost::OpenShot) {
            sample = openShotGrey(threshold);
        } else if (mapSpec.format == LumaFileFormat::Png) {
            const uint16_t grey = greyForLuma(nearerSample(threshold, 299, 16));
            sample = mapSpec.bitsPerSample == 16 ? grey * 257u : grey;
        } else {
            sample = mapSpec.bitsPerSample == 16 ? exactMltValue(threshold) : nearerSample(threshold, 256, 0);
        }
        samples[threshold - 1] = static_cast<uint16_t>(sample);
    }
    return samples;
}

}  // namespace

std::string lumaMapFault(const LumaMapSpec& mapSpec) {
    const std::string size = std::to_string(mapSpec.width) + "x" + std::to_string(mapSpec.height);
    if (mapSpec.width < 1 || mapSpec.height < 1 || mapSpec.width > kLargestLumaMapSide || mapSpec.height > kLargestLumaMapSide) {
        return "size " + size + ": each side is 1 to " + std::to_string(kLargestLumaMapSide) + " pixels";
    }
    if (mapSpec.pebble < 1 || mapSpec.pebble > kLargestCellSize) {
        return "pebble size " + std::to_string(mapSpec.pebble) + ": it is 1 to " + std::to_string(kLargestCellSize) + " pixels";
    }
    if (mapSpec.bitsPerSample != 8 && mapSpec.bitsPerSample != 16) {
        return "depth " + std::to_string(mapSpec.bitsPerSample) + ": a map has 8 or 16 bits a sample";
    }
    if (mapSpec.host == LumaHost::OpenShot && (mapSpec.format != LumaFileFormat::Png || mapSpec.bitsPerSample != 8)) {
        return "OpenShot's maps are 8-bit PNG files";
    }
    return "";
}

void checkLumaMap(const LumaMapSpec& mapSpec) {
    if (const std::string fault = lumaMapFault(mapSpec); !fault.empty()) throw ToolError(fault);
}

std::array<uint16_t, 9> lumaSamples(const LumaMapSpec& mapSpec) {
    // The searches behind the 8-bit samples are done once for each kind of file.
    static const std::array<std::array<uint16_t, 9>, 5> kinds = {
        samplesOf({1, 1, 1, 8, LumaFileFormat::Pgm}), samplesOf({1, 1, 1, 16, LumaFileFormat::Pgm}),
        samplesOf({1, 1, 1, 8, LumaFileFormat::Png}), samplesOf({1, 1, 1, 16, LumaFileFormat::Png}),
        samplesOf({1, 1, 1, 8, LumaFileFormat::Png, LumaHost::OpenShot})};
    if (mapSpec.host == LumaHost::OpenShot) return kinds[4];
    return kinds[(mapSpec.format == LumaFileFormat::Png ? 2 : 0) + (mapSpec.bitsPerSample == 16 ? 1 : 0)];
}

void writeLumaMap(const LumaMapSpec& mapSpec, ByteSink& sink) {
    const std::array<uint16_t, 9> samples = lumaSamples(mapSpec);
    const bool alpha = mapSpec.host == LumaHost::OpenShot;
    const size_t sampleBytes = static_cast<size_t>(mapSpec.bitsPerSample / 8);
    const size_t pixelBytes = sampleBytes * (alpha ? 2 : 1);
    // The three rows of the tile, big-endian as both formats keep 16-bit samples, each
    // grey followed by its alpha where the map has one.
    std::vector<uint8_t> rows[3];
    for (int32_t tileRow = 0; tileRow < 3; ++tileRow) {
        rows[tileRow].reserve(static_cast<size_t>(mapSpec.width) * pixelBytes);
        for (int32_t x = 0; x < mapSpec.width; ++x) {
            const uint16_t sample = samples[thresholdAt(int64_t{tileRow} * mapSpec.pebble, x, mapSpec.pebble) - 1];
            if (sampleBytes == 2) rows[tileRow].push_back(static_cast<uint8_t>(sample >> 8));
            rows[tileRow].push_back(static_cast<uint8_t>(sample));
            if (alpha) rows[tileRow].push_back(kOpenShotMaskAlpha);
        }
    }
    auto rowOf = [&](int32_t y) { return rows[(y / mapSpec.pebble) % 3].data(); };

    if (mapSpec.format == LumaFileFormat::Pgm) {
        char header[64];
        const int length = std::snprintf(header, sizeof header, "P5\n%d %d\n%d\n", mapSpec.width, mapSpec.height,
                                         mapSpec.bitsPerSample == 16 ? 65535 : 255);
        sink.write(reinterpret_cast<const uint8_t*>(header), static_cast<size_t>(length));
        for (int32_t y = 0; y < mapSpec.height; ++y) sink.write(rowOf(y), rows[0].size());
        return;
    }
    // The repeats: the tile's period along a row, the row above, the tile's period down.
    const uint32_t row = static_cast<uint32_t>(GreyPng::filteredRowBytes(mapSpec.width, mapSpec.bitsPerSample, alpha));
    const uint32_t period = static_cast<uint32_t>(3 * mapSpec.pebble * pixelBytes);
    GreyPng png(sink, mapSpec.width, mapSpec.height, mapSpec.bitsPerSample, alpha,
                {period, row, 3 * static_cast<uint32_t>(mapSpec.pebble) * row});
    for (int32_t y = 0; y < mapSpec.height; ++y) png.writeRow(rowOf(y));
    png.finish();
}

std::string lumaMapFileName(const LumaMapSpec& mapSpec) {
    const std::string size = std::to_string(mapSpec.width) + "x" + std::to_string(mapSpec.height);
    if (mapSpec.host == LumaHost::OpenShot) return std::to_string(mapSpec.pebble) + "px_" + size + "_pebblize.png";
    return "pebblize-" + size + "-pebble-" + std::to_string(mapSpec.pebble) +
           (mapSpec.format == LumaFileFormat::Png ? ".png" : ".pgm");
}

}  // namespace pebblize
