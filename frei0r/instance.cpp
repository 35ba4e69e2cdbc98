// Instances: made and freed by the host around a run of frames, and the progress
// parameter that the host sets before each frame.
#include <cstdint>
#include <new>

#include "frei0r_api.h"
#include "mixer_instance.h"

using pebblize::frei0r::kProgressParam;
using pebblize::frei0r::MixerInstance;

f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
    // Rows are addressed with 32-bit signed strides of 4 bytes a pixel.
    if (width > INT32_MAX / 4 || height > INT32_MAX) return nullptr;
    return new (std::nothrow) MixerInstance{static_cast<int32_t>(width), static_cast<int32_t>(height), 0.0};
}

void f0r_destruct(f0r_instance_t instance) { delete static_cast<MixerInstance*>(instance); }

void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int paramIndex) {
    if (!instance || !param || paramIndex != kProgressParam) return;
    static_cast<MixerInstance*>(instance)->progress = *static_cast<const f0r_param_double*>(param);
}

void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int paramIndex) {
    if (!instance || !param || paramIndex != kProgressParam) return;
    *static_cast<f0r_param_double*>(param) = static_cast<const MixerInstance*>(instance)->progress;
}
