/*
 * Checks that BMP pictures survive being written and read back, and that input or output which
 * cannot be handled ends in an error. Pictures filled by a formula go to a scratch folder and are
 * compared after reading, once as the writer stores them and once with the rows turned top-down by
 * hand. Faulty files are made mostly by changing or cutting a good one, and the error text is
 * searched for the path and the fault. The last test covers writes that fail or are abandoned,
 * which must leave nothing on disk.
 */
#include "tools/imaging/bmp_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/support/scratch_folder.h"

namespace {

using pebblize::Picture;
using pebblize::readBmp;
using pebblize::ToolError;
using pebblize::writeBmp;

// Row 0 runs 1, 8, 15 and row 1 starts at 32. At the widths used here no value repeats within a
// row, so swapped channels, shifted columns or exchanged rows break a comparison.
Picture numbered(int32_t width, int32_t height) {
    Picture picture(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width * 3; ++x) picture.pixel(0, y)[x] = static_cast<uint8_t>(y * 31 + x * 7 + 1);
    }
    return picture;
}

// The folder is made at the first call and shared by the tests until the program exits, so a name
// used twice means the same file.
std::string scratchPath(const std::string& name) {
    static const ScratchFolder folder("bmp-test");
    return (folder / name).string();
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void putFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void putU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The same picture stored top-down: height negated, rows in file order from the top.
std::vector<uint8_t> topDown(const std::vector<uint8_t>& bottomUp, const Picture& picture) {
    std::vector<uint8_t> bytes = bottomUp;
    // The height is the signed field at byte 22: a height of 5 becomes -5, stored as 0xFFFFFFFB.
    putU32(bytes, 22, static_cast<uint32_t>(-picture.height));
    const size_t stride = picture.stride();
    for (int32_t y = 0; y < picture.height; ++y) std::memcpy(bytes.data() + 54 + y * stride, picture.pixel(0, y), stride);
    return bytes;
}

}  // namespace

TEST(BmpFile, RoundTripsOddWidthsInBothRowOrders) {
    const std::string path = scratchPath("round-trip.bmp");
    // At 3 bytes a pixel, rows padded to 4 bytes need 0 to 3 bytes of padding, and these widths
    // cover each case: 4 needs none, 1 needs one, 2 needs two and 3 needs three.
    for (int32_t width : {1, 2, 3, 4, 5, 7, 13}) {
        for (int32_t height : {1, 2, 5}) {
            const Picture picture = numbered(width, height);
            writeBmp(path, picture);
            const std::vector<uint8_t> written = fileBytes(path);
            ASSERT_EQ(written.size(), 54 + static_cast<size_t>(picture.stride()) * height) << width << "x" << height;
            EXPECT_EQ(readBmp(path), picture) << "bottom-up " << width << "x" << height;
            putFile(path, topDown(written, picture));
            EXPECT_EQ(readBmp(path), picture) << "top-down " << width << "x" << height;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
    std::filesystem::remove(path);
}

TEST(BmpFile, RejectsWhatItCannotTakeNamingTheFileAndTheFault) {
    writeBmp(scratchPath("good.bmp"), numbered(5, 3));
    // A 5x3 picture has rows of 15 bytes padded to 16, so the file is 54 + 3 * 16 = 102 bytes, and
    // the case with its pixels cut has 101.
    const std::vector<uint8_t> good = fileBytes(scratchPath("good.bmp"));
    auto with = [&](size_t at, uint32_t value, int width) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &value, width);  // little-endian, as the file
        return bytes;
    };
    // Keeps only the headers, so the claimed size has no pixels behind it.
    auto claiming = [&](uint32_t width, uint32_t height) {
        std::vector<uint8_t> headers(good.begin(), good.begin() + 54);
        putU32(headers, 18, width);
        putU32(headers, 22, height);
        return headers;
    };
    const struct { const char* name; std::vector<uint8_t> bytes; const char* says; } cases[] = {
        {"empty", {}, "not a BMP file"},
        {"a PNG", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0}, "not a BMP file"},
        {"headers cut", std::vector<uint8_t>(good.begin(), good.begin() + 30), "truncated"},
        {"pixels cut", std::vector<uint8_t>(good.begin(), good.end() - 1), "truncated"},
        {"8 bits", with(28, 8, 2), "8 bits per pixel"},
        {"32 bits", with(28, 32, 2), "32 bits per pixel"},
        {"run-length", with(30, 1, 4), "compressed (method 1)"},
        {"bit fields", with(30, 3, 4), "compressed (method 3)"},
        {"OS/2 header", with(14, 12, 4), "old-style 12-byte"},
        {"zero width", with(18, 0, 4), "unusable size"},
        {"zero height", with(22, 0, 4), "unusable size"},
        {"huge", with(18, 0x7FFFFFFF, 4), "unusable size"},
        // Sizes whose byte count wraps in 32 bits, and 805 MB of pixels claimed by a
        // file of 54 bytes: refused before anything is allocated.
        {"65536 x 65536", claiming(65536, 65536), "unusable size 65536 x 65536"},
        {"16384 x 16384, headers only", claiming(16384, 16384), "truncated: 54 bytes, the headers call for 805306422"},
        {"pixels before the headers", with(10, 20, 4), "lies inside the headers"},
    };
    for (const auto& c : cases) {
        const std::string path = scratchPath("bad.bmp");
        putFile(path, c.bytes);
        try {
            readBmp(path);
            ADD_FAILURE() << c.name << ": read without complaint";
        } catch (const ToolError& error) {
            // The message must hold the path as well as the fault, so that a user with several
            // files knows which one to look at.
            EXPECT_NE(std::string(error.what()).find(path + ": "), std::string::npos) << c.name << ": " << error.what();
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << c.name << ": " << error.what();
        }
        std::filesystem::remove(path);
    }
    EXPECT_THROW(readBmp(scratchPath("missing.bmp")), ToolError);
    // A folder exists but is no file, and must end in the same error type as a missing file.
    EXPECT_THROW(readBmp(std::filesystem::temp_directory_path().string()), ToolError);
    std::filesystem::remove(scratchPath("good.bmp"));
}

TEST(BmpFile, AFailedWriteLeavesNeitherTheFileNorAPartialOne) {
    const std::string folder = scratchPath("no-such-folder");
    EXPECT_THROW(writeBmp(folder + "/frame.bmp", numbered(3, 2)), ToolError);
    EXPECT_FALSE(std::filesystem::exists(folder));

    const std::string path = scratchPath("abandoned.bmp");
    {
        pebblize::AtomicFile file(path);
        file.write("BM", 2);
        // Shows that the bytes go to the .partial name first; without this check the two below
        // would also pass if nothing had been written.
        EXPECT_TRUE(std::filesystem::exists(path + ".partial"));
    }  // never committed, as when a later step throws
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
    EXPECT_FALSE(std::filesystem::exists(path));
}
