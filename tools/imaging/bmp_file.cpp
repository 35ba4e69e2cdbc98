#include "bmp_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "atomic_file.h"

namespace pebblize {
namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr int64_t kMostPixels = int64_t{1} << 28;  // 16384 x 16384

uint32_t readU32(const std::vector<uint8_t>& data, size_t at) {
    return uint32_t{data[at]} | uint32_t{data[at + 1]} << 8 | uint32_t{data[at + 2]} << 16 | uint32_t{data[at + 3]} << 24;
}
uint16_t readU16(const std::vector<uint8_t>& data, size_t at) {
    return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
}
void putU32(std::vector<uint8_t>& data, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
void putU16(std::vector<uint8_t>& data, size_t at, uint16_t value) {
    data[at] = static_cast<uint8_t>(value);
    data[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

Picture readBmp(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw ToolError(path + ": cannot open the file for reading");
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) throw ToolError(path + ": cannot read the file");

    if (data.size() < 2 || data[0] != 'B' || data[1] != 'M') throw ToolError(path + ": not a BMP file (no \"BM\" signature)");
    if (data.size() < kFileHeaderBytes + kInfoHeaderBytes) {
        throw ToolError(path + ": truncated: " + std::to_string(data.size()) + " bytes, too short for the BMP headers");
    }
    const uint32_t pixelOffset = readU32(data, 10);
    const uint32_t headerBytes = readU32(data, 14);
    if (headerBytes < kInfoHeaderBytes) {
        throw ToolError(path + ": an old-style " + std::to_string(headerBytes) + "-byte BMP header; only Windows 3 and later headers are taken");
    }
    const int32_t width = static_cast<int32_t>(readU32(data, 18));
    const int32_t storedHeight = static_cast<int32_t>(readU32(data, 22));
    const uint16_t bitsPerPixel = readU16(data, 28);
    const uint32_t compression = readU32(data, 30);
    if (bitsPerPixel != 24) {
        throw ToolError(path + ": " + std::to_string(bitsPerPixel) + " bits per pixel; only 24-bit pictures are taken");
    }
    if (compression != 0) {
        throw ToolError(path + ": compressed (method " + std::to_string(compression) + "); only uncompressed pictures are taken");
    }
    const bool topDown = storedHeight < 0;
    const int64_t height = topDown ? -int64_t{storedHeight} : storedHeight;
    if (width <= 0 || height <= 0 || int64_t{width} * height > kMostPixels) {
        throw ToolError(path + ": unusable size " + std::to_string(width) + " x " + std::to_string(storedHeight));
    }

    Picture picture(width, static_cast<int32_t>(height));
    const size_t stride = static_cast<size_t>(picture.stride());
    if (pixelOffset < kFileHeaderBytes + uint64_t{headerBytes}) {
        throw ToolError(path + ": the pixel data offset " + std::to_string(pixelOffset) + " lies inside the headers");
    }
    const uint64_t needed = uint64_t{pixelOffset} + stride * static_cast<uint64_t>(height);
    if (needed > data.size()) {
        throw ToolError(path + ": truncated: " + std::to_string(data.size()) + " bytes, the headers call for " +
                        std::to_string(needed));
    }
    for (int32_t y = 0; y < picture.height; ++y) {
        const int32_t storedRow = topDown ? y : picture.height - 1 - y;
        std::memcpy(picture.pixel(0, y), data.data() + pixelOffset + storedRow * stride, stride);
    }
    return picture;
}

void writeBmp(const std::string& path, const Picture& picture) {
    const size_t stride = static_cast<size_t>(picture.stride());
    const size_t pixelBytes = stride * picture.height;
    std::vector<uint8_t> data(kFileHeaderBytes + kInfoHeaderBytes + pixelBytes);
    data[0] = 'B';
    data[1] = 'M';
    putU32(data, 2, static_cast<uint32_t>(data.size()));
    putU32(data, 10, kFileHeaderBytes + kInfoHeaderBytes);
    putU32(data, 14, kInfoHeaderBytes);
    putU32(data, 18, static_cast<uint32_t>(picture.width));
    putU32(data, 22, static_cast<uint32_t>(picture.height));  // bottom-up
    putU16(data, 26, 1);
    putU16(data, 28, 24);
    putU32(data, 34, static_cast<uint32_t>(pixelBytes));
    putU32(data, 38, 2835);  // 72 dots per inch
    putU32(data, 42, 2835);
    for (int32_t y = 0; y < picture.height; ++y) {
        std::memcpy(data.data() + kFileHeaderBytes + kInfoHeaderBytes + (picture.height - 1 - y) * stride,
                    picture.pixel(0, y), stride);
    }
    writeFileAtomically(path, data);
}

}  // namespace pebblize
