/*
 * Renders through the loaded module's apply export and compares the result, pixel by pixel, with
 * the expected pattern. The first two tests run each field mode with each progress step:
 * renderThroughModule copies fresh test buffers into guarded ones, calls the module and copies the
 * output back for checking. The last test passes requests that must leave the output untouched,
 * straight on the test buffers without guard pages.
 */
#include <gtest/gtest.h>

#include "module_render.h"

using pebblize::bitsOf;

namespace {

// Progress bit patterns and the level each must show; -1 stands for "Va whole".
const struct { uint32_t bits; int32_t level; const char* name; } kSteps[] = {
    {0x00000000u, -1, "+0"}, {0x80000000u, -1, "-0"}, {0x7FC00000u, -1, "quiet NaN"},
    {0xFF800001u, -1, "negative signalling NaN"}, {bitsOf(0.05f), 0, "0.05"}, {bitsOf(0.1f), 1, "0.1"},
    {bitsOf(0.35f), 3, "0.35"}, {bitsOf(0.5f), 5, "0.5"}, {bitsOf(0.7f), 6, "0.7"}, {bitsOf(0.9f), 8, "0.9"},
    {bitsOf(0.95f), 9, "0.95"}, {0x3F800000u, 10, "1"}, {0x3F7FFFFFu, 9, "1 - ulp"},
};
const int32_t kFieldModes[] = {0, 1, 2, 3, -1};

}  // namespace

TEST(ModuleRender, EveryRegionRowEndsAtAGuardPage) {
    LoadedModule module;
    ASSERT_TRUE(module.usable());
    for (int32_t biWidth : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 47, 48, 49, 53}) {
        for (int32_t fieldMode : kFieldModes) {
            // The levels from 0 up are the whole part of ten times the float's exact value. 0.7f
            // lies just below 0.7, so it gives 6 and not 7, and 0.9f gives 8 likewise; 0.1f lies
            // just above 0.1 and gives 1.
            for (const auto& step : kSteps) {
                const Region region{0, 0, biWidth, 5};
                // Made anew for each call, since the render's output is copied back into it.
                TestBuffers buffers(biWidth, region.height);
                renderThroughModule(module, buffers, step.bits, region, fieldMode);
                EXPECT_EQ(buffers.regionSources(0, 0, region.width, region.height),
                          expectedRegion(fieldMode, step.level, region))
                    << "biWidth " << biWidth << ", fieldMode " << fieldMode << ", progress " << step.name;
                // The copy back includes the bytes between the region's rows, so a stray write
                // there shows up here.
                EXPECT_TRUE(buffers.outsideUnchanged(0, 0, region.width, region.height)) << "biWidth " << biWidth;
            }
        }
    }
}

TEST(ModuleRender, RegionInsideWiderBuffersIsAnchoredAtItsOrigin) {
    LoadedModule module;
    ASSERT_TRUE(module.usable());
    // All fit the 61 x 11 buffers: the third ends at column 5 + 50 = 55 and row 3 + 7 = 10.
    // expectedRegion uses only a region's width and height, so the pattern must start afresh at
    // the region's corner wherever that lies.
    const Region regions[] = {{2, 1, 3, 3}, {2, 1, 17, 4}, {5, 3, 50, 7}, {0, 2, 1, 1}, {7, 0, 49, 2}};
    for (const Region& region : regions) {
        for (int32_t fieldMode : kFieldModes) {
            for (const auto& step : kSteps) {
                TestBuffers buffers(61, 11);
                renderThroughModule(module, buffers, step.bits, region, fieldMode);
                EXPECT_EQ(buffers.regionSources(region.left, region.top, region.width, region.height),
                          expectedRegion(fieldMode, step.level, region))
                    << "region at " << region.left << "," << region.top << ", fieldMode " << fieldMode
                    << ", progress " << step.name;
                EXPECT_TRUE(buffers.outsideUnchanged(region.left, region.top, region.width, region.height))
                    << "region at " << region.left << "," << region.top << ", progress " << step.name;
            }
        }
    }
}

TEST(ModuleRender, EmptyRegionsAndMissingPointersWriteNothing) {
    LoadedModule module;
    ASSERT_TRUE(module.usable());
    TestBuffers buffers(9, 6);
    // Each case changes one thing of a request for a 4 x 3 region at 1,1.
    const struct { void (*change)(EffFrame&); const char* name; } cases[] = {
        {[](EffFrame& f) { f.width = 0; }, "width 0"},
        {[](EffFrame& f) { f.height = 0; }, "height 0"},
        {[](EffFrame& f) { f.height = -3; }, "height -3"},
        {[](EffFrame& f) { f.width = -2; }, "width -2"},
        {[](EffFrame& f) { f.frameHeader = nullptr; }, "null header"},
        {[](EffFrame& f) { f.fromBits = nullptr; }, "null Va"},
        {[](EffFrame& f) { f.toBits = nullptr; }, "null Vb"},
        {[](EffFrame& f) { f.outBits = nullptr; }, "null output"},
    };
    // The buffers are shared by all cases because none may write; output changed by one case would
    // fail the later ones too.
    for (const auto& c : cases) {
        vfxhost::EffectRequest request(buffers.out.data(), buffers.va.data(), buffers.vb.data(), buffers.biWidth, 6,
                                       bitsOf(0.5f), {1, 1, 4, 3});
        c.change(request.editFrame());
        // The call must return 1 even when there is nothing to draw, whether the first argument is
        // 1 or 0.
        EXPECT_EQ(module.apply(1, request.frame(), 0), 1) << c.name;
        EXPECT_EQ(module.apply(0, request.frame(), 0), 1) << c.name;
        EXPECT_EQ(buffers.out, buffers.initialOut) << c.name;
    }
    // This request is complete, so the zero first argument alone must keep the module from
    // writing.
    const vfxhost::EffectRequest whole(buffers.out.data(), buffers.va.data(), buffers.vb.data(), buffers.biWidth, 6,
                                       bitsOf(0.5f), {1, 1, 4, 3});
    EXPECT_EQ(module.apply(0, whole.frame(), 0), 1);
    EXPECT_EQ(buffers.out, buffers.initialOut) << "zero hostArg";
}
