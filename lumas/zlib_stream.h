#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "byte_sink.h"

namespace pebblize {

// A zlib stream (RFC 1950) of the bytes written to it, compressed by deflate (RFC
// 1951) in one block of its fixed codes. The only repeats it looks for are at the
// distances the caller names: for a picture made of one small repeating tile, a row's
// period and the row above find nearly all of it, without a compression library.
class ZlibStream {
public:
    // repeats: distances in bytes, 1 to 32768 (those beyond are left out).
    ZlibStream(ByteSink& out, std::vector<uint32_t> repeats);
    ZlibStream(const ZlibStream&) = delete;
    ZlibStream& operator=(const ZlibStream&) = delete;

    void write(const uint8_t* bytes, size_t count);
    // After the last byte: the end of the block, then the checksum.
    void finish();

private:
    void encodeUpTo(size_t end);
    void putBits(uint32_t bits, int count);
    void putSymbol(int symbol);
    void putMatch(int length, uint32_t distance);
    void flushBytes();

    ByteSink& out_;
    std::vector<uint32_t> repeats_;
    // The last 32 KiB encoded, for matches to reach back into, then what is not yet.
    std::vector<uint8_t> window_;
    size_t encoded_ = 0;  // where in window_ the bytes not yet encoded begin
    uint32_t adlerLow_ = 1, adlerHigh_ = 0;
    uint64_t bits_ = 0;
    int bitCount_ = 0;
    std::vector<uint8_t> pending_;  // encoded bytes not yet handed to out_
};

}  // namespace pebblize
