/*
 * Writes a grey PNG, with or without alpha, to a ByteSink as rows arrive. Construction emits the
 * signature and IHDR, so nothing else may precede it in the sink. Each row then passes through
 * zlib_ into chunks_, which gathers the compressed bytes into IDAT chunks. finish() must come
 * last, once every row is in.
 */
#include "grey_png.h"

#include <array>

namespace pebblize {
namespace {

// A threshold, not a maximum: 65000 bytes held plus a write of 1000 leave as one chunk of 66000.
constexpr size_t kChunkBytes = 65536;

std::array<uint32_t, 256> crcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

void putU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

}  // namespace

// The CRC covers the type and data but not the length, which must fit 32 bits.
void writePngChunk(ByteSink& sink, const char (&type)[5], const uint8_t* data, size_t count) {
    static const std::array<uint32_t, 256> table = crcTable();
    uint8_t head[8];
    putU32(head, static_cast<uint32_t>(count));
    uint32_t crc = 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) {
        head[4 + i] = static_cast<uint8_t>(type[i]);
        crc = table[(crc ^ head[4 + i]) & 0xFF] ^ (crc >> 8);
    }
    for (size_t i = 0; i < count; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    uint8_t tail[4];
    putU32(tail, crc ^ 0xFFFFFFFFu);
    sink.write(head, sizeof head);
    if (count) sink.write(data, count);
    sink.write(tail, sizeof tail);
}

// Includes the filter byte: width 100 at 16 bits with alpha gives 1 + 100 * 2 * 2 = 401.
size_t GreyPng::filteredRowBytes(int32_t width, int32_t bitsPerSample, bool alpha) {
    return 1 + static_cast<size_t>(width) * static_cast<size_t>(bitsPerSample / 8) * (alpha ? 2 : 1);
}

GreyPng::GreyPng(ByteSink& sink, int32_t width, int32_t height, int32_t bitsPerSample, bool alpha,
                 const std::vector<uint32_t>& repeats)
    : rowBytes_(filteredRowBytes(width, bitsPerSample, alpha) - 1), chunks_(sink), zlib_(chunks_, repeats), sink_(sink) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    sink.write(signature, sizeof signature);
    uint8_t header[13] = {};
    putU32(header, static_cast<uint32_t>(width));
    putU32(header + 4, static_cast<uint32_t>(height));
    header[8] = static_cast<uint8_t>(bitsPerSample);
    header[9] = alpha ? 4 : 0;  // grey with alpha, or grey; compression, filtering and interlace methods 0
    writePngChunk(sink, "IHDR", header, sizeof header);
}

// Reads rowBytes_ bytes unchanged, so 16-bit samples must already be big-endian, as PNG stores
// them.
void GreyPng::writeRow(const uint8_t* samples) {
    const uint8_t filter = 0;
    zlib_.write(&filter, 1);
    zlib_.write(samples, rowBytes_);
}

// Ending the zlib stream can still add bytes to chunks_, so the flush follows it and IEND comes
// after the last IDAT.
void GreyPng::finish() {
    zlib_.finish();
    chunks_.flush();
    writePngChunk(sink_, "IEND", nullptr, 0);
}

void GreyPng::Chunks::write(const uint8_t* bytes, size_t count) {
    data_.insert(data_.end(), bytes, bytes + count);
    if (data_.size() >= kChunkBytes) flush();
}

void GreyPng::Chunks::flush() {
    if (!data_.empty()) writePngChunk(sink_, "IDAT", data_.data(), data_.size());
    data_.clear();
}

}  // namespace pebblize
