// The OBS module: it registers the pebblize transition.
#include <obs-module.h>

#include "transition.h"

OBS_DECLARE_MODULE()
OBS_MODULE_USE_DEFAULT_LOCALE("obs-pebblize", "en-US")

MODULE_EXPORT const char* obs_module_description(void) { return "Va pebblizes into Vb."; }

bool obs_module_load(void) {
    obs_register_source(&pebblize::obs::transitionInfo());
    return true;
}
