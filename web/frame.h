#pragma once

#include <cstdint>

// The page's one call into the core, exported from the WebAssembly module.
extern "C" {

// Writes width x height RGBA pixels (rows top first) into out, each whole from a or
// b: progress is taken to 0 to 1 and to the nearest float, cells are 1 to 64 pixels a
// side, and the tile is anchored at the pictures' top-left pixel.
void pebblize_frame(uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t width, int32_t height, double progress,
                    int32_t cell);
}
