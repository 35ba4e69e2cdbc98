/*
 * Checks how the module's two entry points are exported and called. It compares ordinal lookups
 * with the pointers LoadedModule holds, measures the stack pointer around a raw 32-bit call, and
 * passes null or empty requests to confirm the return value of 1. The last test loads the module
 * three times in turn and reads its description each time.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "loaded_module.h"
#include "render/float_bits.h"
#include "tools/vfxhost/effect_request.h"

namespace {

// Calls fn the way the host does: pushes three 32-bit arguments, calls, and removes
// them itself. Returns how far the stack pointer moved in all (0 for a caller-cleaned
// function; a callee that removed its own arguments would show up here).
int32_t stackDriftOfCall(const void* fn, uint32_t first, uint32_t second, uint32_t third) {
    // Everything the assembly needs sits in one array reached through a register, since the pushes
    // move the stack pointer and would upset operands addressed from it. Pushing starts at the
    // third argument, leaving the first on top as cdecl expects. A callee that popped its own 12
    // bytes would yield 12.
    const uint32_t call[4] = {first, second, third, reinterpret_cast<uint32_t>(fn)};
    uint32_t before, after;
    asm volatile(
        "movl %%esp, %0\n\t"
        "pushl 8(%2)\n\t"
        "pushl 4(%2)\n\t"
        "pushl 0(%2)\n\t"
        "call *12(%2)\n\t"
        "addl $12, %%esp\n\t"
        "movl %%esp, %1\n\t"
        : "=&r"(before), "=&r"(after)
        : "r"(call)
        : "eax", "ecx", "edx", "memory", "cc");
    return static_cast<int32_t>(after - before);
}

}  // namespace

TEST(Exports, ResolveByNameAndByOrdinalToTheSameEntryPoints) {
    LoadedModule module;
    ASSERT_TRUE(module.usable()) << "cannot load " << modulePath();
    // MAKEINTRESOURCEA packs an ordinal into the name pointer, so these lookups bypass the export
    // names.
    EXPECT_EQ(module.exported(MAKEINTRESOURCEA(1)), reinterpret_cast<void*>(module.apply));
    EXPECT_EQ(module.exported(MAKEINTRESOURCEA(2)), reinterpret_cast<void*>(module.getInfo));
    EXPECT_EQ(module.exported(MAKEINTRESOURCEA(3)), nullptr);
    for (const char* hidden : {"DllMain", "_DllMain@12", "DllMain@12", "_vxDLLApplyEffect", "vxDLLApplyEffect@12"}) {
        EXPECT_EQ(module.exported(hidden), nullptr) << hidden;
    }
}

TEST(Exports, CallerRemovesTheArgumentsOfBothExports) {
    LoadedModule module;
    ASSERT_TRUE(module.usable());
    std::vector<uint8_t> info(512);
    EXPECT_EQ(stackDriftOfCall(reinterpret_cast<void*>(module.getInfo), reinterpret_cast<uint32_t>(info.data()), 0, 0), 0);

    // Sources of ones and twos make any copied pixel differ from the zeroed output, which proves
    // below that the call rendered.
    std::vector<uint8_t> out(12), va(12, 1), vb(12, 2);
    const vfxhost::EffectRequest request(out.data(), va.data(), vb.data(), 4, 1, pebblize::bitsOf(0.5f), {0, 0, 4, 1});
    EXPECT_EQ(stackDriftOfCall(reinterpret_cast<void*>(module.apply), 1, reinterpret_cast<uint32_t>(request.frame()), 0), 0);
    EXPECT_NE(out, std::vector<uint8_t>(12)) << "the render call did not run";
}

TEST(Exports, ReturnOneOnEveryPath) {
    LoadedModule module;
    ASSERT_TRUE(module.usable());
    EXPECT_EQ(module.getInfo(nullptr), 1);
    // A zero hostArg does not even look at the request.
    EXPECT_EQ(module.apply(0, reinterpret_cast<const EffFrame*>(uintptr_t{16}), 0), 1);
    EXPECT_EQ(module.apply(1, nullptr, 0), 1);
    EffFrame noHeader{};
    EXPECT_EQ(module.apply(1, &noHeader, 0), 1);
}

TEST(Exports, ReloadingTakesTheDescriptionFromTheNewImage) {
    for (int load = 0; load < 3; ++load) {
        // Built inside the loop, so each pass destroys its module object before the next one is
        // created.
        LoadedModule module;
        ASSERT_TRUE(module.usable()) << "load " << load;
        EffInfo info{};
        module.getInfo(&info);
        EXPECT_STREQ(info.effectName, "Pebblize-F/X") << "load " << load;
    }
}
