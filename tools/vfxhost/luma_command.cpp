/*
 * Turns the luma verb's words into a map specification and saves it once the check has passed; a
 * throw from parsing, checking or saving skips the success line, so out reports finished maps
 * only.
 */
#include "commands.h"
#include "lumas/luma_map_file.h"
#include "options.h"

namespace vfxhost {

void runLuma(const std::vector<std::string>& words, std::ostream& out) {
    const LumaOptions options = parseLumaOptions(words);
    pebblize::checkLumaMap(options.map);
    pebblize::saveLumaMap(options.map, options.file);
    const pebblize::LumaMapSpec& map = options.map;
    out << "wrote " << options.file << ": a " << map.bitsPerSample << "-bit luma map"
        << (map.host == pebblize::LumaHost::OpenShot ? " for OpenShot" : "") << " of " << map.width << "x" << map.height
        << ", pebbles of " << map.pebble << " pixel" << (map.pebble == 1 ? "" : "s") << "\n";
}

}  // namespace vfxhost
