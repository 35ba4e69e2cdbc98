/*
 * Checks that a picture split into its even and odd lines weaves back unchanged, and that a run of
 * frame lines maps to the right rows of each field.
 */
#include "tools/imaging/fields.h"

#include <gtest/gtest.h>

using pebblize::Field;
using pebblize::fieldRowsOf;
using pebblize::Picture;

TEST(Fields, SplitAndWeaveGiveTheFrameBack) {
    for (int32_t height : {1, 2, 3, 4, 7}) {
        Picture frame(5, height);
        for (size_t i = 0; i < frame.bytes.size(); ++i) frame.bytes[i] = static_cast<uint8_t>(i * 11);
        const Picture even = splitField(frame, Field::Even), odd = splitField(frame, Field::Odd);
        EXPECT_EQ(even.height, (height + 1) / 2);
        EXPECT_EQ(odd.height, height / 2);
        // A one-line frame leaves the odd field with no rows, so there is no pixel to read.
        if (height > 1) {
            EXPECT_EQ(*odd.pixel(0, 0), *frame.pixel(0, 1));
        }
        Picture woven(5, height);
        weaveField(woven, even, Field::Even);
        weaveField(woven, odd, Field::Odd);
        EXPECT_EQ(woven, frame) << "height " << height;
    }
}

TEST(Fields, FrameLinesMapToFieldRows) {
    const struct { int32_t firstLine, lines; Field field; int32_t first, count; } cases[] = {
        {0, 6, Field::Even, 0, 3}, {0, 6, Field::Odd, 0, 3}, {0, 5, Field::Even, 0, 3}, {0, 5, Field::Odd, 0, 2},
        {3, 4, Field::Even, 2, 2}, {3, 4, Field::Odd, 1, 2}, {3, 1, Field::Even, 2, 0}, {3, 1, Field::Odd, 1, 1},
    };
    for (const auto& c : cases) {
        const pebblize::FieldRows rows = fieldRowsOf(c.firstLine, c.lines, c.field);
        EXPECT_EQ(rows.first, c.first) << "lines " << c.firstLine << "+" << c.lines;
        EXPECT_EQ(rows.count, c.count) << "lines " << c.firstLine << "+" << c.lines;
    }
}
