// Natively: a repository of links to the system's modules and the built one, and the
// frei0r plug-in's folder as FREI0R_PATH.
#include <framework/mlt.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "module_repository.h"
#include "started_mlt.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

fs::path repository() { return fs::temp_directory_path() / ("pebblize-mlt-repository-" + std::to_string(getpid())); }

}  // namespace

bool startMltWithThePlugins() {
    linkModuleRepository(repository(), testPath(2), testPath(0));
    setenv("FREI0R_PATH", fs::absolute(testPath(1)).parent_path().c_str(), 1);
    return mlt_factory_init(repository().c_str()) != nullptr;
}

void stopMlt() {
    mlt_factory_close();
    fs::remove_all(repository());
}
