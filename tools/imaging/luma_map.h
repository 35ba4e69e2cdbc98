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

struct LumaMapSpec {
    int32_t width = 0, height = 0;  // the frame's, as the host's project has it
    int32_t pebble = 1;             // pixels a side of each cell, 1 to kLargestCellSize
    int32_t bitsPerSample = 16;     // 8 or 16
    LumaFileFormat format = LumaFileFormat::Pgm;
};

// Each side at most this many pixels: an 8K frame and twice over.
inline constexpr int32_t kLargestLumaMapSide = 16384;

// What no map can have, named with its value: a side of 0, below 0 or past
// kLargestLumaMapSide, a pebble size outside 1 to kLargestCellSize, a depth not 8 or 16;
// "" where the map can be. checkLumaMap throws it as a ToolError.
std::string lumaMapFault(const LumaMapSpec& spec);
void checkLumaMap(const LumaMapSpec& spec);

// The file's sample for each threshold, [threshold - 1], for MLT's luma wipe at softness
// 0 (and its composite's): it shows B at position p, a float, where the truncated
// 65536 * p reaches the map's value as read from the file. A 16-bit PGM's sample is
// that value, the one that shows B from the frame at threshold / 10 exactly as the
// transition does, so that every frame of a transition shows the transition's own
// step (checked in MLT for every length from 2 to 400 frames). An 8-bit PGM's is the value /
// 256, and a PNG's grey goes through MLT's 4:2:2 luma, (Y - 16) * 299: of the two
// samples either side of the exact value, each is the one that keeps every frame the
// transition's own for more lengths (up to 36 frames for the PGM, 30 for a PNG).
std::array<uint16_t, 9> lumaSamples(const LumaMapSpec& spec);

// The map's file, written to sink row by row. spec passed checkLumaMap.
void writeLumaMap(const LumaMapSpec& spec, ByteSink& sink);

// The name the maps ship under: "pebblize-1920x1080-pebble-8.pgm".
std::string lumaMapFileName(const LumaMapSpec& spec);

}  // namespace pebblize
