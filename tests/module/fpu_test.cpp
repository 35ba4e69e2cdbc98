/*
 * Checks that rendering gives the same levels under unusual floating-point settings and leaves
 * those settings intact. For each combination of rounding modes and flush setting, the test
 * prepares its requests, installs the settings, runs the requests, captures the registers and
 * restores the defaults. Results are compared only afterwards, so the test framework's own code
 * does not run with exceptions unmasked.
 */
#include <gtest/gtest.h>

#include <memory>

#include "module_render.h"

using pebblize::bitsOf;

namespace {

uint16_t x87ControlWord() { uint16_t word; asm volatile("fnstcw %0" : "=m"(word)); return word; }
uint16_t x87StatusWord() { uint16_t word; asm volatile("fnstsw %0" : "=m"(word)); return word; }
// Pending flags are cleared first, because loading a word that unmasks an already raised exception
// would trap at the next waiting x87 instruction.
void setX87ControlWord(uint16_t word) { asm volatile("fnclex\n\tfldcw %0" : : "m"(word)); }
uint32_t mxcsr() { uint32_t word; asm volatile("stmxcsr %0" : "=m"(word)); return word; }
void setMxcsr(uint32_t word) { asm volatile("ldmxcsr %0" : : "m"(word)); }

constexpr uint16_t kX87Default = 0x037F;  // all masked, double extended, nearest
constexpr uint32_t kMxcsrDefault = 0x1F80;
constexpr uint16_t kX87FlagBits = 0x3F;
constexpr uint32_t kMxcsrFlagBits = 0x3F;

// Every exception unmasked, single precision, the given rounding mode (0 to 3).
uint16_t hostileX87(int rounding) { return static_cast<uint16_t>(0x0040 | (rounding << 10)); }
// Leaving bits 7 to 12 zero unmasks the SSE exceptions; 0x8040 sets flush-to-zero and
// denormals-are-zero, so rounding 3 with flushing gives 0xE040.
uint32_t hostileMxcsr(int rounding, bool flushToZero) {
    return static_cast<uint32_t>(rounding << 13) | (flushToZero ? 0x8040u : 0u);
}

// From 0.05 to 1 the level is ten times the stored value, cut to an integer. The float 0.7 lies
// slightly under 0.7, so the product is about 6.9999999 and gives 6; rounding it to single
// precision first would give 7. For 3e8 and 5e8 the expected levels agree with the sign of the
// product's low 32 bits: 3e9 reads as -1294967296, 5e9 as 705032704.
const struct { uint32_t bits; int32_t level; const char* name; } kSteps[] = {
    {bitsOf(0.7f), 6, "0.7"}, {bitsOf(0.9f), 8, "0.9"}, {bitsOf(0.1f), 1, "0.1"}, {bitsOf(0.05f), 0, "0.05"},
    {bitsOf(0.95f), 9, "0.95"}, {0x3F7FFFFFu, 9, "1 - ulp"}, {0x3F800000u, 10, "1"},
    {0x7FC00000u, -1, "quiet NaN"}, {0x7F800001u, -1, "signalling NaN"}, {0xFFA00000u, -1, "negative signalling NaN"},
    {0x7F800000u, -1, "+infinity"}, {0xFF800000u, -1, "-infinity"}, {bitsOf(3e8f), -1, "3e8"},
    {bitsOf(5e8f), 10, "5e8"}, {0x7F7FFFFFu, -1, "largest float"}, {0x00000001u, -1, "smallest subnormal"},
    {0x807FFFFFu, -1, "negative largest subnormal"},
};

}  // namespace

TEST(FloatingPoint, LevelsAndControlWordsSurviveAnyHostSetting) {
    LoadedModule module;
    ASSERT_TRUE(module.usable());
    const Region region{0, 0, 7, 6};
    const int32_t fieldModes[] = {0, 1, 3};
    for (int x87Rounding = 0; x87Rounding < 4; ++x87Rounding) {
        for (int sseRounding = 0; sseRounding < 4; ++sseRounding) {
            for (bool flushToZero : {false, true}) {
                std::vector<TestBuffers> results;
                std::vector<std::unique_ptr<GuardedRequest>> requests;
                for (const auto& step : kSteps) {
                    for (size_t mode = 0; mode < std::size(fieldModes); ++mode) {
                        results.emplace_back(7, region.height);
                        requests.push_back(std::make_unique<GuardedRequest>(results.back(), step.bits, region));
                    }
                }

                // Only the module runs under the host's settings.
                const uint16_t x87Set = hostileX87(x87Rounding);
                const uint32_t mxcsrSet = hostileMxcsr(sseRounding, flushToZero);
                setX87ControlWord(x87Set);
                setMxcsr(mxcsrSet);
                for (size_t i = 0; i < requests.size(); ++i) {
                    module.apply(1, requests[i]->frame(), fieldModes[i % std::size(fieldModes)]);
                }
                const uint16_t x87After = x87ControlWord();
                // Must be read before the control word is restored, since that helper clears the
                // flags.
                const uint16_t x87Status = x87StatusWord();
                const uint32_t mxcsrAfter = mxcsr();
                setX87ControlWord(kX87Default);
                setMxcsr(kMxcsrDefault);

                const std::string setting = "x87 rounding " + std::to_string(x87Rounding) + ", SSE rounding " +
                                            std::to_string(sseRounding) + (flushToZero ? ", FTZ/DAZ" : "");
                EXPECT_EQ(x87After, x87Set) << setting;
                // MXCSR keeps sticky flags and control bits in one register, so the flags are
                // masked off here and checked separately below.
                EXPECT_EQ(mxcsrAfter & ~kMxcsrFlagBits, mxcsrSet) << setting;
                EXPECT_EQ(x87Status & kX87FlagBits, 0) << "x87 exception flags raised, " << setting;
                EXPECT_EQ(mxcsrAfter & kMxcsrFlagBits, 0u) << "SSE exception flags raised, " << setting;
                for (size_t i = 0; i < requests.size(); ++i) {
                    // Requests were added step by step with three modes each, so index 4 is step 1
                    // (0.9) with fieldModes[1].
                    const auto& step = kSteps[i / std::size(fieldModes)];
                    const int32_t fieldMode = fieldModes[i % std::size(fieldModes)];
                    requests[i]->copyOutputInto(results[i]);
                    EXPECT_EQ(results[i].regionSources(0, 0, region.width, region.height),
                              expectedRegion(fieldMode, step.level, region))
                        << "progress " << step.name << ", fieldMode " << fieldMode << ", " << setting;
                }
            }
        }
    }
}
