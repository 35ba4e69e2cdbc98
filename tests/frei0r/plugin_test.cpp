// The frei0r plug-in driven through its functions as a host drives it, its frames
// compared with the module's 3-byte core on the same pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "loaded_plugin.h"
#include "render/geometry.h"
#include "render/progress.h"
#include "render/transition.h"
#include "tests/support/expected_pattern.h"
#include "tests/support/test_paths.h"

namespace {

// GoogleTest builds a new fixture for each test, so each one loads the plug-in, runs init, and
// ends with deinit.
class Frei0rPlugin : public testing::Test {
protected:
    void SetUp() override {
        // A function that was not found is a null pointer, so this has to stop the test before
        // init is called through one.
        ASSERT_TRUE(plugin.usable()) << testPath(0) << ": " << plugin.fault();
        ASSERT_EQ(plugin.init(), 1);
    }
    void TearDown() override {
        // TearDown runs even when SetUp has failed, and deinit may then be null.
        if (plugin.usable()) plugin.deinit();
    }

    LoadedPlugin plugin{testPath(0)};
};

// Two RGBA pictures that differ at every byte, alpha varying across both, and the
// same pixels' colours as 24-bit pictures for the module's core.
struct PicturePair {
    // vb takes its length from va, which works because va is declared, and so initialised, before
    // it.
    PicturePair(int32_t width, int32_t height) : width(width), height(height), va(size_t(width) * height), vb(va.size()) {
        for (size_t i = 0; i < va.size(); ++i) {
            // Each byte of va has its lowest bit set and each byte of vb has it clear, so the two
            // differ everywhere. For i = 1 the product 0x9E3779B1 becomes 0x9F3779B1 in va and
            // 0x60C8864E in vb.
            va[i] = static_cast<uint32_t>(i * 2654435761u) | 0x01010101u;
            vb[i] = ~va[i] & 0xFEFEFEFEu;
        }
    }
    // Copies the first three bytes of each pixel as they lie in memory and drops the fourth,
    // alpha. Rows start stride3 bytes apart; bytes left over at a row's end stay zero.
    std::vector<uint8_t> rgb(const std::vector<uint32_t>& rgba) const {
        std::vector<uint8_t> bytes(stride3 * height);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                std::memcpy(&bytes[y * stride3 + 3 * size_t(x)], &rgba[size_t(y) * width + x], 3);
            }
        }
        return bytes;
    }

    // The frame the plug-in must give: each pixel whole from the picture whose colour
    // the 3-byte core put there at the progress taken to 0 to 1.
    std::vector<uint32_t> expectedFrame(double progress) const {
        // The core draws from the 24-bit copies, and its output serves only to tell which picture
        // each pixel came from; the expected pixel is then taken from the 32-bit original, alpha
        // included.
        std::vector<uint8_t> va3 = rgb(va), vb3 = rgb(vb), out3(va3.size(), 0);
        pebblize::renderTransition({out3.data(), va3.data(), vb3.data(), width, pebblize::saturatedProgress(progress), 0, 0,
                                    width, height},
                                   pebblize::FullFrame);
        std::vector<uint32_t> expected(va.size());
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                // The two layouts need separate offsets: 24-bit rows are stride3 bytes apart,
                // while 32-bit rows follow each other directly. In a picture 2 wide, row 1, column
                // 1 is at byte stride3 + 3 and at element 3.
                const size_t at3 = y * stride3 + 3 * size_t(x), at = size_t(y) * width + x;
                // One comparison with Va is enough, since the pictures share no byte at the same
                // place.
                expected[at] = std::memcmp(&out3[at3], &va3[at3], 3) == 0 ? va[at] : vb[at];
            }
        }
        return expected;
    }

    // The order matters: stride3 is computed from width, so width must be declared before it.
    int32_t width, height;
    size_t stride3 = static_cast<size_t>(pebblize::rowStride(width));
    std::vector<uint32_t> va, vb;
};

// Parameter 0 is progress. The plug-in is given the address of this function's own copy, which is
// valid only during the call.
void setProgress(LoadedPlugin& plugin, f0r_instance_t instance, double progress) {
    plugin.setParamValue(instance, &progress, 0);
}

}  // namespace

TEST_F(Frei0rPlugin, DescribesOneMixerOfRgbaFramesWithAProgressParameter) {
    f0r_plugin_info_t info{};
    plugin.getPluginInfo(&info);
    EXPECT_STREQ(info.name, "pebblize");
    EXPECT_STREQ(info.explanation, "Va pebblizes into Vb.");
    EXPECT_STREQ(info.author, "Pebblize Team");
    EXPECT_EQ(info.plugin_type, F0R_PLUGIN_TYPE_MIXER2);
    EXPECT_EQ(info.color_model, F0R_COLOR_MODEL_PACKED32);
    EXPECT_EQ(info.frei0r_version, 1);
    EXPECT_EQ(info.num_params, 2);

    f0r_param_info_t param{};
    plugin.getParamInfo(&param, 0);
    EXPECT_STREQ(param.name, "progress");
    EXPECT_EQ(param.type, F0R_PARAM_DOUBLE);
    EXPECT_NE(param.explanation, nullptr);
    plugin.getParamInfo(&param, 1);
    EXPECT_STREQ(param.name, "cell size");
    EXPECT_EQ(param.type, F0R_PARAM_DOUBLE);
    EXPECT_NE(std::string(param.explanation).find("1 + round(63 x value)"), std::string::npos) << param.explanation;

    // The indices just outside the two parameters, and one further on, must leave the caller's
    // record as it was.
    for (int index : {-1, 2, 3}) {
        f0r_param_info_t untouched{"unchanged", 99, nullptr};
        plugin.getParamInfo(&untouched, index);
        EXPECT_STREQ(untouched.name, "unchanged") << "parameter " << index;
        EXPECT_EQ(untouched.type, 99) << "parameter " << index;
    }
}

TEST_F(Frei0rPlugin, ProgressStartsAtZeroAndReadsBackAsSet) {
    f0r_instance_t instance = plugin.construct(4, 4);
    ASSERT_NE(instance, nullptr);
    double value = -1;
    plugin.getParamValue(instance, &value, 0);
    EXPECT_EQ(value, 0.0);
    // Values come back exactly, as doubles and not limited to 0 to 1: 0.37 would change if it
    // passed through a float, and 1e300 would not fit one. The last value set is the one expected
    // again below.
    for (double set : {0.37, 1.0, -2.5, 1e300}) {
        setProgress(plugin, instance, set);
        plugin.getParamValue(instance, &value, 0);
        EXPECT_EQ(value, set);
    }
    double other = 0.5;
    plugin.setParamValue(instance, &other, 2);  // no such parameter: ignored
    plugin.getParamValue(instance, &value, 0);
    EXPECT_EQ(value, 1e300);
    plugin.getParamValue(instance, &value, 1);
    EXPECT_EQ(value, 0.0);  // cells of one pixel unless set
    plugin.destruct(instance);
}

TEST_F(Frei0rPlugin, FramesEqualTheModuleCoreAtEveryStepAndSize) {
    const double infinity = std::numeric_limits<double>::infinity();
    // One instance draws all of these in turn, so a frame must not depend on the progress before
    // it. NaN, the infinities and values beyond 0 to 1 are compared with the core at their
    // saturated progress.
    const double progresses[] = {0.0, std::numeric_limits<double>::quiet_NaN(), 0.05, 0.1, 0.3, 0.5, 0.7, 0.9,
                                 0.95, 0.999, 1.0, 1.5, -0.25, 1e300, infinity, 3e8, 2.2e8, -3e8, -infinity};
    // Widths and heights leave remainders of 0, 1 and 2 when divided by 3, and some are smaller
    // than one 3 x 3 tile.
    const struct { int32_t width, height; } sizes[] = {{1, 1}, {2, 5}, {7, 4}, {12, 3}, {13, 11}, {50, 2}, {1, 9}};
    for (const auto& size : sizes) {
        PicturePair pictures(size.width, size.height);
        f0r_instance_t instance = plugin.construct(size.width, size.height);
        ASSERT_NE(instance, nullptr);
        for (double progress : progresses) {
            setProgress(plugin, instance, progress);
            // The filler has both even and odd bytes, while va's are all odd and vb's all even, so
            // a pixel left unwritten cannot pass for either picture.
            std::vector<uint32_t> out(pictures.va.size(), 0xDEADBEEF);
            plugin.update2(instance, 0.0, pictures.va.data(), pictures.vb.data(), nullptr, out.data());
            EXPECT_EQ(out, pictures.expectedFrame(progress))
                << size.width << "x" << size.height << ", progress " << progress;
        }
        plugin.destruct(instance);
    }
}

TEST_F(Frei0rPlugin, InstancesKeepTheirOwnSizeAndProgress) {
    PicturePair small(5, 4), large(31, 7);
    f0r_instance_t first = plugin.construct(5, 4), second = plugin.construct(31, 7);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    setProgress(plugin, first, 0.25);
    setProgress(plugin, second, 0.85);
    // Both instances are set before either draws, and they take turns twice, so a size or progress
    // shared between them would spoil a frame. The changing time must make no difference.
    for (int round = 0; round < 2; ++round) {
        std::vector<uint32_t> outSmall(small.va.size()), outLarge(large.va.size());
        plugin.update2(first, round, small.va.data(), small.vb.data(), nullptr, outSmall.data());
        plugin.update2(second, round, large.va.data(), large.vb.data(), nullptr, outLarge.data());
        EXPECT_EQ(outSmall, small.expectedFrame(0.25));
        EXPECT_EQ(outLarge, large.expectedFrame(0.85));
    }
    plugin.destruct(first);
    plugin.destruct(second);
}

TEST_F(Frei0rPlugin, SizesItCannotAddressAreRefusedAndMissingFramesIgnored) {
    // At 4 bytes a pixel, 0x20000000 pixels make a row of 2^31 bytes, one more than int32_t can
    // hold; 0x80000000 rows is the same number.
    EXPECT_EQ(plugin.construct(0x20000000u, 1), nullptr);
    EXPECT_EQ(plugin.construct(1, 0x80000000u), nullptr);

    // An empty frame is not refused: the instance is made, and drawing with it writes nothing,
    // even though the output pointer is valid.
    f0r_instance_t empty = plugin.construct(0, 0);
    ASSERT_NE(empty, nullptr);
    setProgress(plugin, empty, 0.5);
    uint32_t untouched = 0xDEADBEEF;
    const uint32_t source = 0;
    plugin.update2(empty, 0, &source, &source, nullptr, &untouched);
    EXPECT_EQ(untouched, 0xDEADBEEFu);
    plugin.destruct(empty);

    PicturePair pictures(3, 3);
    f0r_instance_t instance = plugin.construct(3, 3);
    setProgress(plugin, instance, 0.5);
    std::vector<uint32_t> out(9, 0xDEADBEEF);
    // Each of these four calls lacks one thing: Va, Vb, the instance, then the output. The first
    // three must leave out as it was; the last has only to return.
    plugin.update2(instance, 0, nullptr, pictures.vb.data(), nullptr, out.data());
    plugin.update2(instance, 0, pictures.va.data(), nullptr, nullptr, out.data());
    plugin.update2(nullptr, 0, pictures.va.data(), pictures.vb.data(), nullptr, out.data());
    plugin.update2(instance, 0, pictures.va.data(), pictures.vb.data(), nullptr, nullptr);
    EXPECT_EQ(out, std::vector<uint32_t>(9, 0xDEADBEEF));
    plugin.destruct(instance);
    plugin.destruct(nullptr);
}

TEST_F(Frei0rPlugin, CellSizeRunsFromOnePixelAtZeroToSixtyFourAtOne) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The size is 1 + round(63 x value), the value first taken to 0 to 1: 0.5 gives 31.5, rounded
    // to 32, so 33. NaN counts as 0.
    const struct { double value; int32_t cell; } cases[] = {
        {0.0, 1}, {1.0, 64}, {0.5, 33}, {1 / 63.0, 2}, {4 / 63.0, 5}, {-3.0, 1}, {7.0, 64}, {nan, 1}};
    // Large enough for the biggest cells: at 64 pixels, three whole cells and part of a fourth fit
    // across, and a second row of cells begins.
    constexpr int32_t kWidth = 200, kHeight = 70;
    PicturePair pictures(kWidth, kHeight);
    f0r_instance_t instance = plugin.construct(kWidth, kHeight);
    ASSERT_NE(instance, nullptr);
    setProgress(plugin, instance, 0.45);
    for (const auto& c : cases) {
        // A copy, because setParamValue takes a pointer to non-const data and c is const.
        double value = c.value;
        plugin.setParamValue(instance, &value, 1);
        std::vector<uint32_t> out(pictures.va.size(), 0xDEADBEEF);
        plugin.update2(instance, 0.0, pictures.va.data(), pictures.vb.data(), nullptr, out.data());
        int wrong = 0;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                const size_t at = size_t(y) * kWidth + x;
                // The expected source comes from the tests' own statement of the rule, not from
                // the core. Level 4 belongs to the progress of 0.45 set above, so the two must
                // change together.
                const auto& source = expectedSourceInCells(0, 4, y, x, c.cell) == 'b' ? pictures.vb : pictures.va;
                // Mismatches are counted, so a wrong cell size gives one failure with a total
                // instead of up to 14000.
                wrong += out[at] != source[at];
            }
        }
        EXPECT_EQ(wrong, 0) << "cell size " << c.value << ": cells of " << c.cell;
    }
    plugin.destruct(instance);
}
