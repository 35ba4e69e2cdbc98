/*
 * Turns a guide's indented command lines into word lists a test can run, has ffmpeg make small
 * clips, and compares decoded frames byte for byte with the expected pattern. guideCommandsOf
 * splits joined lines with shellWords and stores the variables known at that point; expandedWords
 * puts values in later, so a test can still override them. The clip makers and frame checks report
 * through a string, empty on success. ffmpeg's output goes to a log file, which is read back into
 * the message when a run fails. decodedFrames turns a clip into the Frames that both comparisons
 * work on.
 */
#include "guide_commands.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <regex>

#include "expected_pattern.h"
#include "render/progress.h"

namespace fs = std::filesystem;

// Quote marks switch quoting on and off and are dropped themselves. A tab or a backslash is an
// ordinary character here. For example, a "b c" gives the two words a and b c.
std::vector<std::string> shellWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            // An opening quote already starts a word, so "" yields an empty word instead of
            // vanishing.
            any = true;
        } else if ((c == ' ' || c == '\n') && !quoted) {
            // Without this test a run of spaces would add empty words.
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

namespace {

// "start=3 length=2" as its variables, or nothing where a word is not an assignment.
std::map<std::string, std::string> assignmentsOf(const std::string& line) {
    static const std::regex assignment("([a-z_]+)=([^ ]+)");
    std::map<std::string, std::string> variables;
    for (const std::string& word : shellWords(line)) {
        std::smatch match;
        // One word that does not fit discards the whole line: "start=3 run" sets nothing, not even
        // start.
        if (!std::regex_match(word, match, assignment)) return {};
        variables[match[1]] = match[2];
    }
    return variables;
}

}  // namespace

// An empty text means the scan is between commands; while it holds something, the next line
// belongs to that command whatever its indentation.
std::vector<GuideCommand> guideCommandsOf(const fs::path& guide, const std::string& program) {
    std::ifstream in(guide);
    std::vector<GuideCommand> commands;
    std::map<std::string, std::string> variables;
    std::string line, text;
    int number = 0, first = 0;
    // The trailing space keeps a longer name that merely begins with the program's name from
    // matching.
    const std::string start = program + " ";
    while (std::getline(in, line)) {
        ++number;
        const size_t indent = line.find_first_not_of(' ');
        const bool code = indent != std::string::npos && indent >= 4;
        if (text.empty()) {
            if (code && line.compare(indent, start.size(), start) != 0) {
                // Assignments pile up through the guide, a later one replacing an earlier one of
                // the same name.
                for (const auto& [name, value] : assignmentsOf(line.substr(indent))) variables[name] = value;
            }
            if (!code || line.compare(indent, start.size(), start) != 0) continue;
            // A command of several lines is reported by the line it starts on.
            first = number;
        }
        // On a blank line inside a command indent is npos, and substr would throw past the end;
        // min turns that into an empty addition.
        text += line.substr(std::min(indent, line.size()));
        if (!text.empty() && text.back() == '\\') {
            // The space keeps the words on either side of the line break apart.
            text.back() = ' ';
            continue;
        }
        // The count runs over the joined text, so a quote opened some lines back still counts as
        // open. The newline added then stays inside the quoted word.
        if (std::count(text.begin(), text.end(), '"') % 2 == 1) {  // a quoted word goes on
            text += '\n';
            continue;
        }
        // The variables are copied into the command, so assignments further down the guide do not
        // alter it.
        commands.push_back({guide.filename().string() + ":" + std::to_string(first), shellWords(text), variables});
        text.clear();
    }
    return commands;
}

std::vector<std::string> expandedWords(const GuideCommand& command, const std::map<std::string, std::string>& overrides) {
    std::map<std::string, std::string> values = command.variables;
    for (const auto& [name, value] : overrides) values[name] = value;
    std::vector<std::string> words = command.words;
    for (std::string& word : words) {
        std::string expanded;
        for (size_t at = 0; at < word.size(); ++at) {
            if (word[at] == '$') {
                // The name is the longest run of lower-case letters and underscores after the
                // dollar sign; min covers a name that ends the word. In "x$start.mp4" at is 1 and
                // end is 7, which gives "start".
                const size_t end = std::min(word.find_first_not_of("abcdefghijklmnopqrstuvwxyz_", at + 1), word.size());
                if (const auto value = values.find(word.substr(at + 1, end - at - 1)); value != values.end()) {
                    expanded += value->second;
                    // The loop's own increment then lands on end. The inserted value is not
                    // scanned again, and an unknown name falls through and stays as written,
                    // dollar sign included.
                    at = end - 1;
                    continue;
                }
            }
            expanded += word[at];
        }
        word = expanded;
    }
    return words;
}

std::string makeColourClip(const std::string& ffmpeg, const fs::path& file, const std::string& colour, int width,
                           int height, int seconds) {
    const fs::path log = file.string() + ".log";
    // The frame count is 25 times the seconds: 3 seconds give 75 frames.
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
    Frames frames;
    const std::string fault = decodedFrames(ffmpeg, file, "null", width, height, folder, &frames);
    *framesOut = int(frames.size());
    if (!fault.empty()) return fault;
    if (frames.size() < 2) return file.string() + ": not frames of " + std::to_string(width) + "x" + std::to_string(height);
    // The top left pixel stands for the whole clip, so the first frame must still show A and the
    // last one B.
    const Rgb a = {frames.front()[0], frames.front()[1], frames.front()[2]};
    const Rgb b = {frames.back()[0], frames.back()[1], frames.back()[2]};
    // With equal colours the comparison below could not tell the clips apart.
    if (a == b) return "the first and the last frame show one colour";
    for (size_t frame = 0; frame < frames.size(); ++frame) {
        const int32_t level = levelAt(int(frame));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint8_t* got = frames[frame].data() + (size_t(y) * width + x) * 3;
                // Field mode 0 takes each row as one frame line. With cells of 2 pixels, pixel 2,2
                // falls in tile cell 1,1, whose threshold is 1, so it shows B from level 1 on.
                const Rgb& want = expectedSourceInCells(0, level, y, x, cell) == 'b' ? b : a;
                if (!std::equal(want.begin(), want.end(), got)) {
                    return "frame " + std::to_string(frame) + ", pixel " + std::to_string(x) + "," + std::to_string(y);
                }
            }
        }
    }
    return "";
}

std::string makePatternClip(const std::string& ffmpeg, const fs::path& file, const std::string& picture, int width,
                            int height, const std::string& rate, double seconds, int hertz) {
    const fs::path log = file.string() + ".log";
    // The picture source is given no length of its own; the -t added below ends picture and tone
    // together.
    std::vector<std::string> arguments = {ffmpeg, "-v", "error", "-y", "-f", "lavfi", "-i",
                                          picture + "=s=" + std::to_string(width) + "x" + std::to_string(height) +
                                              ":r=" + rate};
    if (hertz > 0) arguments.insert(arguments.end(), {"-f", "lavfi", "-i", "sine=f=" + std::to_string(hertz) + ":r=48000"});
    const bool odd = width % 2 || height % 2;
    arguments.insert(arguments.end(), {"-t", std::to_string(seconds), "-c:v", odd ? "libx264rgb" : "libx264"});
    if (!odd) arguments.insert(arguments.end(), {"-pix_fmt", "yuv420p"});
    if (hertz > 0) arguments.insert(arguments.end(), {"-c:a", "aac"});
    arguments.push_back(file.string());
    if (runProgram(arguments, log, kFfmpegWatchdog) != 0) return "ffmpeg cannot make " + file.string() + ": " + contentsOf(log);
    return "";
}

std::string decodedFrames(const std::string& ffmpeg, const fs::path& file, const std::string& filters, int width,
                          int height, const fs::path& folder, Frames* frames) {
    // The names are fixed, so a second call with the same folder overwrites the first one's files.
    const fs::path raw = folder / "frames.rgb", log = folder / "decode.log";
    if (runProgram({ffmpeg, "-v", "error", "-y", "-i", file.string(), "-vf", filters, "-f", "rawvideo", "-pix_fmt", "rgb24",
                    raw.string()},
                   log, kFfmpegWatchdog) != 0) {
        return "ffmpeg cannot read " + file.string() + ": " + contentsOf(log);
    }
    std::ifstream in(raw, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t frameBytes = size_t(width) * height * 3;
    // The raw file has no header, so its size is the evidence of the frame size: at 4x2 a frame
    // takes 24 bytes, and 60 bytes are refused.
    if (bytes.empty() || bytes.size() % frameBytes) {
        return file.string() + ": not frames of " + std::to_string(width) + "x" + std::to_string(height);
    }
    // The caller's frames are replaced only after decoding has succeeded.
    frames->clear();
    for (size_t at = 0; at < bytes.size(); at += frameBytes) frames->emplace_back(bytes.begin() + at, bytes.begin() + at + frameBytes);
    return "";
}

std::string transitionAgainstTheClips(const Frames& out, const Frames& a, const Frames& b, int width, int height, int cell,
                                      int first, double n) {
    // B starts at frame `first` and runs to its end: 50 frames before it and 75 of B make 125.
    // This check also keeps the index k below within b.
    const size_t expected = size_t(first) + b.size();
    if (out.size() != expected) {
        return std::to_string(out.size()) + " frames, where A's " + std::to_string(first) + " before the transition and B's " +
               std::to_string(b.size()) + " make " + std::to_string(expected);
    }
    for (size_t frame = 0; frame < out.size(); ++frame) {
        if (frame < size_t(first)) {
            if (out[frame] != a[frame]) return "frame " + std::to_string(frame) + " is not A's";
            continue;
        }
        const size_t k = frame - first;
        // Level 9 reaches the largest threshold, so from k = n on each pixel is B's. With n =
        // 12.5, frame 12 is still in the transition and frame 13 is past it.
        const int32_t level = k / n < 1 ? pebblize::revealLevel(pebblize::nearestFloat(k / n)) : 9;
        // A is needed only while some pixel can still show it; at level 9 the choice below does
        // not index a.
        if (level < 9 && first + k >= a.size()) return "A ends before transition frame " + std::to_string(k);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t at = (size_t(y) * width + x) * 3;
                const uint8_t* want = (expectedSourceInCells(0, level, y, x, cell) == 'b' ? b[k] : a[first + k]).data() + at;
                if (!std::equal(want, want + 3, out[frame].data() + at)) {
                    return "frame " + std::to_string(frame) + " (transition frame " + std::to_string(k) + ", step " +
                           std::to_string(level) + "), pixel " + std::to_string(x) + "," + std::to_string(y);
                }
            }
        }
    }
    return "";
}

