#pragma once

#include <filesystem>

// A folder for MLT_REPOSITORY (or mlt_factory_init) or FREI0R_PATH: links to every
// plug-in of the system's folder but an installed copy of ours, and to the built one,
// whose description MLT then finds beside the link's target. MLT takes such a folder
// instead of its own, not in addition.
void linkModuleRepository(const std::filesystem::path& folder, const std::filesystem::path& systemModules,
                          const std::filesystem::path& module);
