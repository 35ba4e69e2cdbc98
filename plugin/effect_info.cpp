/*
 * Answers the host's query with the effect's name, group and description from this module's string
 * resources, then fills the numeric attributes with constants.
 */
#include <windows.h>

#include <cstring>

#include "module_instance.h"
#include "resources/resource_ids.h"
#include "vfx/exports.h"

// Fills the host's description record from the module's own string table.
extern "C" int VFX_CALL vxDLLGetEffInfo(EffInfo* info) {
    if (info == nullptr) return 1;
    LoadStringA(moduleInstance, IDS_EFFECT_NAME, info->effectName, sizeof info->effectName);
    LoadStringA(moduleInstance, IDS_GROUP_LABEL, info->groupLabel, sizeof info->groupLabel);
    LoadStringA(moduleInstance, IDS_DESCRIPTION, info->description, sizeof info->description);
    const int32_t attributes[] = {1, 0, 0, 0, 0, 0, 0};
    // Stops the build if the record's array changes size, since the copy below writes exactly
    // seven int32_t values.
    static_assert(sizeof attributes == sizeof info->attributes);
    std::memcpy(info->attributes, attributes, sizeof attributes);
    info->attribute248 = 0;
    info->attribute264 = 40;
    return 1;
}
