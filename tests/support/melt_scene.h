#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/imaging/picture.h"

// What the tests that run melt need: two colour clips, a small progressive profile,
// and telling which clip each pixel of a rendered frame shows.

inline constexpr uint8_t kMeltVaColour[3] = {0x20, 0x80, 0xC0};  // red, green, blue
inline constexpr uint8_t kMeltVbColour[3] = {0xD0, 0x40, 0x10};

// The colour producer's resource for an opaque clip of this colour.
std::string colourClip(const uint8_t (&rgb)[3]);

// A profile of width x height pixels, square, progressive, 25 frames a second.
void writeMeltProfile(const std::filesystem::path& file, int width, int height);

// 'a' where a pixel has Va's colour, 'b' where it has Vb's, '?' elsewhere; a string
// per row from the top.
std::vector<std::string> sourcesOf(const pebblize::Picture& picture);

// melt renders frames frames of A on one track and B on another, the transition
// service over all of them with these properties, into BMP files in folder, which
// exists; the sources of frame, or one line of what melt said where it failed.
std::vector<std::string> meltTransitionFrame(const std::string& melt, const std::filesystem::path& folder, int width,
                                             int height, const std::string& service,
                                             const std::vector<std::string>& properties, int frames, int frame);
