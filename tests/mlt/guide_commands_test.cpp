// The guides' melt commands, run as a user copies them: every melt command line in the
// code blocks of docs/melt.md and docs/kdenlive.md, read from the guides themselves,
// runs in a folder that holds what it names (A.mp4 and B.mp4, two clips of one
// colour each; project.kdenlive, a project Kdenlive 22.12 saved, at pebble sizes 1
// and 8), and every frame of every file it writes is checked pixel by pixel against
// the rule, so that a guide cannot drift from what the program does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "module_repository.h"
#include "render/progress.h"
#include "render/reveal_matrix.h"
#include "tests/support/child_process.h"
#include "tests/support/expected_pattern.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// On the command line: the built module, melt, the system's MLT modules, the guides'
// folder, the saved projects' folder and ffmpeg.
const std::string& moduleArg() { return testPath(0); }
const std::string& meltArg() { return testPath(1); }
const std::string& systemModulesArg() { return testPath(2); }
fs::path guide(const char* name) { return fs::path(testPath(3)) / name; }
fs::path savedProject(const char* name) { return fs::path(testPath(4)) / name; }
const std::string& ffmpegArg() { return testPath(5); }

// ffmpeg makes or decodes a clip of 75 small frames in a second or two.
const Watchdog kFfmpegWatchdog{std::chrono::seconds(120)};

struct Command {
    std::string where;  // the guide and line, for a failure's message
    std::vector<std::string> arguments;
};

// A command's words, as a shell splits them: at spaces, outside double quotes.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) words.push_back(word);
    return words;
}

// Every melt command in the guide's code blocks (lines indented by four spaces or more),
// its continued lines joined.
std::vector<Command> meltCommandsOf(const fs::path& file) {
    std::ifstream in(file);
    std::vector<Command> commands;
    std::string line, text;
    int number = 0, first = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t indent = line.find_first_not_of(' ');
        if (text.empty()) {
            if (indent == std::string::npos || indent < 4 || line.compare(indent, 5, "melt ") != 0) continue;
            first = number;
        }
        text += line.substr(std::min(indent, line.size()));
        if (!text.empty() && text.back() == '\\') {
            text.back() = ' ';
            continue;
        }
        commands.push_back({file.filename().string() + ":" + std::to_string(first), wordsOf(text)});
        text.clear();
    }
    return commands;
}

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

void makeClip(const fs::path& file, const char* colour) {
    const fs::path log = file.string() + ".log";
    const std::string source = std::string("color=c=") + colour + ":s=" + std::to_string(kClipWidth) + "x" +
                               std::to_string(kClipHeight) + ":r=25:d=3";
    ASSERT_EQ(runProgram({ffmpegArg(), "-v", "error", "-y", "-f", "lavfi", "-i", source, "-c:v", "libx264", "-pix_fmt",
                          "yuv420p", file.string()},
                         log, kFfmpegWatchdog),
              0)
        << contentsOf(log);
}

using Rgb = std::array<uint8_t, 3>;

// How the frames of a rendered file stand against the rule: "" where every pixel of
// every frame is whole from the clip the pattern gives, else the first that is not.
// A's colour is the first frame's, B's the last's, as this MLT decodes the clips.
std::string framesAgainstTheRule(const fs::path& file, const Scene& scene, const fs::path& folder, int* framesOut) {
    const fs::path raw = folder / "frames.rgb", log = folder / "decode.log";
    if (runProgram({ffmpegArg(), "-v", "error", "-y", "-i", file.string(), "-f", "rawvideo", "-pix_fmt", "rgb24",
                    raw.string()},
                   log, kFfmpegWatchdog) != 0) {
        return "ffmpeg cannot read " + file.string() + ": " + contentsOf(log);
    }
    std::ifstream in(raw, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t frameBytes = size_t(scene.width) * scene.height * 3;
    const int frames = int(bytes.size() / frameBytes);
    *framesOut = frames;
    if (frames < 2 || bytes.size() % frameBytes) return file.string() + ": not frames of " + std::to_string(scene.width) + "x" + std::to_string(scene.height);
    const Rgb a = {bytes[0], bytes[1], bytes[2]};
    const uint8_t* lastFrame = bytes.data() + (frames - 1) * frameBytes;
    const Rgb b = {lastFrame[0], lastFrame[1], lastFrame[2]};
    if (a == b) return "the first and the last frame show one colour";
    for (int frame = 0; frame < frames; ++frame) {
        const int32_t level = frame < scene.in    ? 0
                              : frame > scene.out ? 9
                                                  : pebblize::revealLevel(pebblize::nearestFloat(
                                                        (frame - scene.in) / double(scene.out - scene.in + 1)));
        const uint8_t* pixels = bytes.data() + frame * frameBytes;
        for (int y = 0; y < scene.height; ++y) {
            for (int x = 0; x < scene.width; ++x) {
                const uint8_t* got = pixels + (size_t(y) * scene.width + x) * 3;
                const Rgb& want = expectedSourceInCells(0, level, y, x, scene.cell) == 'b' ? b : a;
                if (!std::equal(want.begin(), want.end(), got)) {
                    return "frame " + std::to_string(frame) + ", pixel " + std::to_string(x) + "," + std::to_string(y);
                }
            }
        }
    }
    return "";
}

// A saved Kdenlive project: its transition's in and out and its pebble size.
struct SavedProject {
    const char* file;
    int cell;
};
constexpr SavedProject kKdenliveProjects[] = {{"kdenlive-22.12-pebble-1.kdenlive", 1},
                                              {"kdenlive-22.12-pebble-8.kdenlive", 8}};
constexpr int kKdenliveIn = 75, kKdenliveOut = 123, kKdenliveWidth = 320, kKdenliveHeight = 180;

class GuideCommands : public testing::Test {
protected:
    void SetUp() override {
        work_ = fs::temp_directory_path() / ("pebblize-guides-" + std::to_string(getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_ / "clips");
        linkModuleRepository(work_ / "modules", systemModulesArg(), moduleArg());
        setenv("MLT_REPOSITORY", (work_ / "modules").c_str(), 1);
        makeClip(work_ / "clips/A.mp4", "0x2080c0");
        makeClip(work_ / "clips/B.mp4", "0xd04010");
    }
    void TearDown() override {
        unsetenv("MLT_REPOSITORY");
        fs::remove_all(work_);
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
        const std::vector<Command> commands = meltCommandsOf(guide(guideName));
        EXPECT_FALSE(commands.empty()) << guideName << " gives no melt command";
        for (const Command& command : commands) {
            std::vector<std::string> words = {meltArg()};
            for (size_t i = 1; i < command.arguments.size(); ++i) {
                if (!has(leftOut, command.arguments[i])) words.push_back(command.arguments[i]);
            }
            Scene scene;
            if (has(words, "project.kdenlive") && project) {
                scene = {kKdenliveIn, kKdenliveOut, project->cell, kKdenliveWidth, kKdenliveHeight};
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
            std::string result = framesAgainstTheRule(folder / target.substr(9), scene, folder, &frames);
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

    fs::path work_;
};

TEST_F(GuideCommands, EveryFrameOfWhatTheGuidesCommandsWriteIsWhole) {
    for (const auto& [where, result] : run("melt.md", nullptr)) EXPECT_EQ(result, "") << where;
    for (const SavedProject& project : kKdenliveProjects) {
        for (const auto& [where, result] : run("kdenlive.md", &project)) EXPECT_EQ(result, "") << where << ", " << project.file;
    }
}

// What makes the commands exact, left out: melt then works in 4:2:2 and, at a pebble
// size of 1, mixes the colour of the pairs of pixels that show both clips, as the
// guides say, and the check above fails.
TEST_F(GuideCommands, WithoutRgbTheCommandsMixOnePixelPebbles) {
    for (const char* guideName : {"melt.md", "kdenlive.md"}) {
        const std::map<std::string, std::string> results = run(guideName, &kKdenliveProjects[0], {"mlt_image_format=rgb"});
        const bool anyMixed = std::any_of(results.begin(), results.end(),
                                          [](const auto& entry) { return entry.second.rfind("frame ", 0) == 0; });
        EXPECT_TRUE(anyMixed) << guideName << ": every file whole without mlt_image_format=rgb";
    }
}

}  // namespace
