/*
 * Repacks the host's frame record as a TransitionFrame and hands it to renderTransition with
 * fieldMode.
 */
#include <windows.h>

#include "render/transition.h"
#include "vfx/exports.h"

// Adapts the host's request record to the render core.
extern "C" int VFX_CALL vxDLLApplyEffect(uintptr_t hostArg, const EffFrame* frame, int32_t fieldMode) {
    // The host gets 1 whether or not anything was rendered; hostArg is only tested against zero.
    if (hostArg == 0 || frame == nullptr || frame->frameHeader == nullptr) return 1;
    const pebblize::TransitionFrame request{
        frame->outBits, frame->fromBits, frame->toBits, frame->frameHeader->biWidth,
        frame->progress, frame->left, frame->top, frame->width, frame->height,
    };
    pebblize::renderTransition(request, fieldMode);
    return 1;
}
