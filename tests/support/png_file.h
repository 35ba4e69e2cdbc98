#pragma once

#include <cstdint>
#include <filesystem>

#include "tools/imaging/picture.h"

// Writes the picture as an 8-bit RGBA PNG file, every pixel with this alpha: a picture
// with transparency that any PNG reader takes, written without a compression library
// (the image data is deflate's stored blocks).
void writePngWithAlpha(const std::filesystem::path& file, const pebblize::Picture& picture, uint8_t alpha);
