// The native transition as a user meets it in melt: two clips that overlap, the
// transition over the overlap with nothing but in, out and the tracks, so that it runs
// from A to B by itself, from melt's command line and from a project file as editors
// write it. Frames come out as BMP files and as raw yuyv422, the format melt's
// consumer asks for by default, and every frame is checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "module_repository.h"
#include "render/progress.h"
#include "tests/support/child_process.h"
#include "tests/support/expected_pattern.h"
#include "tests/support/melt_scene.h"
#include "tests/support/test_paths.h"
#include "tools/imaging/bmp_file.h"

namespace {

namespace fs = std::filesystem;

// Frames 0 to 29; B starts at frame 10, and the transition covers frames 10 to 29.
constexpr int kWidth = 50, kHeight = 31, kFirst = 10, kLast = 29;
class MeltWithTheModule : public testing::Test {
protected:
    void SetUp() override {
        out_ = fs::temp_directory_path() / ("pebblize-melt-" + std::to_string(getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        linkModuleRepository(out_ / "modules", testPath(2), testPath(0));
        setenv("MLT_REPOSITORY", (out_ / "modules").c_str(), 1);
        writeMeltProfile(out_ / "profile", kWidth, kHeight);
    }
    void TearDown() override { fs::remove_all(out_); }

    // melt with the two overlapping clips and the transition, into this consumer.
    void runMelt(const std::vector<std::string>& consumer) {
        std::vector<std::string> arguments = {
            testPath(1), "-profile", (out_ / "profile").string(),
            colourClip(kMeltVaColour), "out=" + std::to_string(kLast), "-track", "-blank", std::to_string(kFirst - 1),
            colourClip(kMeltVbColour), "out=" + std::to_string(kLast - kFirst),
            "-transition", "pebblize", "in=" + std::to_string(kFirst), "out=" + std::to_string(kLast), "a_track=0", "b_track=1",
            "-consumer"};
        arguments.insert(arguments.end(), consumer.begin(), consumer.end());
        const fs::path log = out_ / "melt.log";
        ASSERT_EQ(runProgram(arguments, log), 0) << "melt failed:\n" << contentsOf(log);
    }

    fs::path out_;
};

// The level at each frame: A alone before the transition, then MLT's own progress,
// (position - in) / (out - in + 1).
int32_t levelAt(int frame) {
    if (frame < kFirst) return 0;
    return pebblize::revealLevel(pebblize::nearestFloat((frame - kFirst) / double(kLast - kFirst + 1)));
}

// Every frame written by bmpConsumer shows the pattern at its level.
void expectEveryFrameAtItsLevel(const fs::path& folder) {
    for (int frame = 0; frame <= kLast; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "frame%02d.bmp", frame + 1);  // the files count from 1
        const std::vector<std::string> sources = sourcesOf(pebblize::readBmp((folder / name).string()));
        EXPECT_EQ(sources, expectedRegionSources(0, levelAt(frame), kWidth, kHeight)) << "frame " << frame;
    }
}

std::vector<std::string> bmpConsumer(const fs::path& folder) {
    return {"avformat:" + (folder / "frame%02d.bmp").string(), "vcodec=bmp", "pix_fmt=bgr24"};
}

}  // namespace

TEST_F(MeltWithTheModule, RunsByItselfAcrossTheOverlap) {
    runMelt(bmpConsumer(out_));
    expectEveryFrameAtItsLevel(out_);
}

// The MLT guide's project snippet as an editor saves it: the transition, then the
// editor's own blend of the same two tracks.
TEST_F(MeltWithTheModule, AProjectWithTheTransitionBeforeTheEditorsBlendShowsThePattern) {
    const auto colour = [](const uint8_t (&rgb)[3]) { return colourClip(rgb).substr(std::string("color:").size()); };
    std::ofstream(out_ / "project.mlt")
        << "<mlt>\n"
        << "  <producer id=\"a\"><property name=\"mlt_service\">color</property><property name=\"resource\">"
        << colour(kMeltVaColour) << "</property></producer>\n"
        << "  <producer id=\"b\"><property name=\"mlt_service\">color</property><property name=\"resource\">"
        << colour(kMeltVbColour) << "</property></producer>\n"
        << "  <playlist id=\"playlist0\"><entry producer=\"a\" in=\"0\" out=\"" << kLast << "\"/></playlist>\n"
        << "  <playlist id=\"playlist1\"><blank length=\"" << kFirst << "\"/><entry producer=\"b\" in=\"0\" out=\""
        << kLast - kFirst << "\"/></playlist>\n"
        << "  <tractor id=\"tractor0\">\n"
        << "    <track producer=\"playlist0\"/>\n"
        << "    <track producer=\"playlist1\"/>\n"
        << "    <transition in=\"" << kFirst << "\" out=\"" << kLast << "\">\n"
        << "      <property name=\"mlt_service\">pebblize</property>\n"
        << "      <property name=\"a_track\">0</property>\n"
        << "      <property name=\"b_track\">1</property>\n"
        << "      <property name=\"cell\">1</property>\n"
        << "    </transition>\n"
        << "    <transition>\n"
        << "      <property name=\"mlt_service\">frei0r.cairoblend</property>\n"
        << "      <property name=\"a_track\">0</property>\n"
        << "      <property name=\"b_track\">1</property>\n"
        << "    </transition>\n"
        << "  </tractor>\n"
        << "</mlt>\n";
    std::vector<std::string> arguments = {testPath(1), "-profile", (out_ / "profile").string(),
                                          (out_ / "project.mlt").string(), "-consumer"};
    for (const std::string& argument : bmpConsumer(out_)) arguments.push_back(argument);
    const fs::path log = out_ / "melt.log";
    ASSERT_EQ(runProgram(arguments, log), 0) << "melt failed:\n" << contentsOf(log);
    expectEveryFrameAtItsLevel(out_);
}

TEST_F(MeltWithTheModule, RendersYuv422AsTheConsumerAsksByDefault) {
    runMelt({"avformat:" + (out_ / "frames.yuv").string(), "f=rawvideo", "pix_fmt=yuyv422"});
    std::ifstream file(out_ / "frames.yuv", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t frameBytes = size_t(kWidth) * kHeight * 2;
    ASSERT_EQ(bytes.size(), frameBytes * (kLast + 1));
    // The frame before the transition shows A alone, the last one B alone (level 9).
    // (Not frame 0: melt's consumer converts the very first frame's colour a little
    // differently.)
    const uint8_t* a = bytes.data() + (kFirst - 1) * frameBytes;
    const uint8_t* b = bytes.data() + kLast * frameBytes;
    for (int frame = kFirst; frame < kLast; ++frame) {
        const uint8_t* got = bytes.data() + frame * frameBytes;
        std::string wrong;
        for (int y = 0; y < kHeight && wrong.empty(); ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const size_t at = (size_t(y) * kWidth + x) * 2;
                auto fromVb = [&](int column) { return expectedSource(0, levelAt(frame), y, column) == 'b'; };
                const int first = x & ~1;
                const uint8_t luma = fromVb(x) ? b[at] : a[at];
                const uint8_t chroma = fromVb(first) != fromVb(first + 1) ? uint8_t((a[at + 1] + b[at + 1] + 1) / 2)
                                                                           : fromVb(first) ? b[at + 1] : a[at + 1];
                if (got[at] != luma || got[at + 1] != chroma) {
                    wrong = "pixel " + std::to_string(x) + "," + std::to_string(y);
                    break;
                }
            }
        }
        EXPECT_EQ(wrong, "") << "frame " << frame;
    }
}

TEST_F(MeltWithTheModule, ProgressOutsideZeroToOneShowsOneClipWhole) {
    for (const auto& c : kProgressBeyondRange) {
        EXPECT_EQ(meltTransitionFrame(testPath(1), out_, 12, 7, "pebblize", {std::string("progress=") + c.value}, 1, 0),
                  wholeClip(c.shows, 12, 7))
            << "progress=" << c.value;
    }
    EXPECT_EQ(meltTransitionFrame(testPath(1), out_, 12, 7, "pebblize", {"progress=0=0;9=inf"}, 10, 5), wholeClip('b', 12, 7))
        << "keyframes 0=0;9=inf";
}

TEST_F(MeltWithTheModule, ThreadsOutsideTheirRangeAreTakenIntoIt) {
    const int32_t level = pebblize::revealLevel(pebblize::nearestFloat(0.55));
    for (const char* threads : {"0", "-1", "2147483647"}) {
        EXPECT_EQ(meltTransitionFrame(testPath(1), out_, 12, 7, "pebblize", {"progress=0.55", std::string("threads=") + threads},
                                      1, 0),
                  expectedRegionSources(0, level, 12, 7))
            << "threads=" << threads;
        const bool outside = threads[0] != '0';
        EXPECT_EQ(contentsOf(out_ / "melt.log").find("is outside 0 to 256") != std::string::npos, outside)
            << "threads=" << threads << ":\n" << contentsOf(out_ / "melt.log");
    }
}

TEST_F(MeltWithTheModule, QueryFindsTheDescriptionBesideTheLinkedModulesFile) {
    // The repository holds a link to the module and no description.
    const fs::path log = out_ / "query.log";
    ASSERT_EQ(runProgram({testPath(1), "-query", "transition=pebblize"}, log), 0) << contentsOf(log);
    EXPECT_NE(contentsOf(log).find("identifier: pebblize"), std::string::npos) << contentsOf(log);

    // A copy of the module with no description beside it or in MLT's data folder: a warning.
    fs::create_directories(out_ / "copy");
    fs::copy_file(testPath(0), out_ / "copy" / fs::path(testPath(0)).filename());
    linkModuleRepository(out_ / "modules", testPath(2), out_ / "copy" / fs::path(testPath(0)).filename());
    fs::create_directories(out_ / "data");
    setenv("MLT_DATA", (out_ / "data").c_str(), 1);
    const int status = runProgram({testPath(1), "-query", "transition=pebblize"}, log);
    unsetenv("MLT_DATA");
    EXPECT_EQ(status, 0) << contentsOf(log);
    EXPECT_NE(contentsOf(log).find("pebblize: no description of the transition"), std::string::npos) << contentsOf(log);
}
