// The guides' melt commands, run as a user copies them: every melt command line in the
// code blocks of docs/melt.md and docs/kdenlive.md, read from the guides themselves,
// runs in a folder that holds what it names (A.mp4 and B.mp4, two clips of one
// colour each; project.kdenlive, a project Kdenlive saved, at pebble sizes 1 and 8: its
// 22.12's in Debian 12's MLT, its 24.12's in Debian 13's), and every frame of every
// file it writes is checked pixel by pixel against the rule, so that a guide cannot
// drift from what the program does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "module_repository.h"
#include "render/progress.h"
#include "render/reveal_matrix.h"
#include "tests/support/child_process.h"
#include "tests/support/expected_pattern.h"
#include "tests/support/guide_commands.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// On the command line: the built module, melt, the system's MLT modules, the guides'
// folder, the saved projects' folder, ffmpeg and the Debian release whose Kdenlive
// saved the projects this melt renders ("debian12" or "debian13").
const std::string& moduleArg() { return testPath(0); }
const std::string& meltArg() { return testPath(1); }
const std::string& systemModulesArg() { return testPath(2); }
fs::path guide(const char* name) { return fs::path(testPath(3)) / name; }
fs::path savedProject(const char* name) { return fs::path(testPath(4)) / name; }
const std::string& ffmpegArg() { return testPath(5); }
const std::string& editorsArg() { return testPath(6); }

bool has(const std::vector<std::string>& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The value of the first "name=value" after the transition's service, or "".
std::string transitionValue(const std::vector<std::string>& words, const std::string& name) {
    auto at = std::find(words.begin(), words.end(), "-transition");
    for (; at != words.end() && *at != "-consumer"; ++at) {
        if (at->rfind(name + "=", 0) == 0) return at->substr(name.size() + 1);
    }
    return "";
}

// What a command renders: the transition's in and out, the pebble size it uses, and
// the frame's size.
struct Scene {
    int in = 0, out = 0, cell = 1, width = 0, height = 0;
};

// Two clips of one colour each, 3 seconds at 25 frames a second, as H.264 in MP4.
constexpr int kClipWidth = 96, kClipHeight = 54;

// A saved Kdenlive project: the release of the Kdenlive that saved it, its pebble size,
// its transition's in and out and its frame's size.
struct SavedProject {
    const char* release;
    const char* file;
    int cell, in, out, width, height;
};
constexpr SavedProject kKdenliveProjects[] = {
    {"debian12", "kdenlive-22.12-pebble-1.kdenlive", 1, 75, 123, 320, 180},
    {"debian12", "kdenlive-22.12-pebble-8.kdenlive", 8, 75, 123, 320, 180},
    {"debian13", "kdenlive-24.12-pebble-1.kdenlive", 1, 75, 124, 176, 144},
    {"debian13", "kdenlive-24.12-pebble-8.kdenlive", 8, 75, 124, 176, 144},
};

// This release's projects, the one at pebble size 1 first.
std::vector<const SavedProject*> releaseProjects() {
    std::vector<const SavedProject*> projects;
    for (const SavedProject& project : kKdenliveProjects) {
        if (editorsArg() == project.release) projects.push_back(&project);
    }
    return projects;
}

class GuideCommands : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(work_ / "clips");
        linkModuleRepository(work_ / "modules", systemModulesArg(), moduleArg());
        setenv("MLT_REPOSITORY", (work_ / "modules").c_str(), 1);
        ASSERT_EQ(makeColourClip(ffmpegArg(), work_ / "clips/A.mp4", "0x2080c0", kClipWidth, kClipHeight, 3), "");
        ASSERT_EQ(makeColourClip(ffmpegArg(), work_ / "clips/B.mp4", "0xd04010", kClipWidth, kClipHeight, 3), "");
    }
    void TearDown() override {
        unsetenv("MLT_REPOSITORY");
    }

    // Runs a guide's commands in order in a folder of their own, holding A.mp4, B.mp4
    // and, where given, the saved project as project.kdenlive; each command with
    // every word in `leftOut` left out. What each file it writes shows, by command.
    std::map<std::string, std::string> run(const char* guideName, const SavedProject* project,
                                           const std::vector<std::string>& leftOut = {}) {
        const fs::path folder = work_ / (std::string(guideName) + (project ? std::string("-") + project->file : ""));
        fs::create_directories(folder);
        for (const char* clip : {"A.mp4", "B.mp4"}) fs::copy_file(work_ / "clips" / clip, folder / clip);
        if (project) fs::copy_file(savedProject(project->file), folder / "project.kdenlive");
        std::map<std::string, Scene> written;  // the projects the commands write
        std::map<std::string, std::string> results;
        const std::vector<GuideCommand> commands = guideCommandsOf(guide(guideName), "melt");
        EXPECT_FALSE(commands.empty()) << guideName << " gives no melt command";
        for (const GuideCommand& command : commands) {
            std::vector<std::string> words = {meltArg()};
            for (size_t i = 1; i < command.words.size(); ++i) {
                if (!has(leftOut, command.words[i])) words.push_back(command.words[i]);
            }
            Scene scene;
            if (has(words, "project.kdenlive") && project) {
                scene = {project->in, project->out, project->cell, project->width, project->height};
            } else if (has(words, "A.mp4") && has(words, "B.mp4")) {
                const std::string cell = transitionValue(words, "cell");
                scene = {std::stoi(transitionValue(words, "in")), std::stoi(transitionValue(words, "out")),
                         std::clamp(cell.empty() ? 1 : std::stoi(cell), 1, pebblize::kLargestCellSize), kClipWidth,
                         kClipHeight};
            } else if (words.size() > 1 && written.count(words[1])) {
                scene = written[words[1]];
            } else {
                ADD_FAILURE() << command.where << ": a melt command of the guide that names no input this test has";
                continue;
            }
            auto consumer = std::find(words.begin(), words.end(), "-consumer");
            if (consumer == words.end() || consumer + 1 == words.end()) {
                ADD_FAILURE() << command.where << ": no -consumer";
                continue;
            }
            const std::string target = consumer[1];
            const fs::path log = folder / "melt.log";
            if (runProgram(words, log, meltWatchdog(folder / target.substr(target.find(':') + 1)), folder) != 0) {
                results[command.where] = "melt failed: " + contentsOf(log);
                continue;
            }
            if (target.rfind("xml:", 0) == 0) {
                written[target.substr(4)] = scene;
                results[command.where] = "";
                continue;
            }
            if (target.rfind("avformat:", 0) != 0) {
                ADD_FAILURE() << command.where << ": a consumer this test does not read, " << target;
                continue;
            }
            int frames = 0;
            const auto levelAt = [&scene](int frame) {
                return frame < scene.in    ? 0
                       : frame > scene.out ? 9
                                           : pebblize::revealLevel(pebblize::nearestFloat(
                                                 (frame - scene.in) / double(scene.out - scene.in + 1)));
            };
            std::string result = framesAgainstTheRule(ffmpegArg(), folder / target.substr(9), scene.width, scene.height,
                                                      scene.cell, levelAt, folder, &frames);
            // A value the transition takes into its range is said in melt's output.
            const std::string said = contentsOf(log);
            for (const char* name : {"threads", "cell"}) {
                const std::string value = transitionValue(words, name);
                const int least = name[0] == 't' ? 0 : 1, most = name[0] == 't' ? 256 : pebblize::kLargestCellSize;
                if (value.empty() || (std::stoi(value) >= least && std::stoi(value) <= most)) continue;
                const std::string message = std::string(name) + "=" + value + " is outside " + std::to_string(least) +
                                            " to " + std::to_string(most) + "; using " +
                                            std::to_string(std::clamp(std::stoi(value), least, most));
                if (said.find(message) == std::string::npos) result += " melt did not say \"" + message + "\"";
            }
            results[command.where] = result.empty() ? "" : result + " (" + std::to_string(frames) + " frames)";
        }
        return results;
    }

    const ScratchFolder work_{"guides"};
};

TEST_F(GuideCommands, EveryFrameOfWhatTheGuidesCommandsWriteIsWhole) {
    for (const auto& [where, result] : run("melt.md", nullptr)) EXPECT_EQ(result, "") << where;
    const std::vector<const SavedProject*> projects = releaseProjects();
    ASSERT_EQ(projects.size(), 2u) << "projects saved by " << editorsArg() << "'s Kdenlive";
    for (const SavedProject* project : projects) {
        for (const auto& [where, result] : run("kdenlive.md", project)) EXPECT_EQ(result, "") << where << ", " << project->file;
    }
}

// What makes the commands exact, left out: melt then works in 4:2:2 and, at a pebble
// size of 1, mixes the colour of the pairs of pixels that show both clips, as the
// guides say, and the check above fails.
TEST_F(GuideCommands, WithoutRgbTheCommandsMixOnePixelPebbles) {
    for (const char* guideName : {"melt.md", "kdenlive.md"}) {
        const std::map<std::string, std::string> results = run(guideName, releaseProjects().at(0), {"mlt_image_format=rgb"});
        const bool anyMixed = std::any_of(results.begin(), results.end(),
                                          [](const auto& entry) { return entry.second.rfind("frame ", 0) == 0; });
        EXPECT_TRUE(anyMixed) << guideName << ": every file whole without mlt_image_format=rgb";
    }
}

}  // namespace
