#pragma once

#include <cstdint>

// The page's calls for a luma map, exported from the WebAssembly module: the map for
// the user's frame size and pebble size, as vfxhost's luma verb writes it. depth is 8 or
// 16 bits a sample, png 1 for a PNG file, 0 for a PGM and 2 for OpenShot's 8-bit PNG.
extern "C" {

// Why there can be no such map, or "" where there can.
const char* pebblize_luma_map_fault(int32_t width, int32_t height, int32_t pebble, int32_t depth, int32_t png);

// The name the map goes under.
const char* pebblize_luma_map_name(int32_t width, int32_t height, int32_t pebble, int32_t depth, int32_t png);

// The map's file, in memory the page frees; its length in *size. Only for a map that
// can be.
uint8_t* pebblize_luma_map(int32_t width, int32_t height, int32_t pebble, int32_t depth, int32_t png, uint32_t* size);
}
