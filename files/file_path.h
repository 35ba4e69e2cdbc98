#pragma once

#include <filesystem>
#include <string>

// The tools keep every path as the user typed it, in UTF-8, and hand it to the
// system as a path object, which on Windows is wide, so that any name works.
namespace pebblize {

inline std::filesystem::path pathFromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace pebblize
