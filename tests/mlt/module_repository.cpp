#include "module_repository.h"

namespace fs = std::filesystem;

void linkModuleRepository(const fs::path& folder, const fs::path& systemModules, const fs::path& module) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path built = fs::absolute(module);
    // An installed copy of the transition is left out: the built one stands in its place.
    for (const auto& entry : fs::directory_iterator(systemModules)) {
        if (entry.path().filename() == built.filename()) continue;
        fs::create_symlink(entry.path(), folder / entry.path().filename());
    }
    fs::create_symlink(built, folder / built.filename());
}
