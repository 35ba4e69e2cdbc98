// The Debian package as a user gets it: unpacked into a folder of its own (never
// installed), its MLT transition and frei0r plug-in are listed by melt and render a
// checked frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "render/progress.h"
#include "tests/mlt/module_repository.h"
#include "tests/support/child_process.h"
#include "tests/support/expected_pattern.h"
#include "tests/support/melt_scene.h"
#include "tests/support/test_paths.h"
#include "tools/imaging/bmp_file.h"

namespace {

namespace fs = std::filesystem;

// The package folder, melt, and the system's MLT module folder, on the command line.
fs::path thePackage() {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(testPath(0))) {
        if (entry.path().extension() == ".deb") found.push_back(entry.path());
    }
    EXPECT_EQ(found.size(), 1u) << "one package in " << testPath(0);
    return found.empty() ? fs::path() : found.front();
}

class DebPackage : public testing::Test {
protected:
    void SetUp() override {
        work_ = fs::temp_directory_path() / ("pebblize-deb-" + std::to_string(getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
    }
    void TearDown() override { fs::remove_all(work_); }
    fs::path work_;
};

}  // namespace

TEST_F(DebPackage, UnpackedItRendersInMeltThroughBothTransitions) {
    const fs::path root = work_ / "root", log = work_ / "run.log";
    ASSERT_EQ(runProgram({"dpkg-deb", "-x", thePackage().string(), root.string()}, log), 0) << contentsOf(log);
    const std::string moduleDir = testPath(2);
    for (const fs::path& file : {fs::path("usr/lib/frei0r-1/pebblize.so"), fs::path(moduleDir).relative_path() / "libmltpebblize.so",
                                fs::path("usr/share/mlt-7/pebblize/transition_pebblize.yml"),
                                fs::path("usr/share/kdenlive/transitions/pebblize.xml"), fs::path("usr/share/doc/pebblize/copyright"),
                                fs::path(moduleDir).parent_path().relative_path() / "obs-plugins/obs-pebblize.so",
                                fs::path("usr/share/obs/obs-plugins/obs-pebblize/pebblize_transition.effect"),
                                fs::path("usr/share/obs/obs-plugins/obs-pebblize/locale/en-US.ini"),
                                fs::path("usr/share/doc/pebblize/README.md")}) {
        EXPECT_TRUE(fs::exists(root / file)) << file;
    }

    // MLT from the unpacked folders only: a repository of the system's modules and
    // the unpacked one with its description, frei0r plug-ins from the unpacked folder.
    const fs::path module = root / fs::path(moduleDir).relative_path() / "libmltpebblize.so";
    fs::copy_file(root / "usr/share/mlt-7/pebblize/transition_pebblize.yml", module.parent_path() / "transition_pebblize.yml");
    linkModuleRepository(work_ / "modules", moduleDir, module);
    setenv("MLT_REPOSITORY", (work_ / "modules").c_str(), 1);
    setenv("FREI0R_PATH", (root / "usr/lib/frei0r-1").c_str(), 1);
    const std::string melt = testPath(1);
    ASSERT_EQ(runProgram({melt, "-query", "transitions"}, log), 0) << contentsOf(log);
    const std::string listed = contentsOf(log);
    EXPECT_NE(listed.find("  - pebblize\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("  - frei0r.pebblize\n"), std::string::npos) << listed;

    writeMeltProfile(work_ / "profile", 32, 20);
    const int32_t level = pebblize::revealLevel(pebblize::nearestFloat(0.55));
    for (const char* service : {"pebblize", "frei0r.pebblize"}) {
        const fs::path frame = work_ / (std::string(service) + ".bmp");
        ASSERT_EQ(runProgram({melt, "-profile", (work_ / "profile").string(), colourClip(kMeltVaColour), "out=0", "-track",
                              colourClip(kMeltVbColour), "out=0", "-transition", service, "in=0", "out=0", "a_track=0", "b_track=1",
                              "progress=0.55", "-consumer", "avformat:" + frame.string(), "vcodec=bmp", "pix_fmt=bgr24",
                              "frames=1"},
                             log),
                  0)
            << contentsOf(log);
        const std::vector<std::string> sources = sourcesOf(pebblize::readBmp(frame.string()));
        EXPECT_EQ(sources, expectedRegionSources(0, level, 32, 20)) << service;
    }
}
