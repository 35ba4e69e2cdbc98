/*
 * Converts null-terminated wide text in two passes, one to measure and one to write.
 */
#include "wide_text.h"

#include <windows.h>

namespace vfxhost {

std::string utf8FromWide(const wchar_t* text) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // 0 is failure, 1 a lone terminator.
    if (bytes <= 1) return {};
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), bytes, nullptr, nullptr);
    utf8.pop_back();  // the terminator
    return utf8;
}

}  // namespace vfxhost
