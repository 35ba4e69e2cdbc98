// Natively: a repository of links to the system's modules and the built one, and a
// folder of links to the system's frei0r plug-ins and the built one as FREI0R_PATH.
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
fs::path frei0rPlugins() { return fs::temp_directory_path() / ("pebblize-frei0r-plugins-" + std::to_string(getpid())); }

}  // namespace

bool startMltWithThePlugins() {
    linkModuleRepository(repository(), testPath(2), testPath(0));
    // On the command line after the projects' folder and their editors' release: the
    // system's frei0r plug-ins.
    linkModuleRepository(frei0rPlugins(), testPath(5), testPath(1));
    setenv("FREI0R_PATH", frei0rPlugins().c_str(), 1);
    return mlt_factory_init(repository().c_str()) != nullptr;
}

void stopMlt() {
    mlt_factory_close();
    fs::remove_all(repository());
    fs::remove_all(frei0rPlugins());
}
