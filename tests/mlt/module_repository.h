#pragma once

#include <filesystem>

// A folder for MLT_REPOSITORY (or mlt_factory_init): links to every module of the
// system's folder and to the built module with its description beside it. MLT takes
// such a folder instead of its own, not in addition.
void linkModuleRepository(const std::filesystem::path& folder, const std::filesystem::path& systemModules,
                          const std::filesystem::path& module);
