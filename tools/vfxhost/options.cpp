/*
 * Turns the words after a verb into the options structs the commands run on, refusing bad input
 * with a ToolError. Each verb's parser first passes its words through split, which separates the
 * one file name from the option values; the text values are then converted and range-checked by
 * the small parse helpers. An option left out keeps its struct's default, and rules between
 * options are checked once the single values are in. Whether a region fits the picture is left to
 * the command, which knows the picture's size.
 */
#include "options.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>

#include "files/tool_error.h"

namespace vfxhost {
namespace {

using pebblize::ToolError;

// The one file the verb names (the plug-in, or what it writes) and "--name value" or
// "--name=value" pairs.
struct Words {
    std::string plugin;
    std::map<std::string, std::string> values;
};

// The known names carry no dashes, and file only words the messages. Options and the file name may
// come in any order, and the values stay unparsed text.
Words split(const std::vector<std::string>& words, const std::vector<std::string>& known,
            const std::string& file = "plug-in file") {
    Words result;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.rfind("--", 0) != 0) {
            if (!result.plugin.empty()) throw ToolError("unexpected argument '" + word + "': give one " + file);
            result.plugin = word;
            continue;
        }
        const size_t equals = word.find('=');
        // For "--size=640x480" equals is 6, so the name is the 4 characters from index 2. Only the
        // first '=' splits, so a value may contain others.
        const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        bool isKnown = false;
        for (const std::string& k : known) isKnown = isKnown || k == name;
        if (!isKnown) throw ToolError("unknown option '--" + name + "'");
        if (result.values.count(name)) throw ToolError("--" + name + " is given twice");
        if (equals != std::string::npos) {
            result.values[name] = word.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            // The next word is the value whatever it starts with, so "--progress -0.5" works; the
            // increment keeps the loop from reading it again as a word of its own.
            result.values[name] = words[++i];
        } else {
            throw ToolError("--" + name + " needs a value");
        }
    }
    if (result.plugin.empty()) throw ToolError("no " + file + " given");
    return result;
}

int32_t parseWhole(const std::string& option, const std::string& text, int32_t least, int32_t most) {
    int32_t value = 0;
    // from_chars takes no leading space or plus sign and reports overflow as an error; comparing
    // end with the end of the text refuses trailing characters, as in "12x".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
        throw ToolError("--" + option + ": expected a whole number from " + std::to_string(least) + " to " +
                        std::to_string(most) + ", got '" + text + "'");
    }
    return value;
}

// Whole numbers separated by a character, e.g. "640x480" or "2,1,30,20".
std::vector<int32_t> parseList(const std::string& option, const std::string& text, char separator, size_t count,
                               const std::string& form, int32_t least) {
    std::vector<int32_t> values;
    size_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        // The last item takes all the remaining text, so a surplus item fails as a number:
        // "1,2,3,4,5" with a count of 4 ends in "4,5". Too few items fail here, when no separator
        // is found.
        const size_t end = i + 1 < count ? text.find(separator, start) : text.size();
        if (end == std::string::npos) throw ToolError("--" + option + ": expected " + form + ", got '" + text + "'");
        try {
            values.push_back(parseWhole(option, text.substr(start, end - start), least, INT32_MAX));
        } catch (const ToolError&) {
            // Replaces parseWhole's message, which would quote one piece and its range, with one
            // that shows the whole value and the form expected.
            throw ToolError("--" + option + ": expected " + form + ", got '" + text + "'");
        }
        start = end + 1;
    }
    return values;
}

double parseReal(const std::string& option, const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The test for empty text is needed because strtod then stops at the start, which is also the
    // end, and would pass as 0. Words such as "nan" and "inf" are numbers to strtod, so callers
    // must check ranges themselves.
    if (text.empty() || end != text.c_str() + text.size()) {
        throw ToolError("--" + option + ": expected a number, got '" + text + "'");
    }
    return value;
}

Size parseSize(const std::string& text) {
    const std::vector<int32_t> size = parseList("size", text, 'x', 2, "WIDTHxHEIGHT of at least 1x1", 1);
    return {size[0], size[1]};
}

}  // namespace

RenderOptions parseRenderOptions(const std::vector<std::string>& words) {
    const Words parsed = split(words, {"from", "to", "out", "frames", "progress", "region", "fields", "sheet", "size"});
    RenderOptions options;
    options.plugin = parsed.plugin;
    // The map yields names in alphabetical order, not as typed: with both "--size 0x0" and
    // "--frames 0" the message is about frames.
    for (const auto& [name, value] : parsed.values) {
        if (name == "from") options.from = value;
        if (name == "to") options.to = value;
        if (name == "out") options.outDir = value;
        if (name == "sheet") options.sheet = value;
        if (name == "frames") options.frames = parseWhole(name, value, 1, 100000);
        // Not limited to 0 to 1, and NaN passes too: the value goes to the module as given.
        if (name == "progress") options.progress = static_cast<float>(parseReal(name, value));
        if (name == "size") options.size = parseSize(value);
        if (name == "region") {
            // A zero width or height gets through here; runRender refuses it together with regions
            // that leave the picture.
            const std::vector<int32_t> r = parseList(name, value, ',', 4, "LEFT,TOP,WIDTH,HEIGHT", 0);
            options.region = Region{r[0], r[1], r[2], r[3]};
        }
        if (name == "fields") {
            if (value == "none") options.fields = FieldOrder::None;
            else if (value == "even-first") options.fields = FieldOrder::EvenFirst;
            else if (value == "odd-first") options.fields = FieldOrder::OddFirst;
            else throw ToolError("--fields: expected none, even-first or odd-first, got '" + value + "'");
        }
    }
    if (options.outDir.empty()) throw ToolError("--out DIR is needed: where the frames go");
    if (options.from.empty() != options.to.empty()) throw ToolError("give both --from and --to, or neither");
    // The size has a default, so only the parsed values tell whether the option was given.
    if (!options.from.empty() && parsed.values.count("size")) throw ToolError("--size is for the built-in pictures only");
    if (options.progress && parsed.values.count("frames")) throw ToolError("give --frames or --progress, not both");
    // A fixed progress means one frame, which also makes the step between frames 0 in runRender.
    if (options.progress) options.frames = 1;
    return options;
}

LumaOptions parseLumaOptions(const std::vector<std::string>& words) {
    const Words parsed = split(words, {"size", "pebble", "depth", "host"}, "map file");
    LumaOptions options;
    options.file = parsed.plugin;
    if (!parsed.values.count("size")) throw ToolError("--size WIDTHxHEIGHT is needed: the frame size of your project");
    const Size size = parseSize(parsed.values.at("size"));
    options.map.width = size.width;
    options.map.height = size.height;
    if (parsed.values.count("pebble")) options.map.pebble = parseWhole("pebble", parsed.values.at("pebble"), 1, 64);
    if (parsed.values.count("depth")) {
        const std::string& depth = parsed.values.at("depth");
        if (depth != "8" && depth != "16") throw ToolError("--depth: expected 8 or 16, got '" + depth + "'");
        options.map.bitsPerSample = depth == "8" ? 8 : 16;
    }
    // The extension is put in lower case before the comparison, so "Map.PNG" is a PNG map. The
    // cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of UTF-8 text can be.
    const size_t dot = options.file.find_last_of('.');
    std::string extension = dot == std::string::npos ? "" : options.file.substr(dot);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".pgm") options.map.format = pebblize::LumaFileFormat::Pgm;
    else if (extension == ".png") options.map.format = pebblize::LumaFileFormat::Png;
    else throw ToolError(options.file + ": a map is a .pgm or a .png file");
    // Handled after the depth, since the choice of host may replace the default depth but not one
    // that was given. "mlt" is accepted and leaves the specification's host as it is.
    if (parsed.values.count("host")) {
        const std::string& host = parsed.values.at("host");
        if (host == "openshot") {
            options.map.host = pebblize::LumaHost::OpenShot;
            // OpenShot's maps have one depth; a depth asked for otherwise is refused.
            if (!parsed.values.count("depth")) options.map.bitsPerSample = 8;
        } else if (host != "mlt") {
            throw ToolError("--host: expected mlt or openshot, got '" + host + "'");
        }
    }
    return options;
}

BenchOptions parseBenchOptions(const std::vector<std::string>& words) {
    const Words parsed = split(words, {"size", "seconds", "offset"});
    BenchOptions options;
    options.plugin = parsed.plugin;
    if (parsed.values.count("size")) options.size = parseSize(parsed.values.at("size"));
    if (parsed.values.count("offset")) options.offset = parseWhole("offset", parsed.values.at("offset"), 0, 63);
    if (parsed.values.count("seconds")) {
        options.seconds = parseReal("seconds", parsed.values.at("seconds"));
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // as well.
        if (!(options.seconds > 0 && options.seconds <= 3600)) {
            throw ToolError("--seconds: expected a number above 0 and at most 3600, got '" + parsed.values.at("seconds") + "'");
        }
    }
    return options;
}

}  // namespace vfxhost
