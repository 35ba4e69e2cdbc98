/*
 * Tests the command-line tool's verbs inside the test's own process, by calling its entry function
 * with argument lists and string streams. Each test has a scratch folder, and the files a command
 * writes there are read back. Rendered frames are turned into text, one character a pixel naming
 * the source it came from, and compared with text worked out from the expected pattern. Other
 * tests compare renders with each other, or check the status and message of commands that must be
 * refused and that these leave no output behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "lumas/luma_map.h"
#include "tests/support/expected_pattern.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"
#include "tools/imaging/bmp_file.h"
#include "tools/imaging/sample_pictures.h"
#include "tools/vfxhost/commands.h"

// The second path on the command line: a module that is no effect plug-in.
const char* notAnEffectPath() { return testPath(1).c_str(); }

namespace {

namespace fs = std::filesystem;
using pebblize::Picture;

struct Outcome {
    int status;
    std::string out, err;
};

// The arguments start at the verb, with no program name in front, so an empty list is a command
// line with nothing typed.
Outcome runCommand(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = vfxhost::runVfxhost(args, out, err);
    return {status, out.str(), err.str()};
}

// Holds the scratch folder, named after the running test, and builds the paths in it.
class Vfxhost : public testing::Test {
protected:
    // Uses forward slashes on each platform, so that a path given to a command can be searched for
    // in its messages as the same text.
    std::string path(const std::string& name) const { return (scratch_ / name).generic_string(); }
    std::string framePath(const std::string& dir, int index) const {
        // The number is padded to three digits as in the tool's file names: index 7 gives
        // /frame-007.bmp, well within the 32 characters.
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%03d.bmp", index);
        return path(dir) + name;
    }

    const ScratchFolder scratch_{"vfxhost-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name())};
};

// 'a' or 'b' for each pixel of the frame inside the region, '?' for neither; Va
// must be untouched outside it.
std::vector<std::string> sources(const Picture& frame, const Picture& va, const Picture& vb, int32_t left, int32_t top,
                                 int32_t width, int32_t height) {
    // Pixels outside the region are skipped, not checked; a test that cares about them compares
    // them with Va itself. A pixel that matches both pictures becomes '=', since its source cannot
    // be told.
    std::vector<std::string> rows;
    for (int32_t y = 0; y < frame.height; ++y) {
        std::string line;
        for (int32_t x = 0; x < frame.width; ++x) {
            const bool inside = x >= left && x < left + width && y >= top && y < top + height;
            const bool isVa = std::equal(frame.pixel(x, y), frame.pixel(x, y) + 3, va.pixel(x, y));
            const bool isVb = std::equal(frame.pixel(x, y), frame.pixel(x, y) + 3, vb.pixel(x, y));
            if (inside) line += isVa && !isVb ? 'a' : isVb && !isVa ? 'b' : isVa ? '=' : '?';
        }
        // Rows above and below the region yield no characters and are dropped, so the result has
        // one string per region row, as expected() returns.
        if (!line.empty()) rows.push_back(line);
    }
    return rows;
}

// What a whole-frame render at this level must show, '=' where Va and Vb agree.
std::vector<std::string> expected(const Picture& va, const Picture& vb, int32_t level, int32_t left, int32_t top,
                                  int32_t width, int32_t height) {
    // The pattern is looked up by r and k, counted from the region's corner, while the pictures
    // are read at left + k and top + r. Pixels where both sources agree get '=' here too, so the
    // two texts can be compared directly.
    std::vector<std::string> rows;
    for (int32_t r = 0; r < height; ++r) {
        std::string line;
        for (int32_t k = 0; k < width; ++k) {
            const bool same = std::equal(va.pixel(left + k, top + r), va.pixel(left + k, top + r) + 3, vb.pixel(left + k, top + r));
            line += same ? '=' : expectedSource(0, level, r, k);
        }
        rows.push_back(line);
    }
    return rows;
}

}  // namespace

TEST_F(Vfxhost, InfoShowsTheDescriptionAndTheVersionBlock) {
    const Outcome run = runCommand({"info", modulePath()});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* line : {"effect name       Pebblize-F/X", "group label       F/X",
                             "description       Va pebblizes into Vb.", "196:1 200:0", "248:0 264:40",
                             "FileVersion       2.0", "FileDescription   effect plug-in DLL",
                             "InternalName      PEBBLIZE", "OriginalFilename  PEBBLIZE.VFX"}) {
        // The spaces between label and value are part of the text searched for, so a change in the
        // column width fails here too.
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    }
}

TEST_F(Vfxhost, RendersEveryFrameAsTheTransitionMustShowIt) {
    // Neither --frames nor --progress is given: the default is eleven frames, from 0 to 1 in
    // tenths.
    const Outcome run = runCommand({"render", modulePath(), "--out", path("frames"), "--size", "50x37", "--sheet", path("sheet.bmp")});
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture va = pebblize::sampleColourBars(50, 37), vb = pebblize::sampleGradientShapes(50, 37);
    // Frames at i / 10; the floats nearest 0.7 and 0.9 lie just below them.
    const int32_t levels[11] = {0, 1, 2, 3, 4, 5, 6, 6, 8, 8, 10};
    // Frame 7 is at the float nearest 0.7, about 0.69999999, and ten times that falls short of 7,
    // so its level is 6. In the same way frame 9 has level 8, whereas the float nearest 0.6 lies
    // just above it and gives 6.
    for (int i = 0; i < 11; ++i) {
        const Picture frame = pebblize::readBmp(framePath("frames", i));
        EXPECT_EQ(sources(frame, va, vb, 0, 0, 50, 37), expected(va, vb, levels[i], 0, 0, 50, 37)) << "frame " << i;
    }

    // At 0.5, exactly five pixels of every complete 3 x 3 cell come from Vb.
    const std::vector<std::string> middle = sources(pebblize::readBmp(framePath("frames", 5)), va, vb, 0, 0, 50, 37);
    // Counts the cells that could be judged. In 50 x 37 pixels there are 16 complete cells across
    // and 12 down, 192 in all; the two columns and one row left over are not looked at.
    int cells = 0;
    for (int32_t top = 0; top + 3 <= 37; top += 3) {
        for (int32_t left = 0; left + 3 <= 50; left += 3) {
            int fromVb = 0, fromEither = 0;
            for (int32_t y = top; y < top + 3; ++y) {
                for (int32_t x = left; x < left + 3; ++x) {
                    // Adds 1 for a pixel from Vb. Pixels marked '=' are counted apart, because
                    // they might have come from either picture.
                    fromVb += middle[y][x] == 'b';
                    fromEither += middle[y][x] == '=';
                }
            }
            if (fromEither > 0) continue;  // Va and Vb agree somewhere in the cell
            EXPECT_EQ(fromVb, 5) << "cell at " << left << "," << top;
            ++cells;
        }
    }
    // Keeps the check above from passing on too little: if the sample pictures agreed in too many
    // places, most cells would be skipped and little would be tested.
    EXPECT_GT(cells, 150);

    const Picture sheet = pebblize::readBmp(path("sheet.bmp"));
    // The sheet has four frames to a row with 4 pixels around each: 4 + 4 * 54 = 220 wide. Eleven
    // frames fill three rows, the last one short, so it is 4 + 3 * 41 = 127 high.
    EXPECT_EQ(sheet.width, 4 + 4 * (50 + 4));
    EXPECT_EQ(sheet.height, 4 + 3 * (37 + 4));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(path("frames"))) {
        // A temporary file left behind would end in .partial and fail here. The sheet was written
        // outside this folder, so it is not among the eleven files.
        EXPECT_EQ(entry.path().extension(), ".bmp") << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 11);
}

TEST_F(Vfxhost, InterlacedFramesEqualWholeFramesWhereBothFieldsShareALevel) {
    // The whole frames are rendered once and serve as the reference for both field orders.
    ASSERT_EQ(runCommand({"render", modulePath(), "--out", path("whole"), "--size", "41x30"}).status, 0);
    for (const char* order : {"even-first", "odd-first"}) {
        const Outcome run = runCommand({"render", modulePath(), "--out", path(order), "--size", "41x30", "--fields", order});
        ASSERT_EQ(run.status, 0) << run.err;
        // The later field is half a step on: i / 10 + 0.05 keeps the level of i / 10
        // except after 0.7 (6, then 7) and 0.9 (8, then 9).
        for (int i : {0, 1, 2, 3, 4, 5, 6, 8, 10}) {
            EXPECT_EQ(pebblize::readBmp(framePath(order, i)), pebblize::readBmp(framePath("whole", i)))
                << order << ", frame " << i;
        }
        // One field is at 0.7 with level 6 and the other at 0.75 with level 7, so the woven frame
        // must differ from the whole one. This shows that the later field really is moved on;
        // without it, a tool that ignored --fields would pass.
        EXPECT_NE(pebblize::readBmp(framePath(order, 7)), pebblize::readBmp(framePath("whole", 7))) << order;
    }
}

TEST_F(Vfxhost, FieldsOverAnyRegionWeaveTheWholeFramePicture) {
    // One frame: both fields at the same progress, so the woven frame must be the
    // whole-frame render, whatever the parity of the region's top.
    for (const char* region : {"3,0,20,7", "3,1,20,7", "0,2,9,6", "3,3,20,7", "0,1,9,1"}) {
        // The regions start on even and odd rows, and the last is one row high, so one of its two
        // fields has no rows to draw. With nan, which is not a number, the fields must still agree
        // with the whole frame.
        for (const char* progress : {"0.15", "0.55", "0.85", "nan"}) {
            auto render = [&](const std::string& fields) {
                // Region, progress and field order are all part of the folder's name, so no run
                // reads or overwrites a frame of another.
                const std::string dir = path(std::string("f") + region + "-" + progress + "-" + fields);
                const Outcome run = runCommand({"render", modulePath(), "--out", dir, "--size", "40x31", "--progress", progress,
                                                "--region", region, "--fields", fields});
                EXPECT_EQ(run.status, 0) << run.err;
                return pebblize::readBmp(dir + "/frame-000.bmp");
            };
            const Picture whole = render("none");
            EXPECT_EQ(render("even-first"), whole) << "region " << region << ", progress " << progress;
            EXPECT_EQ(render("odd-first"), whole) << "region " << region << ", progress " << progress;
        }
    }
}

TEST_F(Vfxhost, OutputThatCannotBeWrittenIsAFailure) {
    // A stream that takes nothing, as standard output on a full disk.
    struct FullDisk : std::streambuf {
        // The buffer has no room of its own, so each character written arrives here. Returning
        // end-of-file makes the stream set its bad bit, which is how the tool can learn that its
        // output was lost.
        int overflow(int) override { return traits_type::eof(); }
    } full;
    std::ostream out(&full);
    std::ostringstream err;
    EXPECT_EQ(vfxhost::runVfxhost({"info", modulePath()}, out, err), 1);
    EXPECT_NE(err.str().find("cannot write to the standard output"), std::string::npos) << err.str();
}

TEST_F(Vfxhost, RegionRendersOnlyItsRectangleAnchoredAtItsCorner) {
    // A progress of 0.55 gives level 5. Neither 5 nor 4 is a multiple of 3, so a pattern counted
    // from the frame's corner would put its 3 x 3 cells elsewhere and fail the comparison.
    const Outcome run = runCommand({"render", modulePath(), "--out", path("region"), "--size", "40x30", "--progress", "0.55",
                             "--region", "5,4,20,13"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture va = pebblize::sampleColourBars(40, 30), vb = pebblize::sampleGradientShapes(40, 30);
    const Picture frame = pebblize::readBmp(framePath("region", 0));
    EXPECT_EQ(sources(frame, va, vb, 5, 4, 20, 13), expected(va, vb, 5, 5, 4, 20, 13));
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            // The region covers columns 5 to 24 and rows 4 to 16, as 5 + 20 = 25 and 4 + 13 = 17
            // are the first ones past it. Everything else must be Va.
            if (x >= 5 && x < 25 && y >= 4 && y < 17) continue;
            ASSERT_TRUE(std::equal(frame.pixel(x, y), frame.pixel(x, y) + 3, va.pixel(x, y))) << x << "," << y;
        }
    }
}

TEST_F(Vfxhost, BadInputIsNamedAndNothingIsWritten) {
    pebblize::writeBmp(path("a.bmp"), pebblize::sampleColourBars(16, 12));
    // One pixel narrower than a.bmp, for the case where the two pictures do not match in size.
    pebblize::writeBmp(path("small.bmp"), pebblize::sampleColourBars(15, 12));
    std::ofstream(path("text.bmp")) << "hello";
    std::ofstream(path("fake.vfx")) << "not a module";
    {
        std::ifstream good(path("a.bmp"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>());
        // The file of 16 x 12 pixels has 54 + 12 * 48 = 630 bytes, so half of it keeps the whole
        // headers and loses only pixels.
        std::ofstream(path("cut.bmp"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        // Byte 28 holds the bits per pixel and byte 30 the compression method. The first is put
        // back to 24 before the second is changed, so each file has one fault and the message can
        // be tied to it.
        bytes[28] = 8;
        std::ofstream(path("eight.bmp"), std::ios::binary) << bytes;
        bytes[28] = 24;
        bytes[30] = 1;
        std::ofstream(path("rle.bmp"), std::ios::binary) << bytes;
    }
    const std::string out = path("out");
    auto render = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"render", modulePath(), "--out", out};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    // Status 2 is for a command line without a known verb, and 1 for a verb that was understood
    // but could not be carried out. The region 30,0,20,20 would end at column 50 of a frame only
    // 40 wide.
    const struct { std::vector<std::string> args; int status; std::string says; } cases[] = {
        {render({"--from", path("missing.bmp"), "--to", path("a.bmp")}), 1, path("missing.bmp") + ": cannot open"},
        {render({"--from", path("text.bmp"), "--to", path("a.bmp")}), 1, path("text.bmp") + ": not a BMP"},
        {render({"--from", path("a.bmp"), "--to", path("cut.bmp")}), 1, path("cut.bmp") + ": truncated"},
        {render({"--from", path("eight.bmp"), "--to", path("a.bmp")}), 1, "8 bits per pixel"},
        {render({"--from", path("a.bmp"), "--to", path("rle.bmp")}), 1, "compressed (method 1)"},
        {render({"--from", path("a.bmp"), "--to", path("small.bmp")}), 1, "15x12 differs from"},
        {render({"--from", path("a.bmp")}), 1, "give both --from and --to"},
        {render({"--region", "30,0,20,20", "--size", "40x30"}), 1, "--region 30,0,20,20 is not"},
        {render({"--region", "0,0,0,5"}), 1, "--region 0,0,0,5 is not"},
        {render({"--region", "1,2,3"}), 1, "--region: expected LEFT,TOP,WIDTH,HEIGHT"},
        {render({"--frames", "ten"}), 1, "--frames: expected a whole number"},
        {render({"--frames", "0"}), 1, "--frames: expected a whole number"},
        {render({"--progress", "half"}), 1, "--progress: expected a number"},
        {render({"--progress", "0.5", "--frames", "3"}), 1, "not both"},
        {render({"--fields", "sideways"}), 1, "--fields: expected none, even-first or odd-first"},
        {render({"--size", "640by480"}), 1, "--size: expected WIDTHxHEIGHT"},
        {render({"--colour", "red"}), 1, "unknown option '--colour'"},
        {render({"--frames"}), 1, "--frames needs a value"},
        {{"render", modulePath(), "--frames", "3"}, 1, "--out DIR is needed"},
        {{"render", path("missing.vfx"), "--out", out}, 1, path("missing.vfx") + ": no such plug-in file"},
        {{"render", path("fake.vfx"), "--out", out}, 1, path("fake.vfx") + ": not a loadable 32-bit plug-in module"},
        {{"render", notAnEffectPath(), "--out", out}, 1, "lacks the export vxDLLApplyEffect"},
        {{"info", path("fake.vfx")}, 1, "not a loadable"},
        {{"bench", modulePath(), "--seconds", "-1"}, 1, "--seconds: expected a number above 0"},
        {{"transmogrify"}, 2, "unknown verb 'transmogrify'"},
        {{}, 2, "usage: vfxhost"},
    };
    for (const auto& c : cases) {
        const Outcome run = runCommand(c.args);
        std::string command;
        for (const std::string& arg : c.args) command += arg + " ";
        EXPECT_EQ(run.status, c.status) << command;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << command << "\n" << run.err;
        // The cases share one output folder, and it must not even be created: arguments and inputs
        // have to be checked before anything is made on disk.
        EXPECT_FALSE(fs::exists(out)) << command;
    }
}

// The luma verb writes the map as the writer makes it, under the name given, and a
// value no map can have, or a place it cannot go, is named and leaves no file behind.
TEST_F(Vfxhost, LumaWritesTheMapAndRefusesWhatNoMapCanBe) {
    using pebblize::LumaFileFormat;
    using pebblize::LumaHost;
    // Without --depth a map for MLT has 16 bits and one for OpenShot has 8. The format follows the
    // file's extension, and MAP8.PGM shows that its case does not matter.
    const struct { const char* name; std::vector<std::string> options; int depth; LumaFileFormat format; LumaHost host; } maps[] = {
        {"map.pgm", {}, 16, LumaFileFormat::Pgm, LumaHost::Mlt},
        {"MAP8.PGM", {"--depth", "8"}, 8, LumaFileFormat::Pgm, LumaHost::Mlt},
        {"map.png", {"--host", "mlt"}, 16, LumaFileFormat::Png, LumaHost::Mlt},
        {"openshot.png", {"--host", "openshot"}, 8, LumaFileFormat::Png, LumaHost::OpenShot},
    };
    for (const auto& [name, options, depth, format, host] : maps) {
        std::vector<std::string> args = {"luma", path(name), "--size", "64x36", "--pebble", "4"};
        args.insert(args.end(), options.begin(), options.end());
        const Outcome run = runCommand(args);
        ASSERT_EQ(run.status, 0) << name << "\n" << run.err;
        EXPECT_NE(run.out.find("wrote " + path(name) + ": a " + std::to_string(depth) + "-bit luma map" +
                               (host == LumaHost::OpenShot ? " for OpenShot" : "") + " of 64x36"),
                  std::string::npos)
            << run.out;
        // The same map is made in memory by calling the writer directly, with the size and pebble
        // given above. Comparing the bytes shows that the verb passes each option on and that the
        // file is written in binary.
        pebblize::MemorySink made;
        pebblize::writeLumaMap({64, 36, 4, depth, format, host}, made);
        std::ifstream file(path(name), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, std::string(made.bytes().begin(), made.bytes().end())) << name;
    }

    // The folder's name ends in .pgm so that it gets past the check of the extension and is
    // refused for being a folder.
    fs::create_directories(path("folder.pgm"));
    const std::string map = path("refused.pgm");
    // Each case names the path that must not exist afterwards. For folder.pgm that is a file
    // inside it, since the folder itself is there from the start; for no-such-folder it is the
    // folder, which the command must not create. The OpenShot rule is tried twice, once with a
    // .pgm name and once with a .png name at 16 bits, so both its parts are covered.
    const struct { std::vector<std::string> args; std::string says, file; } cases[] = {
        {{"luma", map, "--size", "0x720"}, "--size: expected WIDTHxHEIGHT of at least 1x1", map},
        {{"luma", map, "--size", "-5x3"}, "--size: expected WIDTHxHEIGHT of at least 1x1", map},
        {{"luma", map, "--size", "16385x720"}, "size 16385x720: each side is 1 to 16384 pixels", map},
        {{"luma", map, "--size", "64x36", "--pebble", "0"}, "--pebble: expected a whole number from 1 to 64, got '0'", map},
        {{"luma", map, "--size", "64x36", "--pebble", "65"}, "--pebble: expected a whole number from 1 to 64, got '65'", map},
        {{"luma", map, "--size", "64x36", "--depth", "12"}, "--depth: expected 8 or 16, got '12'", map},
        {{"luma", map, "--size", "64x36", "--host", "flowblade"}, "--host: expected mlt or openshot, got 'flowblade'", map},
        {{"luma", map, "--size", "64x36", "--host", "openshot"}, "OpenShot's maps are 8-bit PNG files", map},
        {{"luma", path("os.png"), "--size", "64x36", "--host", "openshot", "--depth", "16"},
         "OpenShot's maps are 8-bit PNG files", path("os.png")},
        {{"luma", map}, "--size WIDTHxHEIGHT is needed", map},
        {{"luma", "--size", "64x36"}, "no map file given", map},
        {{"luma", path("map.bmp"), "--size", "64x36"}, path("map.bmp") + ": a map is a .pgm or a .png file", path("map.bmp")},
        {{"luma", path("folder.pgm"), "--size", "64x36"}, path("folder.pgm") + ": a folder, not a file to write", path("folder.pgm/x")},
        {{"luma", path("no-such-folder/map.pgm"), "--size", "64x36"}, path("no-such-folder/map.pgm") + ": cannot create the file",
         path("no-such-folder")},
    };
    for (const auto& c : cases) {
        const Outcome run = runCommand(c.args);
        std::string command;
        for (const std::string& arg : c.args) command += arg + " ";
        EXPECT_EQ(run.status, 1) << command;
        // The prefix is part of the match: the message must say which verb refused.
        EXPECT_NE(run.err.find("vfxhost luma: " + c.says), std::string::npos) << command << "\n" << run.err;
        EXPECT_FALSE(fs::exists(c.file)) << command;
        // A refusal must not leave the temporary file either, even where writing had already been
        // tried.
        EXPECT_FALSE(fs::exists(c.file + ".partial")) << command;
    }
}
