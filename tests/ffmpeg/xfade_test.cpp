// ffmpeg's xfade as the guide has a user run it: every ffmpeg command of docs/ffmpeg.md,
// read from the guide, in a folder with two colour clips and the OpenCL kernel file
// beside them, as written and with other pebble sizes and durations in place of the
// guide's; every frame of what each writes decoded to RGB and checked pixel by pixel,
// frame k of the transition at the level of k / n.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "render/progress.h"
#include "tests/support/child_process.h"
#include "tests/support/guide_commands.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// On the command line: the guide, the OpenCL kernel file and ffmpeg.
fs::path guide() { return testPath(0); }
fs::path kernelFile() { return testPath(1); }
const std::string& ffmpegArg() { return testPath(2); }

constexpr int kWidth = 96, kHeight = 54, kFramesPerSecond = 25, kClipSeconds = 6;

// The words with the number after each `key` (a value of the filter graph: "duration=",
// "X/") given another.
std::vector<std::string> with(std::vector<std::string> words, const std::string& key, const std::string& value) {
    for (std::string& word : words) {
        for (size_t at = word.find(key); at != std::string::npos; at = word.find(key, at + key.size())) {
            const size_t start = at + key.size();
            const size_t end = std::min(word.find_first_not_of("0123456789.", start), word.size());
            if (end > start) word.replace(start, end - start, value);  // only where a number follows
        }
    }
    return words;
}

double valueOf(const std::vector<std::string>& words, const std::string& key) {
    for (const std::string& word : words) {
        if (const size_t at = word.find(key); at != std::string::npos) return std::stod(word.substr(at + key.size()));
    }
    return -1;
}

class XfadeCommands : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(makeColourClip(ffmpegArg(), work_ / "A.mp4", "0x2080c0", kWidth, kHeight, kClipSeconds), "");
        ASSERT_EQ(makeColourClip(ffmpegArg(), work_ / "B.mp4", "0xd04010", kWidth, kHeight, kClipSeconds), "");
        fs::copy_file(kernelFile(), work_ / kernelFile().filename());
    }

    // Runs the command in the clips' folder and checks every frame of out.mkv: A before
    // the offset, frame k of the transition's n at the level of k / n, B after.
    std::string run(const GuideCommand& command, const std::vector<std::string>& words, int cell) {
        fs::remove(work_ / "out.mkv");
        std::vector<std::string> arguments = words;
        arguments[0] = ffmpegArg();
        arguments.insert(arguments.begin() + 1, {"-v", "error", "-y"});
        const fs::path log = work_ / "ffmpeg.log";
        if (runProgram(arguments, log, kFfmpegWatchdog, work_) != 0) return command.where + ": " + contentsOf(log);
        const int first = static_cast<int>(std::lround(valueOf(words, "offset=") * kFramesPerSecond));
        const int frames = static_cast<int>(std::lround(valueOf(words, "duration=") * kFramesPerSecond));
        const auto levelAt = [&](int frame) {
            if (frame < first) return 0;
            if (frame >= first + frames) return 9;
            return pebblize::revealLevel(pebblize::nearestFloat((frame - first) / double(frames)));
        };
        int decoded = 0;
        const std::string result = framesAgainstTheRule(ffmpegArg(), work_ / "out.mkv", kWidth, kHeight, cell, levelAt, work_, &decoded);
        return result.empty() ? "" : command.where + ", " + std::to_string(frames) + " frames, pebbles of " +
                                         std::to_string(cell) + ": " + result;
    }

    const ScratchFolder work_{"xfade"};
};

TEST_F(XfadeCommands, EveryFrameOfEveryCommandIsWhole) {
    const std::vector<GuideCommand> commands = guideCommandsOf(guide(), "ffmpeg");
    ASSERT_EQ(commands.size(), 2u) << "the guide gives the expression's and the kernel's command";
    for (const GuideCommand& command : commands) {
        EXPECT_EQ(run(command, command.words, 1), "");
        // The user's own values: the pebble size where the guide says, and the lengths.
        for (int cell : {2, 8}) {
            const std::vector<std::string> sized =
                with(with(with(command.words, "X/", std::to_string(cell)), "Y/", std::to_string(cell)), "kernel=pebblize",
                     std::to_string(cell));
            EXPECT_EQ(run(command, sized, cell), "");
        }
        for (const char* duration : {"0.08", "0.4", "1", "2.2"}) {
            EXPECT_EQ(run(command, with(with(command.words, "duration=", duration), "offset=", "1"), 1), "")
                << "duration " << duration;
        }
    }
}

// Every transition length from 2 to 50 frames, through the expression: each frame's
// step is the transition's, 0.7's and 0.9's included.
TEST_F(XfadeCommands, EveryLengthShowsTheTransitionsStepOnEveryFrame) {
    const GuideCommand command = guideCommandsOf(guide(), "ffmpeg").at(0);
    for (int frames = 2; frames <= 50; ++frames) {
        const std::string duration = std::to_string(frames / double(kFramesPerSecond));
        EXPECT_EQ(run(command, with(with(command.words, "duration=", duration), "offset=", "0.2"), 1), "")
            << frames << " frames";
    }
}

}  // namespace
