/*
 * Loads 24-bit BMP files into a Picture and writes a Picture back as one. Reading goes strictly
 * forward: headers, checks, allocation, the gap before the pixels, then the rows. Rows pass
 * between file and Picture unconverted, stride() bytes at a time, which relies on rowStride giving
 * the BMP row size, padded to a multiple of 4. Both directions use the same fixed header offsets,
 * so a change to one needs the other checked.
 */
#include "bmp_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "files/atomic_file.h"
#include "files/c_file.h"
#include "files/file_path.h"
#include "picture_size.h"

namespace pebblize {
namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr size_t kHeaderBytes = kFileHeaderBytes + kInfoHeaderBytes;

// Builds the value byte by byte, lowest first, so neither the machine's byte order nor the
// alignment of data matters: 36 00 00 00 in hex gives 54.
uint32_t readU32(const uint8_t* data) {
    return uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 | uint32_t{data[3]} << 24;
}
uint16_t readU16(const uint8_t* data) { return static_cast<uint16_t>(data[0] | data[1] << 8); }
void putU32(uint8_t* data, uint32_t value) {
    for (int i = 0; i < 4; ++i) data[i] = static_cast<uint8_t>(value >> (8 * i));
}
void putU16(uint8_t* data, uint16_t value) {
    data[0] = static_cast<uint8_t>(value);
    data[1] = static_cast<uint8_t>(value >> 8);
}

// Reads exactly count bytes; false at the end of the file.
bool readExactly(std::FILE* file, void* into, size_t count) { return std::fread(into, 1, count, file) == count; }

}  // namespace

Picture readBmp(const std::string& path) {
    const std::filesystem::path file = pathFromUtf8(path);
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) throw ToolError(path + ": a folder, not a BMP file");
    const CFile input = openCFile(file, "rb");
    if (!input) throw ToolError(path + ": cannot open the file for reading (" + errnoText() + ")");
    // Tells a device error from a file that ended early, since both show up as a short read. It
    // returns the error for the caller to throw.
    auto readFault = [&](const std::string& what) {
        return std::ferror(input.get()) ? ToolError(path + ": cannot read the file (" + errnoText() + ")")
                                        : ToolError(path + ": truncated: " + what);
    };

    // The headers first: nothing else is read, and nothing allocated, before they
    // and the file's length agree.
    uint8_t header[kHeaderBytes] = {};
    const size_t got = std::fread(header, 1, sizeof header, input.get());
    if (std::ferror(input.get())) throw ToolError(path + ": cannot read the file (" + errnoText() + ")");
    // Tested before the length, so that a short file of another kind is reported as not a BMP
    // rather than as truncated.
    if (got < 2 || header[0] != 'B' || header[1] != 'M') throw ToolError(path + ": not a BMP file (no \"BM\" signature)");
    if (got < kHeaderBytes) throw readFault(std::to_string(got) + " bytes, too short for the BMP headers");

    const uint32_t pixelOffset = readU32(header + 10);
    const uint32_t headerBytes = readU32(header + 14);
    if (headerBytes < kInfoHeaderBytes) {
        throw ToolError(path + ": an old-style " + std::to_string(headerBytes) + "-byte BMP header; only Windows 3 and later headers are taken");
    }
    const int32_t width = static_cast<int32_t>(readU32(header + 18));
    const int32_t storedHeight = static_cast<int32_t>(readU32(header + 22));
    const uint16_t bitsPerPixel = readU16(header + 28);
    const uint32_t compression = readU32(header + 30);
    if (bitsPerPixel != 24) {
        throw ToolError(path + ": " + std::to_string(bitsPerPixel) + " bits per pixel; only 24-bit pictures are taken");
    }
    if (compression != 0) {
        throw ToolError(path + ": compressed (method " + std::to_string(compression) + "); only uncompressed pictures are taken");
    }
    const bool topDown = storedHeight < 0;
    // Widened before negating, because -2147483648 has no positive counterpart in 32 bits. The
    // size check then bounds the height, which makes the later casts to int32_t lossless.
    const int64_t height = topDown ? -int64_t{storedHeight} : storedHeight;
    checkPictureSize(path, width, height);
    // Summed in 64 bits so that a huge headerBytes cannot wrap. Passing this also means
    // pixelOffset is at least 14 + 40 = 54, which the subtraction in the skip loop needs.
    if (pixelOffset < kFileHeaderBytes + uint64_t{headerBytes}) {
        throw ToolError(path + ": the pixel data offset " + std::to_string(pixelOffset) + " lies inside the headers");
    }
    const int64_t pixelBytes = pictureBytes(width, static_cast<int32_t>(height));
    const uint64_t needed = uint64_t{pixelOffset} + static_cast<uint64_t>(pixelBytes);
    // A device or a pipe has no length: its reads tell instead.
    const uintmax_t length = std::filesystem::file_size(file, error);
    // Only a shorter file is refused; bytes after the last row are left unread.
    if (!error && length < needed) {
        throw ToolError(path + ": truncated: " + std::to_string(length) + " bytes, the headers call for " + std::to_string(needed));
    }

    Picture picture = allocating(path, "its " + bytesText(static_cast<double>(pixelBytes)) + " of pixels",
                                 [&] { return Picture(width, static_cast<int32_t>(height)); });
    uint8_t skipped[256];
    // Reads past the gap instead of seeking, so pipes work too. With a 124-byte info header and
    // pixels at 138, 138 - 54 = 84 bytes are skipped.
    for (uint64_t left = pixelOffset - kHeaderBytes; left > 0;) {
        const size_t step = left < sizeof skipped ? static_cast<size_t>(left) : sizeof skipped;
        if (!readExactly(input.get(), skipped, step)) throw readFault("the pixels are missing");
        left -= step;
    }
    const size_t stride = static_cast<size_t>(picture.stride());
    for (int32_t storedRow = 0; storedRow < picture.height; ++storedRow) {
        // With 3 rows stored bottom-up, stored rows 0, 1, 2 land at y = 2, 1, 0.
        const int32_t y = topDown ? storedRow : picture.height - 1 - storedRow;
        if (!readExactly(input.get(), picture.pixel(0, y), stride)) {
            throw readFault("only " + std::to_string(storedRow) + " of " + std::to_string(picture.height) + " rows");
        }
    }
    return picture;
}

void writeBmp(const std::string& path, const Picture& picture) {
    AtomicFile file(path);
    writeBmp(file, picture);
}

void writeBmp(AtomicFile& file, const Picture& picture) {
    const size_t stride = static_cast<size_t>(picture.stride());
    // Fits 32 bits while the picture keeps within kMostPictureBytes. A stride of 8 and 2 rows give
    // 16 pixel bytes and a file size of 70.
    const uint32_t pixelBytes = static_cast<uint32_t>(stride * picture.height);
    // The remaining bytes start as zero, and fields not set below stay so, among them the
    // compression method at offset 30, which readBmp requires to be 0.
    uint8_t header[kHeaderBytes] = {'B', 'M'};
    putU32(header + 2, static_cast<uint32_t>(kHeaderBytes + pixelBytes));
    putU32(header + 10, kHeaderBytes);
    putU32(header + 14, kInfoHeaderBytes);
    putU32(header + 18, static_cast<uint32_t>(picture.width));
    putU32(header + 22, static_cast<uint32_t>(picture.height));  // bottom-up
    putU16(header + 26, 1);
    putU16(header + 28, 24);
    putU32(header + 34, pixelBytes);
    putU32(header + 38, 2835);  // 72 dots per inch
    putU32(header + 42, 2835);

    file.write(header, sizeof header);
    // Last row first, to match the positive height in the header.
    for (int32_t y = picture.height - 1; y >= 0; --y) file.write(picture.pixel(0, y), stride);
    file.commit();
}

}  // namespace pebblize
