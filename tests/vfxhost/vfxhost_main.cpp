/*
 * Keeps two module paths from the command line and runs the tests; InitGoogleTest goes first
 * because it strips its own flags.
 */
#include <gtest/gtest.h>

#include <cstdio>

const char* gModulePath = nullptr;
const char* gNotAnEffectPath = nullptr;

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PATH-TO-MODULE PATH-TO-A-MODULE-WITHOUT-THE-EXPORTS\n", argv[0]);
        return 2;
    }
    gModulePath = argv[1];
    gNotAnEffectPath = argv[2];
    return RUN_ALL_TESTS();
}
