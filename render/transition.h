#pragma once

#include <cstdint>

// The threshold-pattern transition from clip Va to clip Vb, independent of how a
// host lays out its request.
namespace pebblize {

// What a region's rows hold; any other value means each row stands for two frame
// lines (2r and 2r + 1) and shows Vb where either line's threshold is reached.
enum FieldMode : int32_t {
    FullFrame = 0,  // region row r is frame line r
    OddLines = 1,   // region row r is frame line 2r + 1
    EvenLines = 2,  // region row r is frame line 2r
};

// Three buffers of one geometry (3 bytes a pixel, rowStride(biWidth) bytes a row).
struct TransitionFrame {
    uint8_t* outBits;
    const uint8_t* fromBits;  // Va, shown at progress 0
    const uint8_t* toBits;    // Vb, shown at progress 1
    int32_t biWidth;
    float progress;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};

// Fills the output's region, and nothing else, with Va's or Vb's pixel at each place:
// Va whole at progress 0 or NaN, Vb whole at exactly 1, and between them the pixels
// whose threshold revealLevel(progress) reaches from Vb. A null buffer, or a width
// or height of 0 or less, writes nothing. The output may be Va's or Vb's own buffer.
void renderTransition(const TransitionFrame& frame, int32_t fieldMode);

}  // namespace pebblize
