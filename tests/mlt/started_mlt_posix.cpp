// Natively: a repository of links to the system's modules and the built one, and a
// folder of links to the system's frei0r plug-ins and the built one as FREI0R_PATH.
#include <framework/mlt.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "module_repository.h"
#include "started_mlt.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace {

// Removed as the program ends.
const ScratchFolder& repository() {
    static const ScratchFolder folder("mlt-repository");
    return folder;
}
const ScratchFolder& frei0rPlugins() {
    static const ScratchFolder folder("frei0r-plugins");
    return folder;
}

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
}
