/*
 * Checks the description record that the module's getInfo fills, at fixed byte offsets. Tables
 * give the expected texts and 32-bit words, and a predicate marks the ranges that must keep the
 * caller's bytes. The tests run getInfo on prefilled buffers, twice on one buffer, and on a null
 * pointer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "loaded_module.h"

namespace {

int32_t wordAt(const std::vector<uint8_t>& record, size_t offset) {
    int32_t word;
    std::memcpy(&word, record.data() + offset, sizeof word);
    return word;
}

struct Text { size_t offset; const char* text; };
const Text kTexts[] = {{0, "F/X"}, {45, "Pebblize-F/X"}, {65, "Va pebblizes into Vb."}};
const struct { size_t offset; int32_t value; } kWords[] = {
    {196, 1}, {200, 0}, {204, 0}, {208, 0}, {212, 0}, {216, 0}, {220, 0}, {248, 0}, {264, 40},
};

// Bytes the module must leave as the host put them.
bool hostOwned(size_t offset) {
    // Ranges are half open and fit around the words: the one at 220 ends with byte 223, so host
    // bytes resume at 224.
    return (offset >= 25 && offset < 45) || (offset >= 194 && offset < 196) || (offset >= 224 && offset < 248) ||
           (offset >= 252 && offset < 264) || offset >= 268;
}

}  // namespace

TEST(Description, FillsTextsAndWordsAndLeavesHostBytesAlone) {
    LoadedModule module;
    ASSERT_TRUE(module.usable());
    // Several fills are needed because a stray write goes unnoticed when its value equals the
    // fill, and the zero words would match a zero fill even if never written.
    for (uint8_t fill : {0xA5, 0x00, 0xFF}) {
        std::vector<uint8_t> record(512, fill);
        ASSERT_EQ(module.getInfo(reinterpret_cast<EffInfo*>(record.data())), 1);
        for (const Text& t : kTexts) {
            const size_t length = std::strlen(t.text);
            // The extra byte compares the terminator, which a nonzero fill would not supply.
            EXPECT_EQ(std::memcmp(record.data() + t.offset, t.text, length + 1), 0) << t.text << ", fill " << +fill;
        }
        for (const auto& w : kWords) EXPECT_EQ(wordAt(record, w.offset), w.value) << "word at " << w.offset;
        for (size_t offset = 0; offset < record.size(); ++offset) {
            if (hostOwned(offset)) {
                EXPECT_EQ(record[offset], fill) << "host byte " << offset << ", fill " << +fill;
            }
        }
    }
}

TEST(Description, SecondCallLeavesTheRecordByteIdentical) {
    LoadedModule module;
    ASSERT_TRUE(module.usable());
    std::vector<uint8_t> record(512, 0xA5);
    module.getInfo(reinterpret_cast<EffInfo*>(record.data()));
    const std::vector<uint8_t> first = record;
    EXPECT_EQ(module.getInfo(reinterpret_cast<EffInfo*>(record.data())), 1);
    EXPECT_EQ(record, first);
}

TEST(Description, NullRecordIsLeftAlone) {
    LoadedModule module;
    ASSERT_TRUE(module.usable());
    EXPECT_EQ(module.getInfo(nullptr), 1);
}
