#pragma once

// What the tests that run a guide's own command lines share: the commands as a user
// copies them from the guide, the clips they name, and every frame of what they write
// held against the rule.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "child_process.h"

struct GuideCommand {
    std::string where;  // the guide and line, for a failure's message
    std::vector<std::string> words;
};

// Every command of this program in the guide's code blocks (lines indented by four
// spaces or more, the program's name first), its continued lines joined, split into
// words as a shell splits them: at spaces, outside double quotes.
std::vector<GuideCommand> guideCommandsOf(const std::filesystem::path& guide, const std::string& program);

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
