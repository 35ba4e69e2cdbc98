#ifndef VFX_EFF_INFO_H
#define VFX_EFF_INFO_H

#include <stddef.h>
#include <stdint.h>

#include "vfx/calling_convention.h"

/* The host's description record, filled by vxDLLGetEffInfo. Texts are single-byte,
   NUL-ended and cut to their buffer's length - 1. Fields marked host's are never
   written. At least 268 bytes; the host may make it longer. */
typedef struct EffInfo {
    char groupLabel[25];          /* group the host lists the effect under */
    uint8_t hostReserved0[20];    /* host's */
    char effectName[20];          /* name the host shows for the effect */
    char description[129];        /* one sentence about what the effect does */
    uint8_t hostReserved1[2];     /* host's */
    int32_t attributes[7];        /* fixed attribute words: 1, then six 0 */
    uint8_t hostReserved2[24];    /* host's */
    int32_t attribute248;         /* fixed attribute word: 0 */
    uint8_t hostReserved3[12];    /* host's */
    int32_t attribute264;         /* fixed attribute word: 40 */
} EffInfo;

VFX_STATIC_ASSERT(offsetof(EffInfo, groupLabel) == 0, "EffInfo.groupLabel");
VFX_STATIC_ASSERT(offsetof(EffInfo, effectName) == 45, "EffInfo.effectName");
VFX_STATIC_ASSERT(offsetof(EffInfo, description) == 65, "EffInfo.description");
VFX_STATIC_ASSERT(offsetof(EffInfo, attributes) == 196, "EffInfo.attributes");
VFX_STATIC_ASSERT(offsetof(EffInfo, attribute248) == 248, "EffInfo.attribute248");
VFX_STATIC_ASSERT(offsetof(EffInfo, attribute264) == 264, "EffInfo.attribute264");
VFX_STATIC_ASSERT(sizeof(EffInfo) == 268, "EffInfo size");

#endif
