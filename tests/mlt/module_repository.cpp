#include "module_repository.h"

namespace fs = std::filesystem;

void linkModuleRepository(const fs::path& folder, const fs::path& systemModules, const fs::path& module) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(systemModules)) {
        fs::create_symlink(entry.path(), folder / entry.path().filename());
    }
    const fs::path built = fs::absolute(module);
    fs::create_symlink(built, folder / built.filename());
    fs::create_symlink(built.parent_path() / "transition_pebblize.yml", folder / "transition_pebblize.yml");
}
