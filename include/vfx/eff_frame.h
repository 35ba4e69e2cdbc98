#ifndef VFX_EFF_FRAME_H
#define VFX_EFF_FRAME_H

#include <stddef.h>
#include <stdint.h>

#include "vfx/calling_convention.h"

/* The Win32 bitmap header; of it only biWidth (signed 32-bit at offset 4) is read. */
struct tagBITMAPINFOHEADER;

/* The host's per-call render request. Owned by the host, read during one call of
   vxDLLApplyEffect and never written. Bytes marked host's are never read.
   At least 72 bytes; the host may keep more after them. */
typedef struct EffFrame {
    uint32_t hostReserved0;                        /* host's */
    uint8_t* outBits;                              /* first byte of the output buffer */
    const struct tagBITMAPINFOHEADER* frameHeader; /* width shared by all three buffers */
    const uint8_t* fromBits;                       /* first byte of Va, shown at progress 0 */
    uint32_t hostReserved1;                        /* host's */
    const uint8_t* toBits;                         /* first byte of Vb, shown at progress 1 */
    uint8_t hostReserved2[28];                     /* host's */
    float progress;                                /* position in the transition, 0 to 1 */
    int32_t left;                                  /* region's first column, in pixels from the row start */
    int32_t top;                                   /* region's first row, in rows from the buffer start */
    int32_t width;                                 /* region width in pixels, 0 or more */
    int32_t height;                                /* region height in rows; 0 or less renders nothing */
} EffFrame;

/* The host interface is 32-bit; the layout is its binary contract. */
#if defined(__i386__) || defined(_M_IX86)
VFX_STATIC_ASSERT(offsetof(EffFrame, outBits) == 0x04, "EffFrame.outBits");
VFX_STATIC_ASSERT(offsetof(EffFrame, frameHeader) == 0x08, "EffFrame.frameHeader");
VFX_STATIC_ASSERT(offsetof(EffFrame, fromBits) == 0x0C, "EffFrame.fromBits");
VFX_STATIC_ASSERT(offsetof(EffFrame, toBits) == 0x14, "EffFrame.toBits");
VFX_STATIC_ASSERT(offsetof(EffFrame, hostReserved2) == 0x18, "EffFrame host bytes");
VFX_STATIC_ASSERT(offsetof(EffFrame, progress) == 0x34, "EffFrame.progress");
VFX_STATIC_ASSERT(offsetof(EffFrame, left) == 0x38, "EffFrame.left");
VFX_STATIC_ASSERT(offsetof(EffFrame, top) == 0x3C, "EffFrame.top");
VFX_STATIC_ASSERT(offsetof(EffFrame, width) == 0x40, "EffFrame.width");
VFX_STATIC_ASSERT(offsetof(EffFrame, height) == 0x44, "EffFrame.height");
VFX_STATIC_ASSERT(sizeof(EffFrame) == 72, "EffFrame size");
#endif

#endif
