// ffmpeg as the guide has a user run it: every ffmpeg command of docs/ffmpeg.md, read
// from the guide, in a folder with two clips of ffmpeg's own pictures (with sound) and
// the OpenCL kernel file beside them, as written and with a user's own values in place
// of the guide's; every frame of what each writes decoded to RGB and held against the
// clips' own frames. And the page's command, where the page's test has left one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/guide_commands.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// On the command line: the guide, the OpenCL kernel file, ffmpeg, and where the page's
// test wrote the command it took from the page (where it ran).
fs::path guide() { return testPath(0); }
fs::path kernelFile() { return testPath(1); }
const std::string& ffmpegArg() { return testPath(2); }

// Clips of one frame rate and size, as a user's two clips are.
struct ClipSpec {
    std::string rate = "25";
    int width = 96, height = 54;
    double seconds = 6;
};

// A transition as a command gives it: where in A it starts, how long it lasts, in
// seconds, and the pebble size.
struct Transition {
    double start = 0, length = 0;
    int pebble = 1;
};

double rateOf(const std::string& rate) {
    const size_t slash = rate.find('/');
    return slash == std::string::npos ? std::stod(rate) : std::stod(rate.substr(0, slash)) / std::stod(rate.substr(slash + 1));
}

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

// The transition an xfade command sets: offset=, duration=, and the pebble size in X/
// or in the kernel's name.
Transition xfadeTransitionOf(const std::vector<std::string>& words) {
    const double x = valueOf(words, "X/"), kernel = valueOf(words, "kernel=pebblize");
    return {valueOf(words, "offset="), valueOf(words, "duration="), int(x > 0 ? x : kernel)};
}

// The graph's words with one text of it replaced by another.
std::vector<std::string> replaced(std::vector<std::string> words, const std::string& from, const std::string& to) {
    for (std::string& word : words) {
        for (size_t at = word.find(from); at != std::string::npos; at = word.find(from, at + to.size())) {
            word.replace(at, from.size(), to);
        }
    }
    return words;
}

bool has(const std::vector<std::string>& words, const std::string& text) {
    return std::any_of(words.begin(), words.end(), [&](const std::string& word) { return word.find(text) != std::string::npos; });
}

class FfmpegGuide : public testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(kernelFile(), work_ / kernelFile().filename());
        commands_ = guideCommandsOf(guide(), "ffmpeg");
    }

    // The guide's commands of the graph (the first two: the picture, and the picture
    // with its sound), of xfade's expression and of the kernel.
    const GuideCommand& graph() const { return commands_.at(0); }

    // A.mp4 (a test pattern, a tone of 440 Hz) of these and B.mp4 (a fractal, 880 Hz)
    // of bClips, and their frames as the routes turn them into RGB, B's through bFilters.
    void makeClips(const ClipSpec& clips, const ClipSpec& bClips, const std::string& bFilters = "format=gbrp") {
        ASSERT_EQ(makePatternClip(ffmpegArg(), work_ / "A.mp4", "testsrc", clips.width, clips.height, clips.rate,
                                  clips.seconds, 440), "");
        ASSERT_EQ(makePatternClip(ffmpegArg(), work_ / "B.mp4", "mandelbrot", bClips.width, bClips.height, bClips.rate,
                                  bClips.seconds, 880), "");
        ASSERT_EQ(decodedFrames(ffmpegArg(), work_ / "A.mp4", "format=gbrp", clips.width, clips.height, work_, &a_), "");
        ASSERT_EQ(decodedFrames(ffmpegArg(), work_ / "B.mp4", bFilters, clips.width, clips.height, work_, &b_), "");
        clips_ = clips;
    }
    void makeClips(const ClipSpec& clips) { makeClips(clips, clips); }

    // Runs the command's words in the clips' folder; "" where it wrote out.mkv with
    // every frame by the rule, else what is wrong, named by the command's place.
    std::string run(const GuideCommand& command, std::vector<std::string> words, const Transition& transition) {
        fs::remove(work_ / "out.mkv");
        words[0] = ffmpegArg();
        words.insert(words.begin() + 1, {"-v", "error", "-y"});
        const fs::path log = work_ / "ffmpeg.log";
        if (runProgram(words, log, kFfmpegWatchdog, work_) != 0) return command.where + ": " + contentsOf(log);
        Frames out;
        if (const std::string fault = decodedFrames(ffmpegArg(), work_ / "out.mkv", "format=gbrp", clips_.width,
                                                    clips_.height, work_, &out);
            !fault.empty()) {
            return command.where + ": " + fault;
        }
        const double rate = rateOf(clips_.rate);
        const std::string result = transitionAgainstTheClips(out, a_, b_, clips_.width, clips_.height, transition.pebble,
                                                             int(std::lround(transition.start * rate)),
                                                             transition.length * rate);
        return result.empty() ? "" : command.where + ", " + std::to_string(transition.length) + " s at " + clips_.rate +
                                         " frames a second, pebbles of " + std::to_string(transition.pebble) + ": " + result;
    }
    // The graph's command with these values for its variables.
    std::string runGraph(const GuideCommand& command, const Transition& transition) {
        const std::map<std::string, std::string> values = {
            {"start", std::to_string(transition.start)}, {"length", std::to_string(transition.length)},
            {"pebble", std::to_string(transition.pebble)}};
        return run(command, expandedWords(command, values), transition);
    }

    // The seconds of sound in out.mkv.
    double secondsOfSound() {
        const fs::path raw = work_ / "sound.raw", log = work_ / "sound.log";
        if (runProgram({ffmpegArg(), "-v", "error", "-y", "-i", (work_ / "out.mkv").string(), "-map", "0:a", "-ac", "1",
                        "-ar", "48000", "-f", "s16le", raw.string()},
                       log, kFfmpegWatchdog) != 0) {
            ADD_FAILURE() << contentsOf(log);
            return 0;
        }
        return fs::file_size(raw) / 2 / 48000.0;
    }

    const ScratchFolder work_{"ffmpeg-guide"};
    std::vector<GuideCommand> commands_;
    ClipSpec clips_;
    Frames a_, b_;
};

TEST_F(FfmpegGuide, EveryCommandAsWrittenShowsTheTransitionOnEveryFrame) {
    ASSERT_EQ(commands_.size(), 4u) << "the graph, the graph with sound, the expression and the kernel";
    makeClips(ClipSpec{});
    for (const GuideCommand& command : commands_) {
        const std::vector<std::string> words = expandedWords(command);
        const Transition transition =
            command.variables.empty()
                ? xfadeTransitionOf(words)
                : Transition{std::stod(command.variables.at("start")), std::stod(command.variables.at("length")),
                             std::stoi(command.variables.at("pebble"))};
        EXPECT_EQ(run(command, words, transition), "");
        // The sound: A's as it is, or cross-faded into B's where the command takes both.
        const double sound = has(words, "[sound]") ? transition.start + clips_.seconds : clips_.seconds;
        EXPECT_NEAR(secondsOfSound(), sound, 0.05) << command.where;
    }
}

// The graph with a user's own values, and clips of other frame rates and sizes.
TEST_F(FfmpegGuide, TheGraphWithAUsersOwnValuesShowsTheTransitionOnEveryFrame) {
    const struct {
        ClipSpec clips;
        Transition transition;
    } cases[] = {
        {{}, {1, 2, 2}},
        {{}, {1, 2, 8}},
        {{}, {0, 0.4, 1}},                  // from A's first frame
        {{"30000/1001"}, {3, 2, 1}},        // 59.94 frames
        {{"30000/1001"}, {0.5, 5.5, 3}},
        {{"60"}, {1.5, 0.5, 3}},
        {{"25", 97, 55}, {1, 1, 2}},        // an odd size
    };
    for (const auto& c : cases) {
        makeClips(c.clips);
        EXPECT_EQ(runGraph(graph(), c.transition), "");
    }
}

// Every transition length from 2 to 50 frames: each frame's step is the transition's,
// 0.7's and 0.9's included, through the graph and through the expression.
TEST_F(FfmpegGuide, EveryLengthShowsTheTransitionsStepOnEveryFrame) {
    makeClips(ClipSpec{"25", 48, 30, 3});
    const GuideCommand& expression = commands_.at(2);
    for (int frames = 2; frames <= 50; ++frames) {
        const double length = frames / 25.0;
        EXPECT_EQ(runGraph(graph(), {0.2, length, 1}), "") << frames << " frames";
        const std::vector<std::string> words =
            with(with(expandedWords(expression), "duration=", std::to_string(length)), "offset=", "0.2");
        EXPECT_EQ(run(expression, words, {0.2, length, 1}), "") << frames << " frames";
    }
}

// xfade's expression and kernel with the user's own pebble sizes and lengths, where the
// guide says to put them.
TEST_F(FfmpegGuide, TheExpressionAndTheKernelWithAUsersOwnValues) {
    makeClips(ClipSpec{});
    for (const GuideCommand* command : {&commands_.at(2), &commands_.at(3)}) {
        const std::vector<std::string> words = expandedWords(*command);
        for (int cell : {2, 8}) {
            const std::string size = std::to_string(cell);
            const std::vector<std::string> sized = with(with(with(words, "X/", size), "Y/", size), "kernel=pebblize", size);
            EXPECT_EQ(run(*command, sized, xfadeTransitionOf(sized)), "");
        }
        for (const char* duration : {"0.08", "0.4", "2.2"}) {
            const std::vector<std::string> timed = with(with(words, "duration=", duration), "offset=", "1");
            EXPECT_EQ(run(*command, timed, xfadeTransitionOf(timed)), "") << "duration " << duration;
        }
    }
}

// What this test holds the routes to catches a graph that loses a frame, repeats one, or
// shows a step a frame early.
TEST_F(FfmpegGuide, AGraphThatDropsRepeatsOrHurriesAFrameFails) {
    makeClips(ClipSpec{});
    const std::string end = "concat=n=3,setpts";
    const struct {
        const char* what;
        std::string from, to;
    } mutations[] = {
        {"a frame dropped", end, "concat=n=3,select='not(eq(n,80))',setpts"},
        {"a frame repeated", end, "concat=n=3,loop=1:1:80,setpts"},
        {"the step of exactly 0.7 a frame early", "2e-8*(eq(N,7)+eq(N,9))", "2e-8*eq(N,9)"},
    };
    const std::vector<std::string> words = expandedWords(graph());
    for (const auto& mutation : mutations) {
        ASSERT_TRUE(has(words, mutation.from)) << mutation.what;
        EXPECT_NE(run(graph(), replaced(words, mutation.from, mutation.to), {3, 2, 1}), "") << mutation.what;
    }
}

// Clips of another frame rate or size end the command with ffmpeg's words for it, and
// the guide's mend, the result's size and rate in place of the clip's own, gives the
// transition between the clips as scaled and timed.
TEST_F(FfmpegGuide, ClipsOfAnotherRateOrSizeAreNamedAndTheGuidesMendWorks) {
    const struct {
        int width, height;
        const char* rate;
        const char* said;
    } cases[] = {
        {96, 54, "30", "timebase (1/25) do not match the corresponding second input link xfade timebase (1/30)"},
        {128, 72, "25", "(size 96x54) do not match the corresponding second input link xfade parameters (size 128x72)"},
    };
    const ClipSpec clips;
    for (const auto& c : cases) {
        const std::string mend = "scale=96:54,fps=25";
        makeClips(clips, {c.rate, c.width, c.height}, mend + ",format=gbrp");
        std::vector<std::string> words = expandedWords(graph());
        words[0] = ffmpegArg();
        words.insert(words.begin() + 1, {"-v", "error", "-y"});
        const fs::path log = work_ / "refused.log";
        EXPECT_NE(runProgram(words, log, kFfmpegWatchdog, work_), 0) << c.said;
        EXPECT_NE(contentsOf(log).find(c.said), std::string::npos) << contentsOf(log);
        EXPECT_EQ(run(graph(), replaced(expandedWords(graph()), "fps=source_fps", mend), {3, 2, 1}), "") << c.said;
    }
}

// The command the page writes for a user's frame size, rate, start, length and pebble
// size, as the page's test left it: its values on the first line, the command on the next.
TEST_F(FfmpegGuide, ThePagesCommandShowsTheTransitionOnEveryFrame) {
    const std::string file = optionalTestPath(3);
    if (file.empty()) GTEST_SKIP() << "no command from the page";
    std::ifstream in(file);
    std::string values, line;
    ASSERT_TRUE(std::getline(in, values) && std::getline(in, line)) << file;
    std::map<std::string, std::string> given;
    for (const std::string& word : shellWords(values)) given[word.substr(0, word.find('='))] = word.substr(word.find('=') + 1);
    makeClips(ClipSpec{given.at("rate"), std::stoi(given.at("width")), std::stoi(given.at("height"))});
    EXPECT_EQ(run({file, shellWords(line), {}}, shellWords(line),
                  {std::stod(given.at("start")), std::stod(given.at("length")), std::stoi(given.at("pebble"))}),
              "");
}

}  // namespace
