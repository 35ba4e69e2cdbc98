// The native transition as the MLT guide has a user check it: `melt -query` describes
// it from the description beside the module's file, and says so where there is none.
// (Its renders are tested in MLT itself, from melt's own arguments.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "module_repository.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace fs = std::filesystem;

TEST(MeltQuery, FindsTheDescriptionBesideTheLinkedModulesFile) {
    const ScratchFolder out("melt-query");
    // The repository holds a link to the module and no description.
    linkModuleRepository(out / "modules", testPath(2), testPath(0));
    setenv("MLT_REPOSITORY", (out / "modules").c_str(), 1);
    const fs::path log = out / "query.log";
    ASSERT_EQ(runProgram({testPath(1), "-query", "transition=pebblize"}, log, meltWatchdog(log)), 0) << contentsOf(log);
    EXPECT_NE(contentsOf(log).find("identifier: pebblize"), std::string::npos) << contentsOf(log);

    // A copy of the module with no description beside it or in MLT's data folder: a warning.
    fs::create_directories(out / "copy");
    fs::copy_file(testPath(0), out / "copy" / fs::path(testPath(0)).filename());
    linkModuleRepository(out / "modules", testPath(2), out / "copy" / fs::path(testPath(0)).filename());
    fs::create_directories(out / "data");
    setenv("MLT_DATA", (out / "data").c_str(), 1);
    const int status = runProgram({testPath(1), "-query", "transition=pebblize"}, log, meltWatchdog(log));
    unsetenv("MLT_DATA");
    EXPECT_EQ(status, 0) << contentsOf(log);
    EXPECT_NE(contentsOf(log).find("pebblize: no description of the transition"), std::string::npos) << contentsOf(log);
}
