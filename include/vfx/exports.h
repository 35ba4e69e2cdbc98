#pragma once

#include <cstdint>

#include "vfx/calling_convention.h"
#include "vfx/eff_frame.h"
#include "vfx/eff_info.h"

// The transition module's two exports, by name and by ordinal.
extern "C" {

// [any thread] Renders one frame (fieldMode 0) or one field (1: odd frame lines,
// 2: even frame lines) into frame->outBits' region. A zero hostArg does nothing.
// 1 on every path.
int VFX_CALL vxDLLApplyEffect(uintptr_t hostArg, const EffFrame* frame, int32_t fieldMode);   // @1

// [any thread] Fills the effect's name, group label, description and attribute
// words into the host's record; a null record is left alone. 1 on every path.
int VFX_CALL vxDLLGetEffInfo(EffInfo* info);   // @2

}

using VxDLLApplyEffectFn = int(VFX_CALL*)(uintptr_t hostArg, const EffFrame* frame, int32_t fieldMode);
using VxDLLGetEffInfoFn = int(VFX_CALL*)(EffInfo* info);
