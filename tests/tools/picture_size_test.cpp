/*
 * Checks the limit on a picture's byte count, the message for a failed allocation, and the grid
 * and pixels of a contact sheet. Sizes go in as 64-bit numbers, and products that would wrap in 32
 * bits must still be refused. The sheet tests first pin down the layout numbers, then place frames
 * through such a layout and read the pixels back.
 */
#include "tools/imaging/picture_size.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tools/imaging/contact_sheet.h"

using pebblize::ToolError;

TEST(PictureSize, OneRuleInSixtyFourBitsNamingTheSubject) {
    // 65536 x 43691 pixels of three bytes make 2^33 + 65536, which would wrap to 65536. A row of
    // 715827882 pixels has 2147483646 bytes, but 2147483648 once rounded up to a multiple of four,
    // one past the limit.
    const struct { int64_t width, height; bool usable; } cases[] = {
        {1, 1, true}, {640, 480, true}, {16384, 16384, true}, {640000, 480, true},
        // 2^31 - 1 bytes at most: a row of 65536 pixels takes 196608 bytes.
        {65536, 10922, true}, {65536, 10923, false},
        // Products that wrap in 32 bits.
        {65536, 43691, false}, {65536, 65536, false}, {40000, 40000, false}, {65536, 21846, false},
        {715827881, 1, true}, {715827882, 1, false}, {1, 2147483648LL, false}, {0, 5, false}, {5, 0, false}, {-1, 5, false},
    };
    for (const auto& c : cases) {
        const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
        if (c.usable) {
            EXPECT_NO_THROW(pebblize::checkPictureSize("--size", c.width, c.height)) << size;
            continue;
        }
        try {
            pebblize::checkPictureSize("--size", c.width, c.height);
            ADD_FAILURE() << size << " passed";
        } catch (const ToolError& error) {
            // A search that may start no later than position 0 is a prefix test: the subject and
            // the size must open the message.
            EXPECT_EQ(std::string(error.what()).rfind("--size: unusable size " + size + ": ", 0), 0u) << error.what();
        }
    }
}

TEST(PictureSize, AFailedAllocationIsNamed) {
    try {
        pebblize::allocating("--size 640000x480", "the pictures", []() -> int { throw std::bad_alloc(); });
        ADD_FAILURE() << "no error";
    } catch (const ToolError& error) {
        EXPECT_STREQ(error.what(), "--size 640000x480: not enough memory for the pictures");
    }
}

TEST(ContactSheet, LargeFramesShrinkByAWholeFactorToStayWithinTheLimit) {
    // In 66 columns, tiles of 58 pixels take 4 + 66 * (58 + 4) = 4096; a shrink of 1129 would
    // round 65536 up to tiles of 59 and take 4162. Likewise 4 + 4 * 1924 = 7700 forces four
    // columns of 1920 down to half size.
    const struct { int32_t width, height, frames, columns, rows, shrink, tileWidth, tileHeight; } cases[] = {
        {50, 37, 11, 4, 3, 1, 50, 37},
        {1920, 1080, 11, 4, 3, 2, 960, 540},
        {1920, 1080, 100, 10, 10, 5, 384, 216},
        {3840, 2160, 25, 5, 5, 5, 768, 432},
        {65536, 1, 4291, 66, 66, 1130, 58, 1},
        {7, 5, 1, 1, 1, 1, 7, 5},
    };
    for (const auto& c : cases) {
        const pebblize::SheetLayout layout = pebblize::sheetLayout(c.width, c.height, c.frames);
        const std::string name = std::to_string(c.frames) + " frames of " + std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(layout.columns, c.columns) << name;
        EXPECT_EQ(layout.rows, c.rows) << name;
        EXPECT_EQ(layout.shrink, c.shrink) << name;
        EXPECT_EQ(layout.tileWidth, c.tileWidth) << name;
        EXPECT_EQ(layout.tileHeight, c.tileHeight) << name;
        EXPECT_LE(layout.width, pebblize::kMostSheetSide) << name;
        EXPECT_LE(layout.height, pebblize::kMostSheetSide) << name;
    }
    // In a near-square grid even one-pixel tiles need 837 columns of 5 pixels, 4189 with the
    // border.
    EXPECT_THROW(pebblize::sheetLayout(10, 10, 700000), ToolError);
}

TEST(ContactSheet, ATileIsEachFrameOrTheRoundedMeanOfItsBlocks) {
    // One frame too wide for the sheet at full size: shrunk twice.
    pebblize::Picture frame(4100, 3);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < frame.width; ++x) {
            for (int channel = 0; channel < 3; ++channel) frame.pixel(x, y)[channel] = static_cast<uint8_t>(x % 2 + 2 * y + channel);
        }
    }
    pebblize::ContactSheet sheet(pebblize::sheetLayout(frame.width, frame.height, 1));
    ASSERT_EQ(sheet.layout().shrink, 2);
    sheet.place(0, frame);
    const pebblize::Picture& picture = sheet.picture();
    // Rows 0-1 of the frame: values c, c+1, c+2, c+3 average to c + 1.5, rounded up;
    // row 2 alone: c and c+1 average to c + 0.5, rounded up.
    EXPECT_EQ(picture.pixel(4, 4)[0], 2);
    EXPECT_EQ(picture.pixel(4, 4)[2], 4);
    EXPECT_EQ(picture.pixel(4, 5)[0], 5);
    EXPECT_EQ(picture.pixel(3, 4)[0], 96) << "the gap keeps the ground";

    pebblize::Picture small(5, 4);
    for (size_t i = 0; i < small.bytes.size(); ++i) small.bytes[i] = static_cast<uint8_t>(i);
    pebblize::ContactSheet exact(pebblize::sheetLayout(5, 4, 3));
    exact.place(2, small);
    for (int32_t y = 0; y < 4; ++y) {
        // Three frames make two columns, so frame 2 opens the second row: border 4, tile 4, gap 4.
        // The 15 bytes are five pixels, without any row padding.
        EXPECT_EQ(std::memcmp(exact.picture().pixel(4, 4 + 4 + 4 + y), small.pixel(0, y), 15), 0) << "row " << y;
    }
}
