#include "effect_call.h"

namespace vfxhost {

void applyEffect(const PluginLibrary& plugin, pebblize::Picture& out, const pebblize::Picture& va,
                 const pebblize::Picture& vb, float progress, const Region& region, int32_t fieldMode) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = out.width;
    header.biHeight = -out.height;  // rows from the top, in memory order
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    EffFrame frame{};
    frame.outBits = out.bytes.data();
    frame.frameHeader = reinterpret_cast<const tagBITMAPINFOHEADER*>(&header);
    frame.fromBits = va.bytes.data();
    frame.toBits = vb.bytes.data();
    frame.progress = progress;
    frame.left = region.left;
    frame.top = region.top;
    frame.width = region.width;
    frame.height = region.height;
    constexpr uintptr_t kHostArg = 1;
    plugin.applyEffect()(kHostArg, &frame, fieldMode);
}

}  // namespace vfxhost
