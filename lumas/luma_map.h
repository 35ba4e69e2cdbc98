#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "byte_sink.h"

// Luma maps: the tile as a greyscale picture, for the wipes of hosts that load no
// plug-in. Such a wipe shows B where the picture is darker than its position, so each
// of the tile's thresholds becomes one grey, picked from the host's own comparison.
namespace pebblize {

enum class LumaFileFormat { Pgm, Png };

// The wipe the map is for: MLT's luma (Shotcut's and Kdenlive's wipes), or OpenShot's
// Mask, whose maps are 8-bit PNG with an alpha of 128 (see lumaSamples).
enum class LumaHost { Mlt, OpenShot };

struct LumaMapSpec {
    int32_t width = 0, height = 0;  // the frame's, as the host's project has it
    int32_t pebble = 1;             // pixels a side of each cell, 1 to kLargestCellSize
    int32_t bitsPerSample = 16;     // 8 or 16
    LumaFileFormat format = LumaFileFormat::Pgm;
    LumaHost host = LumaHost::Mlt;
};

// Each side at most this many pixels: an 8K frame and twice over.
inline constexpr int32_t kLargestLumaMapSide = 16384;

// What no map can have, named with its value: a side of 0, below 0 or past
// kLargestLumaMapSide, a pebble size outside 1 to kLargestCellSize, a depth not 8 or 16,
// an OpenShot map that is not an 8-bit PNG; "" where the map can be. checkLumaMap
// throws it as a ToolError.
std::string lumaMapFault(const LumaMapSpec& mapSpec);
void checkLumaMap(const LumaMapSpec& mapSpec);

// The file's sample for each threshold, [threshold - 1], for MLT's luma wipe at softness
// 0 (and its composite's): it shows B at position p, a float, where the truncated
// 65536 * p reaches the map's value as read from the file. A 16-bit PGM's sample is
// that value, the one that shows B from the frame at threshold / 10 exactly as the
// transition does, so that every frame of a transition shows the transition's own
// step (checked in MLT for every length from 2 to 400 frames). An 8-bit PGM's is the value /
// 256, and a PNG's grey goes through MLT's 4:2:2 luma, (Y - 16) * 299: of the two
// samples either side of the exact value, each is the one that keeps every frame the
// transition's own for more lengths (up to 36 frames for the PGM, 30 for a PNG).
//
// OpenShot's Mask (libopenshot 0.3) takes each pixel's grey g, premultiplied by its
// alpha A as Qt loads it, adds 255 times its brightness b (truncated), and at its
// greatest contrast, 20, shows the clip it masks where that sum is below 128, hides it
// above, and at exactly 128 leaves A - 128 of it. An alpha of 128 makes that last
// case hidden as well, so that every pixel is whole at every brightness, and leaves
// g from 0 to 128: the map's nine steps come while b falls from 0.5 to 0, threshold t
// once b is below about 0.5 - 0.05 t (exactly so, with the brightness going from 0.5 to
// 0 in a straight line, for transitions up to 17 frames; g's steps of 1/255 leave
// longer ones a frame early or late at some steps). Its sample is the grey that Qt's
// premultiplication by 128 turns into the largest g below 0.5 + 12.75 t.
std::array<uint16_t, 9> lumaSamples(const LumaMapSpec& mapSpec);

// The alpha of every pixel of OpenShot's maps.
inline constexpr uint8_t kOpenShotMaskAlpha = 128;

// The map's file, written to sink row by row. mapSpec passed checkLumaMap.
void writeLumaMap(const LumaMapSpec& mapSpec, ByteSink& sink);

// The name the maps ship under: "pebblize-1920x1080-pebble-8.pgm"; OpenShot's
// "8px_1920x1080_pebblize.png", which its Transitions panel lists as "8px 1920x1080
// pebblize", cut after a dozen characters: the pebble size and the frame size first.
std::string lumaMapFileName(const LumaMapSpec& mapSpec);

}  // namespace pebblize
