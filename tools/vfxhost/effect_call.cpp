#include "effect_call.h"

namespace vfxhost {

void applyEffect(const PluginLibrary& plugin, const FrameBuffers& buffers, float progress, const Region& region,
                 int32_t fieldMode) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = buffers.width;
    header.biHeight = -buffers.height;  // rows from the top, in memory order
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    EffFrame frame{};
    frame.outBits = buffers.out;
    frame.frameHeader = reinterpret_cast<const tagBITMAPINFOHEADER*>(&header);
    frame.fromBits = buffers.va;
    frame.toBits = buffers.vb;
    frame.progress = progress;
    frame.left = region.left;
    frame.top = region.top;
    frame.width = region.width;
    frame.height = region.height;
    constexpr uintptr_t kHostArg = 1;
    plugin.applyEffect()(kHostArg, &frame, fieldMode);
}

void applyEffect(const PluginLibrary& plugin, pebblize::Picture& out, const pebblize::Picture& va,
                 const pebblize::Picture& vb, float progress, const Region& region, int32_t fieldMode) {
    applyEffect(plugin, FrameBuffers{out.bytes.data(), va.bytes.data(), vb.bytes.data(), out.width, out.height}, progress, region,
                fieldMode);
}

}  // namespace vfxhost
