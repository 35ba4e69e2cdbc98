#pragma once

#include "options.h"
#include "plugin_library.h"
#include "tools/imaging/picture.h"

namespace vfxhost {

// One render call as a host makes it: the three pictures share one geometry, the
// request names the region, and hostArg is non-zero.
void applyEffect(const PluginLibrary& plugin, pebblize::Picture& out, const pebblize::Picture& va,
                 const pebblize::Picture& vb, float progress, const Region& region, int32_t fieldMode);

}  // namespace vfxhost
