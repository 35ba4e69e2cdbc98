#pragma once

#include "options.h"
#include "plugin_library.h"
#include "tools/imaging/picture.h"

namespace vfxhost {

// Output, Va and Vb buffers of one geometry: width pixels a row, each row padded to
// a multiple of 4 bytes, as the module addresses them.
struct FrameBuffers {
    uint8_t* out;
    const uint8_t* va;
    const uint8_t* vb;
    int32_t width, height;
};

// One render call as a host makes it: the request names the region, and hostArg is
// non-zero.
void applyEffect(const PluginLibrary& plugin, const FrameBuffers& buffers, float progress, const Region& region,
                 int32_t fieldMode);

// The same over three pictures of one size.
void applyEffect(const PluginLibrary& plugin, pebblize::Picture& out, const pebblize::Picture& va,
                 const pebblize::Picture& vb, float progress, const Region& region, int32_t fieldMode);

}  // namespace vfxhost
