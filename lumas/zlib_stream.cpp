#include "zlib_stream.h"

#include <algorithm>

namespace pebblize {
namespace {

constexpr size_t kWindow = 32768;
constexpr int kLongestMatch = 258, kShortestMatch = 3;

// Lengths 3 to 258 as symbols 257 to 285, and distances 1 to 32768 as codes 0 to 29:
// the first value of each, and the extra bits that follow it.
constexpr int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint32_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Huffman codes go out from their first bit, the stream's other fields from their last.
uint32_t reversed(uint32_t code, int bits) {
    uint32_t out = 0;
    for (int i = 0; i < bits; ++i) out |= ((code >> i) & 1) << (bits - 1 - i);
    return out;
}

}  // namespace

ZlibStream::ZlibStream(ByteSink& out, std::vector<uint32_t> repeats) : out_(out) {
    for (uint32_t distance : repeats) {
        if (distance >= 1 && distance <= kWindow) repeats_.push_back(distance);
    }
    // The header: deflate with a 32 KiB window, no dictionary, the check bits making
    // the pair a multiple of 31. Then the block: the last, of fixed codes.
    pending_ = {0x78, 0x01};
    putBits(1, 1);
    putBits(1, 2);
}

void ZlibStream::write(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        adlerLow_ = (adlerLow_ + bytes[i]) % 65521;
        adlerHigh_ = (adlerHigh_ + adlerLow_) % 65521;
    }
    window_.insert(window_.end(), bytes, bytes + count);
    // A longest match's worth is kept back, for the next bytes to extend it.
    if (window_.size() > encoded_ + kLongestMatch) encodeUpTo(window_.size() - kLongestMatch);
}

void ZlibStream::finish() {
    encodeUpTo(window_.size());
    putSymbol(256);  // the end of the block
    if (bitCount_ > 0) putBits(0, 8 - bitCount_);
    for (int shift = 24; shift >= 0; shift -= 8) pending_.push_back(static_cast<uint8_t>(((adlerHigh_ << 16) | adlerLow_) >> shift));
    flushBytes();
}

void ZlibStream::encodeUpTo(size_t end) {
    size_t at = encoded_;
    while (at < end) {
        int best = 0;
        uint32_t bestDistance = 0;
        for (uint32_t distance : repeats_) {
            if (distance > at) continue;
            const size_t most = std::min<size_t>(kLongestMatch, window_.size() - at);
            int length = 0;
            while (static_cast<size_t>(length) < most && window_[at + length] == window_[at + length - distance]) ++length;
            if (length > best) {
                best = length;
                bestDistance = distance;
            }
        }
        if (best >= kShortestMatch) {
            putMatch(best, bestDistance);
            at += best;
        } else {
            putSymbol(window_[at]);
            ++at;
        }
    }
    encoded_ = at;
    if (encoded_ > 2 * kWindow) {
        window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(encoded_ - kWindow));
        encoded_ = kWindow;
    }
    if (pending_.size() >= 65536) flushBytes();
}

void ZlibStream::putBits(uint32_t bits, int count) {
    bits_ |= uint64_t{bits} << bitCount_;
    bitCount_ += count;
    while (bitCount_ >= 8) {
        pending_.push_back(static_cast<uint8_t>(bits_));
        bits_ >>= 8;
        bitCount_ -= 8;
    }
}

// The fixed literal and length codes: 0-143 in 8 bits from 00110000, 144-255 in 9 from
// 110010000, 256-279 in 7 from 0000000, 280-287 in 8 from 11000000.
void ZlibStream::putSymbol(int symbol) {
    if (symbol < 144) putBits(reversed(0x30 + symbol, 8), 8);
    else if (symbol < 256) putBits(reversed(0x190 + symbol - 144, 9), 9);
    else if (symbol < 280) putBits(reversed(symbol - 256, 7), 7);
    else putBits(reversed(0xC0 + symbol - 280, 8), 8);
}

void ZlibStream::putMatch(int length, uint32_t distance) {
    int code = 28;
    while (kLengthBase[code] > length) --code;
    putSymbol(257 + code);
    putBits(static_cast<uint32_t>(length - kLengthBase[code]), kLengthExtra[code]);
    int distanceCode = 29;
    while (kDistanceBase[distanceCode] > distance) --distanceCode;
    putBits(reversed(static_cast<uint32_t>(distanceCode), 5), 5);
    putBits(distance - kDistanceBase[distanceCode], kDistanceExtra[distanceCode]);
}

void ZlibStream::flushBytes() {
    if (!pending_.empty()) out_.write(pending_.data(), pending_.size());
    pending_.clear();
}

}  // namespace pebblize
