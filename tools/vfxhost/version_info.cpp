#include "version_info.h"

#include <windows.h>

#include <cstdio>

namespace vfxhost {

std::vector<std::pair<std::string, std::string>> versionStrings(const std::string& path,
                                                                const std::vector<std::string>& keys) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    std::vector<char> block(size);
    if (size == 0 || !GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return {};

    const WORD* translation = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", (void**)&translation, &length) || length < 4) {
        return {};
    }
    char table[64];
    std::snprintf(table, sizeof table, "\\StringFileInfo\\%04X%04X\\", translation[0], translation[1]);

    std::vector<std::pair<std::string, std::string>> values;
    for (const std::string& key : keys) {
        const char* value = nullptr;
        const bool found = VerQueryValueA(block.data(), (table + key).c_str(), (void**)&value, &length) && length > 0;
        values.emplace_back(key, found ? std::string(value, strnlen(value, length)) : "(none)");
    }
    return values;
}

}  // namespace vfxhost
