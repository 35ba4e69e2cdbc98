#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "byte_sink.h"
#include "zlib_stream.h"

namespace pebblize {

// A PNG of grey samples, 8 or 16 bits each, each with an alpha sample of the same depth
// after it where asked for, written row by row as it is made: the signature and header
// at once, the rows (each after filter byte 0) through a zlib stream into IDAT chunks of
// up to 64 KiB, then the end.
class GreyPng {
public:
    // repeats: distances in bytes of the filtered rows at which the data may repeat
    // itself (see ZlibStream).
    GreyPng(ByteSink& sink, int32_t width, int32_t height, int32_t bitsPerSample, bool alpha,
            const std::vector<uint32_t>& repeats);
    GreyPng(const GreyPng&) = delete;
    GreyPng& operator=(const GreyPng&) = delete;

    // One row of pixels, the top row first; 16-bit samples big-endian, as PNG keeps them.
    void writeRow(const uint8_t* samples);
    // After the last row.
    void finish();

    // The bytes of a row as the zlib stream sees it: its filter byte and its samples.
    static size_t filteredRowBytes(int32_t width, int32_t bitsPerSample, bool alpha);

private:
    // Collects the compressed stream into chunks.
    class Chunks : public ByteSink {
    public:
        explicit Chunks(ByteSink& sink) : sink_(sink) {}
        void write(const uint8_t* bytes, size_t count) override;
        void flush();

    private:
        ByteSink& sink_;
        std::vector<uint8_t> data_;
    };

    size_t rowBytes_;
    Chunks chunks_;
    ZlibStream zlib_;
    ByteSink& sink_;
};

// A PNG chunk: its length, type, data and the CRC-32 of type and data.
void writePngChunk(ByteSink& sink, const char (&type)[5], const uint8_t* data, size_t count);

}  // namespace pebblize
