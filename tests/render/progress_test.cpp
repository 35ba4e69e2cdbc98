/*
 * Checks how a progress value becomes a step of the transition, and how a double becomes the float
 * that this starts from. Tables of inputs, many built from their bits, are set against expected
 * values that are mostly compared as bits as well, so that NaN payloads and the sign of zero
 * count. One table of levels serves two tests: once in the rounding mode the program runs in, then
 * in all four modes with the exception flags watched. The rounding mode and flags outlive a test,
 * so the tests that change the mode put the earlier one back.
 */
#include "render/progress.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstring>
#include <random>
#include <vector>

#include "render/float_bits.h"

using pebblize::bitsOf;
using pebblize::floatFromBits;
using pebblize::nearestFloat;
using pebblize::revealLevel;
using pebblize::showsVaWhole;
using pebblize::showsVbWhole;

namespace {

// With the exponent bits all ones, a non-zero fraction makes a NaN: quiet if the fraction's top
// bit is set, signalling if it is clear. Arithmetic on a signalling one raises the invalid flag,
// which the flag checks below would notice.
const float kQuietNaN = floatFromBits(0x7FC00000u);
const float kSignallingNaN = floatFromBits(0x7F800001u);
const float kNegativeSignallingNaN = floatFromBits(0xFFA00000u);
const float kInfinity = floatFromBits(0x7F800000u);
const float kSmallestSubnormal = floatFromBits(0x00000001u);
const float kLargestSubnormal = floatFromBits(0x007FFFFFu);
const float kBelowOne = floatFromBits(0x3F7FFFFFu);
const float kAboveOne = floatFromBits(0x3F800001u);
const float kLargest = floatFromBits(0x7F7FFFFFu);

// The level is ten times the progress, truncated toward zero and wrapped to 32 bits; NaNs,
// infinities and products beyond 2^63 give 0. For 3e8 the product is 3000000000, less 2^32 =
// 4294967296, so -1294967296. The float 0.7f is about 0.69999999, its product about 6.9999999, so
// the level is 6; a multiplication in float would round that to 7.
const struct { float progress; int32_t level; const char* name; } kLevels[] = {
    {0.05f, 0, "0.05"}, {0.1f, 1, "0.1"}, {0.15f, 1, "0.15"}, {0.2f, 2, "0.2"},
    {0.3f, 3, "0.3"}, {0.4f, 4, "0.4"}, {0.5f, 5, "0.5"}, {0.6f, 6, "0.6"},
    {0.7f, 6, "0.7 (product just below 7)"}, {0.8f, 8, "0.8"},
    {0.9f, 8, "0.9 (product just below 9)"}, {0.95f, 9, "0.95"},
    {kBelowOne, 9, "1 - ulp"}, {1.0f, 10, "1"}, {kAboveOne, 10, "1 + ulp"},
    {1.5f, 15, "1.5"}, {-0.5f, -5, "-0.5"}, {-0.0f, 0, "-0"},
    {kSmallestSubnormal, 0, "smallest subnormal"}, {kLargestSubnormal, 0, "largest subnormal"},
    {3e8f, -1294967296, "3e8 wraps negative"}, {-3e8f, 1294967296, "-3e8 wraps positive"},
    {5e8f, 705032704, "5e8 wraps positive"}, {1e9f, 1410065408, "1e9"},
    {1e18f, 0, "1e18, product beyond 2^63"}, {kLargest, 0, "largest float"},
    {kInfinity, 0, "+infinity"}, {-kInfinity, 0, "-infinity"},
    {kQuietNaN, 0, "quiet NaN"}, {kSignallingNaN, 0, "signalling NaN"},
};

}  // namespace

TEST(Progress, RevealLevelIsTheExactProductTruncated) {
    for (const auto& c : kLevels) EXPECT_EQ(revealLevel(c.progress), c.level) << "progress " << c.name;
}

// The first float of each level: it reaches the level and the float below it does
// not, in every rounding mode; 0.7 and 0.9 begin one float above their nearest.
TEST(Progress, FirstProgressOfALevelIsTheSmallestFloatThatReachesIt) {
    const int original = std::fegetround();
    for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        for (int32_t level = 1; level <= 9; ++level) {
            const float first = pebblize::firstProgressOfLevel(level);
            EXPECT_EQ(revealLevel(first), level) << "level " << level << ", rounding mode " << mode;
            // Positive floats are in the order of their bits, so one less is the next float down.
            EXPECT_EQ(revealLevel(floatFromBits(bitsOf(first) - 1)), level - 1) << "level " << level;
            // For level 7 the nearest float to 0.7 is 0x3F333333, which gives only 6, so the level
            // starts at 0x3F333334. The other levels' nearest floats are not below the tenth they
            // stand for.
            const bool justBelow = level == 7 || level == 9;
            EXPECT_EQ(bitsOf(first), bitsOf(nearestFloat(level / 10.0)) + (justBelow ? 1u : 0u)) << "level " << level;
        }
    }
    std::fesetround(original);
}

TEST(Progress, WholeRegionTestsTakeOnlyZerosNaNsAndExactlyOne) {
    // Both predicates are false for anything strictly between 0 and 1, and also outside that
    // range: -1 is not taken for 0, nor infinity for 1.
    const struct { float progress; bool va, vb; const char* name; } cases[] = {
        {0.0f, true, false, "+0"}, {-0.0f, true, false, "-0"},
        {kQuietNaN, true, false, "quiet NaN"}, {-kQuietNaN, true, false, "negative quiet NaN"},
        {kSignallingNaN, true, false, "signalling NaN"},
        {kNegativeSignallingNaN, true, false, "negative signalling NaN"},
        {1.0f, false, true, "1"}, {kBelowOne, false, false, "1 - ulp"}, {kAboveOne, false, false, "1 + ulp"},
        {-1.0f, false, false, "-1"}, {kSmallestSubnormal, false, false, "smallest subnormal"},
        {kInfinity, false, false, "+infinity"}, {0.5f, false, false, "0.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(showsVaWhole(c.progress), c.va) << "progress " << c.name;
        EXPECT_EQ(showsVbWhole(c.progress), c.vb) << "progress " << c.name;
    }
}

TEST(Progress, IndependentOfRoundingModeAndRaisesNoFlag) {
    const int original = std::fegetround();
    for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        std::feclearexcept(FE_ALL_EXCEPT);
        // Results are kept in an array and checked later, since the checks and their messages
        // could raise flags of their own.
        int32_t levels[std::size(kLevels)];
        for (size_t i = 0; i < std::size(kLevels); ++i) levels[i] = revealLevel(kLevels[i].progress);
        const int raised = std::fetestexcept(FE_ALL_EXCEPT);
        // Read before the original mode is restored, to show that the calls left the mode as they
        // found it.
        const int roundingAfter = std::fegetround();
        std::fesetround(original);
        EXPECT_EQ(raised, 0) << "rounding mode " << mode;
        EXPECT_EQ(roundingAfter, mode);
        for (size_t i = 0; i < std::size(kLevels); ++i) {
            EXPECT_EQ(levels[i], kLevels[i].level) << "progress " << kLevels[i].name << ", rounding mode " << mode;
        }
    }
}

namespace {

double doubleFromBits(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Doubles of every kind: random bit patterns (mostly huge or tiny), and doubles next
// to floats of every range, where the rounding decides (ties included).
std::vector<double> conversionSamples() {
    // The fixed seed gives the same samples on every run, so a mismatch can be reproduced.
    std::mt19937_64 random(20261222);
    std::vector<double> samples;
    for (int i = 0; i < 100000; ++i) samples.push_back(doubleFromBits(random()));
    for (int i = 0; i < 100000; ++i) {
        // Widening a float to a double is exact, and for a normal float it leaves the low 29 bits
        // of the fraction zero.
        const double nearFloat = static_cast<double>(floatFromBits(static_cast<uint32_t>(random())));
        uint64_t bits;
        std::memcpy(&bits, &nearFloat, sizeof bits);
        // Every fourth sample flips bit 28 alone, half a float's step in the normal range, and so
        // an exact tie. The others flip random bits up to bit 29, the float's own last bit, and
        // land anywhere around it.
        const uint64_t lowBits = i % 4 == 0 ? uint64_t{1} << 28 : random() & ((uint64_t{1} << 30) - 1);
        samples.push_back(doubleFromBits(bits ^ lowBits));
    }
    return samples;
}

}  // namespace

TEST(Progress, NearestFloatRoundsToNearestEven) {
    // A tie goes to the float whose last bit is 0. In 0x3FEFFFFFF0000000 the last kept bit is 1,
    // so it rounds up and carries through the fraction into the exponent, giving 1; in
    // 0x3FEFFFFFD0000000 it is 0, so the value stays at 0x3F7FFFFE.
    const struct { uint64_t bits; uint32_t expected; const char* name; } cases[] = {
        {0x3FE6666666666666u, 0x3F333333u, "0.7, below 0.7f's neighbour above"},
        {0x3FF0000000000000u, 0x3F800000u, "1"},
        {0x3FEFFFFFF0000000u, 0x3F800000u, "halfway between 1 - ulp and 1: to even"},
        {0x3FEFFFFFD0000000u, 0x3F7FFFFEu, "halfway between 1 - 2 ulp and 1 - ulp: to even"},
        {0x47EFFFFFE0000000u, 0x7F7FFFFFu, "largest float"},
        {0x47EFFFFFF0000000u, 0x7F800000u, "halfway above the largest float: to infinity"},
        {0x7E37E43C8800759Cu, 0x7F800000u, "1e300"}, {0xFE37E43C8800759Cu, 0xFF800000u, "-1e300"},
        {0x3690000000000000u, 0x00000000u, "half the smallest subnormal: to zero"},
        {0x3690000000000001u, 0x00000001u, "just above half the smallest subnormal"},
        {0x36A8000000000000u, 0x00000002u, "1.5 smallest subnormals: to even"},
        {0x380FFFFFF0000000u, 0x00800000u, "halfway below the smallest normal: carries into it"},
        {0x8000000000000001u, 0x80000000u, "negative subnormal double"},
        {0x7FF0000000000000u, 0x7F800000u, "+infinity"},
        {0x7FF8000000000000u, 0x7FC00000u, "quiet NaN"},
        {0xFFF0000020000001u, 0xFFC00001u, "negative signalling NaN, quieted, payload kept"},
    };
    for (const auto& c : cases) EXPECT_EQ(bitsOf(nearestFloat(doubleFromBits(c.bits))), c.expected) << c.name;
}

TEST(Progress, NearestFloatIsTheDefaultConversionInEveryRoundingMode) {
    const std::vector<double> samples = conversionSamples();
    const int original = std::fegetround();
    // The cast follows the current rounding mode, so the reference values must be made in
    // round-to-nearest before the loop changes it.
    ASSERT_EQ(std::fesetround(FE_TONEAREST), 0);
    std::vector<uint32_t> expected;
    for (double sample : samples) expected.push_back(bitsOf(static_cast<float>(sample)));
    for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        std::feclearexcept(FE_ALL_EXCEPT);
        std::vector<uint32_t> converted;
        for (double sample : samples) converted.push_back(bitsOf(nearestFloat(sample)));
        // The IEEE flags only: the i386 ABI returns a float on the x87 stack, and
        // loading a subnormal there sets x87's own denormal-operand flag.
        const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT);
        std::fesetround(original);
        EXPECT_EQ(raised, 0) << "rounding mode " << mode;
        // The count rises only where the bits differ; the first five mismatches are printed in
        // full, and the total is checked after the loop.
        size_t mismatches = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            if (converted[i] != expected[i] && ++mismatches <= 5) {
                ADD_FAILURE() << "rounding mode " << mode << ": " << samples[i] << " gave " << std::hex
                              << converted[i] << ", not " << expected[i];
            }
        }
        EXPECT_EQ(mismatches, 0u) << "rounding mode " << mode;
    }
}

TEST(Progress, SaturatedProgressTakesAnyDoubleToZeroToOne) {
    const double infinity = doubleFromBits(0x7FF0000000000000u);
    // Values above 1 must stop at 1 before they reach the level: 3e8 unclamped would wrap to a
    // negative one.
    const struct { double progress; uint32_t expected; const char* name; } cases[] = {
        {0.7, bitsOf(0.7f), "0.7: the nearest float, level 6"}, {0.35, bitsOf(0.35f), "0.35"},
        {1.0, bitsOf(1.0f), "1"}, {1.0000000001, bitsOf(1.0f), "just above 1"}, {3e8, bitsOf(1.0f), "3e8"},
        {1e30, bitsOf(1.0f), "1e30"}, {infinity, bitsOf(1.0f), "+infinity"},
        {0.0, 0u, "0"}, {-0.0, 0u, "-0, as +0"}, {-1e-300, 0u, "just below 0"}, {-3e8, 0u, "-3e8"},
        {-infinity, 0u, "-infinity"}, {doubleFromBits(0x7FF8000000000000u), 0u, "quiet NaN"},
        {doubleFromBits(0xFFF0000000000001u), 0u, "negative signalling NaN"},
        {doubleFromBits(0x7FF0000000000001u), 0u, "signalling NaN"},
        {1e-300, 0u, "a double below every float: 0, showing A"},
    };
    for (const auto& c : cases) {
        // Compared as bits because -0 equals +0 as a float, and the result for -0 has to be +0.
        EXPECT_EQ(bitsOf(pebblize::saturatedProgress(c.progress)), c.expected) << c.name;
    }
}
