/*
 * Looks up named strings in a file's Windows version resource. The whole block is loaded once, its
 * first translation entry picks the string table, and each key is then queried there, so the
 * results keep the order of the keys.
 */
#include "version_info.h"

#include <windows.h>

#include <cwchar>

#include "files/file_path.h"
#include "wide_text.h"

namespace vfxhost {

std::vector<std::pair<std::string, std::string>> versionStrings(const std::string& path,
                                                                const std::vector<std::string>& keys) {
    const std::wstring file = pebblize::pathFromUtf8(path).wstring();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::vector<char> block(size);
    if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return {};

    const WORD* translation = nullptr;
    UINT length = 0;
    // An entry is two WORDs, language then code page, so under 4 bytes there is none to read.
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", (void**)&translation, &length) || length < 4) {
        return {};
    }
    wchar_t table[64];
    // Words 0x0409 and 0x04B0 give \StringFileInfo\040904B0\, to which each key is appended.
    std::swprintf(table, std::size(table), L"\\StringFileInfo\\%04X%04X\\", translation[0], translation[1]);

    std::vector<std::pair<std::string, std::string>> values;
    for (const std::string& key : keys) {
        const std::wstring query = table + std::wstring(key.begin(), key.end());  // the keys are ASCII
        const wchar_t* value = nullptr;
        // The value points into block, so it is copied out while block lives.
        const bool found = VerQueryValueW(block.data(), query.c_str(), (void**)&value, &length) && length > 0;
        values.emplace_back(key, found ? utf8FromWide(std::wstring(value, wcsnlen(value, length)).c_str()) : "(none)");
    }
    return values;
}

}  // namespace vfxhost
