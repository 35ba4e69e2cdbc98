// The plug-in's description: one mixer of two inputs with two parameters.
#include "frei0r_api.h"
#include "mixer_instance.h"

using pebblize::frei0r::kCellSizeParam;
using pebblize::frei0r::kProgressParam;

// All state lives in the instances that f0r_construct makes, so loading prepares nothing and
// f0r_deinit has nothing to release.
int f0r_init() { return 1; }

void f0r_deinit() {}

void f0r_get_plugin_info(f0r_plugin_info_t* info) {
    if (!info) return;
    info->name = "pebblize";
    info->author = "Pebblize Team";
    info->plugin_type = F0R_PLUGIN_TYPE_MIXER2;
    info->color_model = F0R_COLOR_MODEL_PACKED32;  // whole pixels, no channel read: any 32-bit layout
    info->frei0r_version = FREI0R_MAJOR_VERSION;
    info->major_version = PEBBLIZE_VERSION_MAJOR;
    info->minor_version = PEBBLIZE_VERSION_MINOR;
    // Hosts ask for indices 0 to num_params - 1, so a new parameter needs this count raised
    // together with a branch in f0r_get_param_info and one in parameterOf.
    info->num_params = 2;
    info->explanation = "Va pebblizes into Vb.";
}

// An index that matches neither parameter leaves info as the host passed it.
void f0r_get_param_info(f0r_param_info_t* info, int paramIndex) {
    if (!info) return;
    if (paramIndex == kProgressParam) {
        info->name = "progress";
        info->type = F0R_PARAM_DOUBLE;
        info->explanation = "How far the transition has come: 0 shows the first input, 1 the second";
    } else if (paramIndex == kCellSizeParam) {
        // cellSizeOf rounds halves up, so a value of 0.5 gives 1 + round(31.5) = 33 pixels.
        info->name = "cell size";
        info->type = F0R_PARAM_DOUBLE;
        info->explanation = "Pixels a side of each cell of the 3 x 3 pattern: 1 + round(63 x value), "
                            "1 at 0 (the default) and 64 at 1";
    }
}
