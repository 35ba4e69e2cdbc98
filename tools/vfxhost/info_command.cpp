#include <cstring>
#include <iomanip>

#include "commands.h"
#include "files/tool_error.h"
#include "plugin_library.h"
#include "version_info.h"

namespace vfxhost {
namespace {

// A text field of the record, read no further than its buffer even if unterminated.
std::string textField(const char* field, size_t length) { return std::string(field, strnlen(field, length)); }

}  // namespace

void runInfo(const std::vector<std::string>& words, std::ostream& out) {
    if (words.size() != 1) throw pebblize::ToolError("info takes one plug-in file");
    const PluginLibrary plugin(words[0]);

    // A fresh record, longer than the least a plug-in may fill, as hosts make it.
    union {
        EffInfo info;
        uint8_t bytes[512];
    } record{};
    plugin.getEffInfo()(&record.info);
    const EffInfo& info = record.info;

    out << plugin.path() << "\n";
    out << "  effect name       " << textField(info.effectName, sizeof info.effectName) << "\n";
    out << "  group label       " << textField(info.groupLabel, sizeof info.groupLabel) << "\n";
    out << "  description       " << textField(info.description, sizeof info.description) << "\n";
    out << "  attribute words  ";
    for (size_t i = 0; i < std::size(info.attributes); ++i) out << " " << 196 + 4 * i << ":" << info.attributes[i];
    out << " 248:" << info.attribute248 << " 264:" << info.attribute264 << "\n";
    for (const auto& [key, value] : versionStrings(plugin.path(), {"FileVersion", "FileDescription", "InternalName",
                                                                   "OriginalFilename"})) {
        out << "  " << std::left << std::setw(18) << key << value << "\n";
    }
}

}  // namespace vfxhost
