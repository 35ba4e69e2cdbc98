/*
 * Takes the module's path from the command line, stores it in gModulePath and runs the tests.
 */
#include <gtest/gtest.h>

#include <cstdio>

const char* gModulePath = nullptr;

int main(int argc, char** argv) {
    // Must come before the count: it removes GoogleTest's own flags from argv, so that only the
    // module's path is left.
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PATH-TO-MODULE\n", argv[0]);
        return 2;
    }
    gModulePath = argv[1];
    return RUN_ALL_TESTS();
}
