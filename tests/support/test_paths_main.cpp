/*
 * Provides the main function for test programs. GoogleTest removes its own flags from argv first,
 * and what is left becomes the list of paths that tests look up by index.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "test_paths.h"

namespace {
std::vector<std::string> paths;
}

const std::string& testPath(size_t index) {
    if (index >= paths.size()) {
        std::fprintf(stderr, "this test program needs at least %zu file paths on its command line\n", index + 1);
        std::exit(2);
    }
    return paths[index];
}

std::string optionalTestPath(size_t index) { return index < paths.size() ? paths[index] : std::string(); }

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    paths.assign(argv + 1, argv + argc);
    // Called for its check alone: without a path the program exits with status 2 before a test
    // runs.
    testPath(0);
    return RUN_ALL_TESTS();
}
