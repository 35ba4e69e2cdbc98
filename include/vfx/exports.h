#ifndef VFX_EXPORTS_H
#define VFX_EXPORTS_H

#include <stdint.h>

#include "vfx/calling_convention.h"
#include "vfx/eff_frame.h"
#include "vfx/eff_info.h"

/* The transition module's two exports, by name and by ordinal, and the types of
   pointers to them that a host resolves:
       vxDLLApplyEffect_fn* apply = (vxDLLApplyEffect_fn*)GetProcAddress(module, "vxDLLApplyEffect"); */
#ifdef __cplusplus
extern "C" {
#endif

/* [any thread] Renders one frame (fieldMode 0) or one field (1: odd frame lines,
   2: even frame lines) into frame->outBits' region. A zero hostArg does nothing.
   1 on every path. */
typedef int VFX_CALL vxDLLApplyEffect_fn(uintptr_t hostArg, const EffFrame* frame, int32_t fieldMode);
vxDLLApplyEffect_fn vxDLLApplyEffect; /* @1 */

/* [any thread] Fills the effect's name, group label, description and attribute
   words into the host's record; a null record is left alone. 1 on every path. */
typedef int VFX_CALL vxDLLGetEffInfo_fn(EffInfo* info);
vxDLLGetEffInfo_fn vxDLLGetEffInfo; /* @2 */

#ifdef __cplusplus
}
#endif

#endif
