// One frame of the transition: the whole frame, the pattern anchored at its top-left
// pixel, each 4-byte pixel (alpha included) from the first input or the second.
#include "frei0r_api.h"
#include "mixer_instance.h"
#include "render/progress.h"
#include "render/region_render.h"

using pebblize::frei0r::MixerInstance;

void f0r_update2(f0r_instance_t instance, double /*time*/, const uint32_t* inframe1, const uint32_t* inframe2,
                 const uint32_t* /*inframe3*/, uint32_t* outframe) {
    if (!instance || !inframe1 || !inframe2 || !outframe) return;
    const MixerInstance& mixer = *static_cast<const MixerInstance*>(instance);
    const pebblize::RegionBuffers frame{reinterpret_cast<uint8_t*>(outframe), reinterpret_cast<const uint8_t*>(inframe1),
                                        reinterpret_cast<const uint8_t*>(inframe2), mixer.width * 4, mixer.width,
                                        mixer.height, 0, 0, pebblize::frei0r::cellSizeOf(mixer.cellSize)};
    pebblize::renderRegion<pebblize::WholePixels<4>>(frame, pebblize::saturatedProgress(mixer.progress), pebblize::FullFrame);
}
