#include "render/progress.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstring>

#include "tests/support/float_bits.h"

using pebblize::revealLevel;
using pebblize::showsVaWhole;
using pebblize::showsVbWhole;

namespace {

const float kQuietNaN = floatFromBits(0x7FC00000u);
const float kSignallingNaN = floatFromBits(0x7F800001u);
const float kNegativeSignallingNaN = floatFromBits(0xFFA00000u);
const float kInfinity = floatFromBits(0x7F800000u);
const float kSmallestSubnormal = floatFromBits(0x00000001u);
const float kLargestSubnormal = floatFromBits(0x007FFFFFu);
const float kBelowOne = floatFromBits(0x3F7FFFFFu);
const float kAboveOne = floatFromBits(0x3F800001u);
const float kLargest = floatFromBits(0x7F7FFFFFu);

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

TEST(Progress, WholeRegionTestsTakeOnlyZerosNaNsAndExactlyOne) {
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
        int32_t levels[std::size(kLevels)];
        for (size_t i = 0; i < std::size(kLevels); ++i) levels[i] = revealLevel(kLevels[i].progress);
        const int raised = std::fetestexcept(FE_ALL_EXCEPT);
        const int roundingAfter = std::fegetround();
        std::fesetround(original);
        EXPECT_EQ(raised, 0) << "rounding mode " << mode;
        EXPECT_EQ(roundingAfter, mode);
        for (size_t i = 0; i < std::size(kLevels); ++i) {
            EXPECT_EQ(levels[i], kLevels[i].level) << "progress " << kLevels[i].name << ", rounding mode " << mode;
        }
    }
}
