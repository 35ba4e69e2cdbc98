#pragma once

// What the tests that run a guide's own command lines share: the commands as a user
// copies them from the guide, the clips they name, and every frame of what they write
// held against the rule.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "child_process.h"

struct GuideCommand {
    std::string where;  // the guide and line, for a failure's message
    std::vector<std::string> words;  // as written: a shell variable ($start) stays in its word
    std::map<std::string, std::string> variables;  // what the guide's lines before it set ("start=3 length=2")
};

// Every command of this program in the guide's code blocks (lines indented by four
// spaces or more, the program's name first), its continued lines joined (after a
// backslash, or while a double quote is open), split into words as a shell splits them:
// at white space outside double quotes. A code line of nothing but assignments
// ("start=3 length=2 pebble=1") sets the variables of the commands after it.
std::vector<GuideCommand> guideCommandsOf(const std::filesystem::path& guide, const std::string& program);

// A command line split into words as a shell splits it: at white space outside double quotes.
std::vector<std::string> shellWords(const std::string& text);

// The command's words as a shell runs them: each $name in a word the value overrides
// give it, else the guide's.
std::vector<std::string> expandedWords(const GuideCommand& command, const std::map<std::string, std::string>& overrides = {});

// ffmpeg makes or decodes a clip of 75 small frames in a second or two.
inline const Watchdog kFfmpegWatchdog{std::chrono::seconds(120)};

// A clip of one colour ("0x2080c0"), width x height, this many seconds at 25 frames a
// second, as H.264 in MP4, made by ffmpeg; "" or what ffmpeg said.
std::string makeColourClip(const std::string& ffmpeg, const std::filesystem::path& file, const std::string& colour,
                           int width, int height, int seconds);

// How the frames of a rendered file stand against the rule, decoded by ffmpeg to RGB:
// "" where every pixel of every frame is whole from the clip the pattern gives at that
// frame's level (levelAt, of the frame's index), in cells of cell pixels, else the first
// that is not. A's colour is the first frame's, B's the last's, as the host decoded the
// clips. The frames' count goes into *frames.
std::string framesAgainstTheRule(const std::string& ffmpeg, const std::filesystem::path& file, int width, int height,
                                 int cell, const std::function<int32_t(int)>& levelAt, const std::filesystem::path& folder,
                                 int* frames);

// A file's frames, RGB, rows from the top.
using Frames = std::vector<std::vector<uint8_t>>;

// A clip of one of ffmpeg's own pictures ("testsrc", "mandelbrot"), width x height at
// rate frames a second ("25", "30000/1001"), this many seconds, with a tone of hertz
// as its sound (none for 0), as H.264 in MP4 (in RGB where a side is odd, which 4:2:0
// cannot hold); "" or what ffmpeg said.
std::string makePatternClip(const std::string& ffmpeg, const std::filesystem::path& file, const std::string& picture,
                            int width, int height, const std::string& rate, double seconds, int hertz);

// A file's frames as ffmpeg decodes them through these filters (a route's own
// conversion to RGB, "format=gbrp" say) into frames of width x height; "" or what went wrong.
std::string decodedFrames(const std::string& ffmpeg, const std::filesystem::path& file, const std::string& filters,
                          int width, int height, const std::filesystem::path& folder, Frames* frames);

// How the frames of a transition from clip A into clip B stand against the rule, as
// xfade lays such a transition out: A's frames before `first`, then frame k of the
// transition, of n frames (its length times the frame rate, whole or not), shows the
// pattern's step at k / n in cells of `cell` pixels, each pixel whole from A's frame
// first + k or B's frame k, and B's frames follow from there, to B's end. "" where
// every frame is so, else the first that is not.
std::string transitionAgainstTheClips(const Frames& out, const Frames& a, const Frames& b, int width, int height, int cell,
                                      int first, double n);

