#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "effect_request.h"
#include "lumas/luma_map.h"

namespace vfxhost {

struct Size { int32_t width, height; };

// none: whole frames; otherwise each frame is rendered as two fields, this one first.
enum class FieldOrder { None, EvenFirst, OddFirst };

struct RenderOptions {
    std::string plugin;
    std::string from, to;  // BMP files; both empty: the built-in pictures
    std::string outDir;
    std::string sheet;     // contact sheet file, or empty
    int32_t frames = 11;
    std::optional<float> progress;  // a single frame at this progress
    std::optional<Region> region;
    FieldOrder fields = FieldOrder::None;
    Size size{640, 480};   // of the built-in pictures
};

struct BenchOptions {
    std::string plugin;
    Size size{640, 480};
    double seconds = 5;
    int32_t offset = 0;  // bytes past a 64-byte line at which every buffer starts
};

struct LumaOptions {
    std::string file;  // .pgm or .png, which says the format
    pebblize::LumaMapSpec map;
};

// Parse the words after the verb; throw pebblize::ToolError naming the faulty option.
RenderOptions parseRenderOptions(const std::vector<std::string>& words);
BenchOptions parseBenchOptions(const std::vector<std::string>& words);
LumaOptions parseLumaOptions(const std::vector<std::string>& words);

}  // namespace vfxhost
