#pragma once

#include <cstddef>
#include <cstdint>

// The Win32 bitmap header; of it only biWidth (signed 32-bit at offset 4) is read.
struct tagBITMAPINFOHEADER;

// The host's per-call render request. Owned by the host, read during one call of
// vxDLLApplyEffect and never written. Bytes marked host's are never read.
// At least 72 bytes; the host may keep more after them.
struct EffFrame {
    uint32_t hostReserved0;                        // host's
    uint8_t* outBits;                              // first byte of the output buffer
    const tagBITMAPINFOHEADER* frameHeader;        // width shared by all three buffers
    const uint8_t* fromBits;                       // first byte of Va, shown at progress 0
    uint32_t hostReserved1;                        // host's
    const uint8_t* toBits;                         // first byte of Vb, shown at progress 1
    uint8_t hostReserved2[28];                     // host's
    float progress;                                // position in the transition, 0 to 1
    int32_t left;                                  // region's first column, in pixels from the row start
    int32_t top;                                   // region's first row, in rows from the buffer start
    int32_t width;                                 // region width in pixels, 0 or more
    int32_t height;                                // region height in rows; 0 or less renders nothing
};

// The host interface is 32-bit; the layout is its binary contract.
#if defined(__i386__) || defined(_M_IX86)
static_assert(offsetof(EffFrame, outBits) == 0x04, "EffFrame.outBits");
static_assert(offsetof(EffFrame, frameHeader) == 0x08, "EffFrame.frameHeader");
static_assert(offsetof(EffFrame, fromBits) == 0x0C, "EffFrame.fromBits");
static_assert(offsetof(EffFrame, toBits) == 0x14, "EffFrame.toBits");
static_assert(offsetof(EffFrame, hostReserved2) == 0x18, "EffFrame host bytes");
static_assert(offsetof(EffFrame, progress) == 0x34, "EffFrame.progress");
static_assert(offsetof(EffFrame, left) == 0x38, "EffFrame.left");
static_assert(offsetof(EffFrame, top) == 0x3C, "EffFrame.top");
static_assert(offsetof(EffFrame, width) == 0x40, "EffFrame.width");
static_assert(offsetof(EffFrame, height) == 0x44, "EffFrame.height");
static_assert(sizeof(EffFrame) == 72, "EffFrame size");
#endif
