#include "guide_commands.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "expected_pattern.h"

namespace fs = std::filesystem;

namespace {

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

}  // namespace

std::vector<GuideCommand> guideCommandsOf(const fs::path& guide, const std::string& program) {
    std::ifstream in(guide);
    std::vector<GuideCommand> commands;
    std::string line, text;
    int number = 0, first = 0;
    const std::string start = program + " ";
    while (std::getline(in, line)) {
        ++number;
        const size_t indent = line.find_first_not_of(' ');
        if (text.empty()) {
            if (indent == std::string::npos || indent < 4 || line.compare(indent, start.size(), start) != 0) continue;
            first = number;
        }
        text += line.substr(std::min(indent, line.size()));
        if (!text.empty() && text.back() == '\\') {
            text.back() = ' ';
            continue;
        }
        commands.push_back({guide.filename().string() + ":" + std::to_string(first), wordsOf(text)});
        text.clear();
    }
    return commands;
}

std::string makeColourClip(const std::string& ffmpeg, const fs::path& file, const std::string& colour, int width,
                           int height, int seconds) {
    const fs::path log = file.string() + ".log";
    const std::string source = "color=c=" + colour + ":s=" + std::to_string(width) + "x" + std::to_string(height) +
                               ":r=25:d=" + std::to_string(seconds);
    if (runProgram({ffmpeg, "-v", "error", "-y", "-f", "lavfi", "-i", source, "-c:v", "libx264", "-pix_fmt", "yuv420p",
                    file.string()},
                   log, kFfmpegWatchdog) != 0) {
        return "ffmpeg cannot make " + file.string() + ": " + contentsOf(log);
    }
    return "";
}

std::string framesAgainstTheRule(const std::string& ffmpeg, const fs::path& file, int width, int height, int cell,
                                 const std::function<int32_t(int)>& levelAt, const fs::path& folder, int* framesOut) {
    using Rgb = std::array<uint8_t, 3>;
    const fs::path raw = folder / "frames.rgb", log = folder / "decode.log";
    if (runProgram({ffmpeg, "-v", "error", "-y", "-i", file.string(), "-f", "rawvideo", "-pix_fmt", "rgb24", raw.string()},
                   log, kFfmpegWatchdog) != 0) {
        return "ffmpeg cannot read " + file.string() + ": " + contentsOf(log);
    }
    std::ifstream in(raw, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t frameBytes = size_t(width) * height * 3;
    const int frames = int(bytes.size() / frameBytes);
    *framesOut = frames;
    if (frames < 2 || bytes.size() % frameBytes) {
        return file.string() + ": not frames of " + std::to_string(width) + "x" + std::to_string(height);
    }
    const Rgb a = {bytes[0], bytes[1], bytes[2]};
    const uint8_t* lastFrame = bytes.data() + (frames - 1) * frameBytes;
    const Rgb b = {lastFrame[0], lastFrame[1], lastFrame[2]};
    if (a == b) return "the first and the last frame show one colour";
    for (int frame = 0; frame < frames; ++frame) {
        const int32_t level = levelAt(frame);
        const uint8_t* pixels = bytes.data() + frame * frameBytes;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint8_t* got = pixels + (size_t(y) * width + x) * 3;
                const Rgb& want = expectedSourceInCells(0, level, y, x, cell) == 'b' ? b : a;
                if (!std::equal(want.begin(), want.end(), got)) {
                    return "frame " + std::to_string(frame) + ", pixel " + std::to_string(x) + "," + std::to_string(y);
                }
            }
        }
    }
    return "";
}
