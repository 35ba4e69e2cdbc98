// The Debian packages as users get them, one per host, unpacked into folders of their
// own (never installed): melt lists and renders the MLT transition from the MLT
// package alone and the frei0r plug-in from the frei0r package alone, and no package
// depends on a host library its plug-in does not load.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "render/progress.h"
#include "tests/mlt/module_repository.h"
#include "tests/support/child_process.h"
#include "tests/support/expected_pattern.h"
#include "tests/support/melt_scene.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"
#include "tools/imaging/bmp_file.h"

namespace {

namespace fs = std::filesystem;

// dpkg-deb reads a package in a second or two.
const Watchdog kDpkgWatchdog{std::chrono::seconds(60)};

// On the command line: the packages' folder, the folder they are unpacked into (a
// folder a package), melt, and the system's MLT module and data folders.
const std::string& packagesArg() { return testPath(0); }
// A package's file: the machine's architecture, or all where it holds no binary.
fs::path packageFile(const std::string& package) {
    for (const char* architecture : {"amd64", "all"}) {
        const fs::path deb = fs::path(packagesArg()) / (package + "_2.0_" + architecture + ".deb");
        if (fs::exists(deb)) return deb;
    }
    return fs::path(packagesArg()) / (package + "_2.0_amd64.deb");
}
fs::path unpacked(const std::string& package) { return fs::path(testPath(1)) / package; }
const std::string& meltArg() { return testPath(2); }
const std::string& systemModulesArg() { return testPath(3); }
const std::string& systemDataArg() { return testPath(4); }

class DebPackages : public testing::Test {
protected:
    void SetUp() override {
        writeMeltProfile(work_ / "profile", 32, 20);
    }
    void TearDown() override {
        unsetenv("MLT_REPOSITORY");
        unsetenv("FREI0R_PATH");
    }

    // melt renders one frame of the transition service at 0.55; the pixels' sources.
    std::vector<std::string> rendered(const std::string& service) {
        return meltTransitionFrame(meltArg(), work_, 32, 20, service, {"progress=0.55"}, 1, 0);
    }
    std::string listed() {
        const fs::path log = work_ / "query.log";
        EXPECT_EQ(runProgram({meltArg(), "-query", "transitions"}, log, meltWatchdog(log)), 0) << contentsOf(log);
        return contentsOf(log);
    }

    const ScratchFolder work_{"deb"};
};

const int32_t kLevel = pebblize::revealLevel(pebblize::nearestFloat(0.55));

}  // namespace

TEST_F(DebPackages, MeltTakesTheMltTransitionFromItsPackageAlone) {
    const fs::path root = unpacked("pebblize-mlt");
    const fs::path moduleDir = root / fs::path(systemModulesArg()).relative_path();
    for (const fs::path& file : {moduleDir / "libmltpebblize.so", root / "usr/share/mlt-7/pebblize/transition_pebblize.yml",
                                root / "usr/share/kdenlive/transitions/pebblize.xml",
                                root / "usr/share/doc/pebblize-mlt/copyright"}) {
        EXPECT_TRUE(fs::exists(file)) << file;
    }
    // The system's modules and the unpacked one, its description from the package
    // beside it; no frei0r plug-in of ours anywhere.
    fs::copy_file(root / "usr/share/mlt-7/pebblize/transition_pebblize.yml", moduleDir / "transition_pebblize.yml",
                  fs::copy_options::overwrite_existing);
    linkModuleRepository(work_ / "modules", systemModulesArg(), moduleDir / "libmltpebblize.so");
    setenv("MLT_REPOSITORY", (work_ / "modules").c_str(), 1);
    fs::create_directories(work_ / "no-frei0r");
    setenv("FREI0R_PATH", (work_ / "no-frei0r").c_str(), 1);
    const std::string transitions = listed();
    EXPECT_NE(transitions.find("  - pebblize\n"), std::string::npos) << transitions;
    EXPECT_EQ(transitions.find("frei0r.pebblize"), std::string::npos) << transitions;
    EXPECT_EQ(rendered("pebblize"), expectedRegionSources(0, kLevel, 32, 20));
}

TEST_F(DebPackages, MltNamesTheFrei0rFormApartFromTheKdenliveComposition) {
    // MLT's data folder as the system has it, with the MLT package's description of the
    // frei0r plug-in in its frei0r folder.
    const fs::path root = unpacked("pebblize-mlt");
    const fs::path systemData = systemDataArg(), data = work_ / "data";
    fs::create_directories(data / "frei0r");
    for (const auto& entry : fs::directory_iterator(systemData)) {
        if (entry.path().filename() != "frei0r") fs::create_symlink(entry.path(), data / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(systemData / "frei0r")) {
        fs::create_symlink(entry.path(), data / "frei0r" / entry.path().filename());
    }
    const fs::path ours = "frei0r/transition_frei0r.pebblize.yml";
    fs::remove(data / ours);  // an installed copy, if any
    fs::create_symlink(root / systemData.relative_path() / ours, data / ours);
    setenv("MLT_DATA", data.c_str(), 1);
    setenv("FREI0R_PATH", (unpacked("pebblize-frei0r") / "usr/lib/frei0r-1").c_str(), 1);
    const fs::path log = work_ / "query.log";
    const int status = runProgram({meltArg(), "-query", "transition=frei0r.pebblize"}, log, meltWatchdog(log));
    unsetenv("MLT_DATA");
    ASSERT_EQ(status, 0) << contentsOf(log);
    const std::string description = contentsOf(log);
    EXPECT_NE(description.find("title: Pebblize (frei0r form, for other hosts)"), std::string::npos) << description;

    const std::string composition = contentsOf(root / "usr/share/kdenlive/transitions/pebblize.xml");
    EXPECT_NE(composition.find("<name>Pebblize</name>"), std::string::npos) << composition;
}

TEST_F(DebPackages, MeltTakesTheFrei0rPluginFromItsPackageAlone) {
    const fs::path plugins = unpacked("pebblize-frei0r") / "usr/lib/frei0r-1";
    EXPECT_TRUE(fs::exists(unpacked("pebblize-frei0r") / "usr/share/doc/pebblize-frei0r/copyright"));
    // MLT's own modules only, and frei0r plug-ins from the package's folder only.
    fs::create_directories(work_ / "modules");
    for (const auto& entry : fs::directory_iterator(systemModulesArg())) {
        if (entry.path().filename() != "libmltpebblize.so") fs::create_symlink(entry.path(), work_ / "modules" / entry.path().filename());
    }
    setenv("MLT_REPOSITORY", (work_ / "modules").c_str(), 1);
    setenv("FREI0R_PATH", plugins.c_str(), 1);
    const std::string transitions = listed();
    EXPECT_NE(transitions.find("  - frei0r.pebblize\n"), std::string::npos) << transitions;
    EXPECT_EQ(transitions.find("  - pebblize\n"), std::string::npos) << transitions;
    EXPECT_EQ(rendered("frei0r.pebblize"), expectedRegionSources(0, kLevel, 32, 20));
}

TEST_F(DebPackages, NoPackageDependsOnAHostItDoesNotServe) {
    const struct { const char* package; std::vector<std::string> needs, never; } packages[] = {
        {"pebblize-frei0r", {}, {"libmlt", "libobs"}},
        {"pebblize-mlt", {"libmlt7"}, {"libobs"}},
        {"pebblize-obs", {"libobs0"}, {"libmlt"}},
        {"pebblize-ofx", {}, {"libmlt", "libobs"}},
        {"pebblize-web", {}, {"lib"}},  // the page's files alone
        {"pebblize-lumas", {}, {"lib"}},  // pictures alone
        {"pebblize-blender", {"blender"}, {"lib"}},  // Python for Blender alone
    };
    for (const auto& p : packages) {
        const fs::path deb = packageFile(p.package);
        const fs::path log = work_ / "depends.log";
        ASSERT_EQ(runProgram({"dpkg-deb", "-f", deb.string(), "Depends"}, log, kDpkgWatchdog), 0) << contentsOf(log);
        const std::string depends = contentsOf(log);
        for (const std::string& library : p.needs) EXPECT_NE(depends.find(library), std::string::npos) << p.package << ": " << depends;
        for (const std::string& library : p.never) EXPECT_EQ(depends.find(library), std::string::npos) << p.package << ": " << depends;
    }
}

// Removing a package leaves nothing behind: no maintainer script keeps it in dpkg's
// "rc" state waiting for a purge, and it has no configuration files to keep. The
// Blender add-on's prerm takes away the Python that Blender run by root compiles.
TEST_F(DebPackages, RemovalLeavesNothingBehind) {
    for (const char* package : {"pebblize-frei0r", "pebblize-mlt", "pebblize-obs", "pebblize-ofx", "pebblize-web", "pebblize-lumas",
                                "pebblize-blender"}) {
        const fs::path deb = packageFile(package);
        const fs::path log = work_ / "control.log";
        ASSERT_EQ(runProgram({"sh", "-c", "dpkg-deb --ctrl-tarfile '" + deb.string() + "' | tar t"}, log, kDpkgWatchdog), 0) << contentsOf(log);
        std::string members = contentsOf(log);
        if (std::string(package) == "pebblize-blender") {
            const size_t prerm = members.find("./prerm\n");
            ASSERT_NE(prerm, std::string::npos) << "pebblize-blender has no prerm to take Blender's compiled Python away";
            members.erase(prerm, 8);
        }
        for (const char* kept : {"./\n", "./control\n", "./md5sums\n"}) {
            if (const size_t at = members.find(kept); at != std::string::npos) members.erase(at, std::string(kept).size());
        }
        EXPECT_EQ(members, "") << package << " holds more than its control file and checksums";
    }
}

// The luma maps' package holds every map, for each frame size at each pebble size, in
// the folders of MLT's data folder that Kdenlive lists by the frame's width, OpenShot's
// beside its other shared files, and the kernel for ffmpeg's xfade_opencl.
TEST_F(DebPackages, TheLumasPackageHoldsEveryMapWhereKdenliveListsThem) {
    const fs::path lumas = unpacked("pebblize-lumas") / fs::path(systemDataArg()).relative_path() / "lumas";
    const fs::path openShot = unpacked("pebblize-lumas") / "usr/share/pebblize/openshot";
    for (const fs::path& folder : {lumas, openShot}) {
        size_t maps = 0;
        for (const char* size : {"1280x720", "1920x1080", "2560x1440", "3840x2160", "1080x1920", "720x576"}) {
            for (const char* pebble : {"1", "2", "4", "8"}) {
                const fs::path file = folder == openShot
                                          ? folder / (std::string(pebble) + "px_" + size + "_pebblize.png")
                                          : folder / (std::string(size) == "720x576" ? "PAL" : "HD") /
                                                (std::string("pebblize-") + size + "-pebble-" + pebble + ".pgm");
                EXPECT_TRUE(fs::exists(file)) << file;
                maps += fs::exists(file);
            }
        }
        EXPECT_EQ(maps, 24u) << folder;
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) files += entry.is_regular_file();
        EXPECT_EQ(files, maps) << "files in " << folder << " that are no map";
    }
    EXPECT_TRUE(fs::exists(unpacked("pebblize-lumas") / "usr/share/doc/pebblize-lumas/copyright"));
    EXPECT_TRUE(fs::exists(unpacked("pebblize-lumas") / "usr/share/pebblize/ffmpeg/pebblize_xfade.cl"));
}
