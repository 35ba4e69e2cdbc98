/*
 * Makes the plug-in's render call: both overloads end in one EffectRequest, built on the stack for
 * that call.
 */
#include "effect_call.h"

#include "effect_request.h"
#include "render/float_bits.h"

namespace vfxhost {

void applyEffect(const PluginLibrary& plugin, const FrameBuffers& buffers, float progress, const Region& region,
                 int32_t fieldMode) {
    // The record points into this object and at the caller's buffers, so all of them must outlive
    // the call below.
    const EffectRequest request(buffers.out, buffers.va, buffers.vb, buffers.width, buffers.height,
                                pebblize::bitsOf(progress), region);
    constexpr uintptr_t kHostArg = 1;
    plugin.applyEffect()(kHostArg, request.frame(), fieldMode);
}

void applyEffect(const PluginLibrary& plugin, pebblize::Picture& out, const pebblize::Picture& va,
                 const pebblize::Picture& vb, float progress, const Region& region, int32_t fieldMode) {
    // Width and height come from out alone, so va and vb must have its size.
    applyEffect(plugin, FrameBuffers{out.bytes.data(), va.bytes.data(), vb.bytes.data(), out.width, out.height}, progress, region,
                fieldMode);
}

}  // namespace vfxhost
