/*
 * Builds a PNG file in memory and writes it in one go. writePngWithAlpha lays out the header and
 * the pixel rows, storedZlib wraps the rows in an uncompressed zlib stream, and appendChunk frames
 * each part with its length and CRC. Multi-byte numbers go out high byte first through
 * appendBigEndian, except for the block lengths inside the zlib stream, which are low byte first.
 */
#include "png_file.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "files/tool_error.h"

namespace {

// The table, built on the first call, holds the remainder for each byte value, so the loop takes a
// byte at a time instead of a bit.
uint32_t crc32(const uint8_t* bytes, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// 0x01020304 is appended as 01, 02, 03, 04.
void appendBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A chunk: its length, its type and data, and the CRC of type and data.
void appendChunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data) {
    appendBigEndian(out, static_cast<uint32_t>(data.size()));
    // The CRC leaves out the length, so its start is noted after the length is written.
    const size_t typeAt = out.size();
    // Four bytes only: the array's fifth is the string's terminator.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    appendBigEndian(out, crc32(out.data() + typeAt, out.size() - typeAt));
}

// A zlib stream of stored blocks, at most 65535 bytes each, with its Adler-32.
std::vector<uint8_t> storedZlib(const std::vector<uint8_t>& raw) {
    // Read as one big-endian number, the two header bytes must be a multiple of 31: 0x7801 is
    // 30721, or 31 times 991.
    std::vector<uint8_t> out{0x78, 0x01};
    size_t at = 0;
    // The body runs at least once, so empty input still gets its final block.
    do {
        const size_t length = std::min<size_t>(raw.size() - at, 65535);
        // 1 marks the last block: 70000 bytes make one block of 65535 with 0 and one of 4465 with
        // 1.
        out.push_back(at + length == raw.size() ? 1 : 0);
        out.push_back(static_cast<uint8_t>(length));
        out.push_back(static_cast<uint8_t>(length >> 8));
        // The length is repeated with its bits inverted, as a stored block requires.
        out.push_back(static_cast<uint8_t>(~length));
        out.push_back(static_cast<uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + static_cast<ptrdiff_t>(at), raw.begin() + static_cast<ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        // Reducing at each byte keeps both sums below 65521, so they fit the 16-bit halves joined
        // below.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    appendBigEndian(out, (b << 16) | a);
    return out;
}

}  // namespace

void writePngWithAlpha(const std::filesystem::path& file, const pebblize::Picture& picture, uint8_t alpha) {
    std::vector<uint8_t> header;
    appendBigEndian(header, static_cast<uint32_t>(picture.width));
    appendBigEndian(header, static_cast<uint32_t>(picture.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    // Each row: filter type 0, then red, green, blue and alpha of each pixel.
    std::vector<uint8_t> rows;
    for (int32_t y = 0; y < picture.height; ++y) {
        rows.push_back(0);
        for (int32_t x = 0; x < picture.width; ++x) {
            const uint8_t* bgr = picture.pixel(x, y);
            rows.insert(rows.end(), {bgr[2], bgr[1], bgr[0], alpha});
        }
    }
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", storedZlib(rows));
    appendChunk(png, "IEND", {});
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A failed open leaves the stream in a failed state too, so this one test covers it.
    if (!out) throw pebblize::ToolError("cannot write " + file.string());
}
