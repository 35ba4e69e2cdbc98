// Instances: made and freed by the host around a run of frames, and the parameters
// that the host sets before each frame.
#include <cmath>
#include <cstdint>
#include <new>

#include "frei0r_api.h"
#include "mixer_instance.h"
#include "render/reveal_matrix.h"

using pebblize::frei0r::kCellSizeParam;
using pebblize::frei0r::kProgressParam;
using pebblize::frei0r::MixerInstance;

f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
    // Rows are addressed with 32-bit signed strides of 4 bytes a pixel.
    if (width > INT32_MAX / 4 || height > INT32_MAX) return nullptr;
    return new (std::nothrow) MixerInstance{static_cast<int32_t>(width), static_cast<int32_t>(height), 0.0, 0.0};
}

void f0r_destruct(f0r_instance_t instance) { delete static_cast<MixerInstance*>(instance); }

namespace {

double* parameterOf(f0r_instance_t instance, int paramIndex) {
    auto* mixer = static_cast<MixerInstance*>(instance);
    return paramIndex == kProgressParam ? &mixer->progress : paramIndex == kCellSizeParam ? &mixer->cellSize : nullptr;
}

}  // namespace

void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int paramIndex) {
    if (!instance || !param) return;
    if (double* value = parameterOf(instance, paramIndex)) *value = *static_cast<const f0r_param_double*>(param);
}

void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int paramIndex) {
    if (!instance || !param) return;
    if (const double* value = parameterOf(instance, paramIndex)) *static_cast<f0r_param_double*>(param) = *value;
}

int32_t pebblize::frei0r::cellSizeOf(double value) {
    if (!(value > 0)) return 1;
    if (value >= 1) return pebblize::kLargestCellSize;
    return 1 + static_cast<int32_t>(std::lround((pebblize::kLargestCellSize - 1) * value));
}
