/*
 * Checks the module's string table and version block, both through the Windows calls that programs
 * use and as raw bytes. The helpers above the tests copy a resource out, list types, names and
 * languages by enumeration, and walk the version block's tree of nodes. Most tests read from a
 * loaded module; the one that reads as a file browser does goes by path and needs no LoadedModule.
 * The raw checks cover what the calls hide, such as the order of keys and the exact size of a
 * block.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "loaded_module.h"

namespace {

constexpr WORD kUsEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// Returns a copy, which stays valid after the module is unloaded, or an empty vector if there is
// no such resource in this language. The memory from LockResource belongs to the module and needs
// no freeing.
std::vector<uint8_t> rawResource(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
    HRSRC found = FindResourceExA(module, type, name, language);
    if (!found) return {};
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    return std::vector<uint8_t>(data, data + SizeofResource(module, found));
}

// "#7" for a numeric resource ID, else the name.
std::string resourceId(LPCSTR id) {
    // A numeric ID is carried in the pointer's own value and must not be read as a string.
    if (!IS_INTRESOURCE(id)) return id;
    char text[16];
    std::snprintf(text, sizeof text, "#%u", static_cast<unsigned>(reinterpret_cast<uintptr_t>(id)));
    return text;
}

// Windows hands the LONG_PTR through unchanged, so it carries the address of the caller's vector.
// Returning TRUE asks for the next item; FALSE would end the list early. The two callbacks below
// work the same way.
BOOL CALLBACK collectType(HMODULE, LPSTR type, LONG_PTR types) {
    reinterpret_cast<std::vector<std::string>*>(types)->push_back(resourceId(type));
    return TRUE;
}

BOOL CALLBACK collectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names) {
    reinterpret_cast<std::vector<std::string>*>(names)->push_back(resourceId(name));
    return TRUE;
}

BOOL CALLBACK collectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR languages) {
    reinterpret_cast<std::vector<WORD>*>(languages)->push_back(language);
    return TRUE;
}

// A type with no resources gives an empty list, which then fails the caller's comparison.
std::vector<std::string> resourceNames(HMODULE module, LPCSTR type) {
    std::vector<std::string> names;
    EnumResourceNamesA(module, type, collectName, reinterpret_cast<LONG_PTR>(&names));
    return names;
}

std::vector<WORD> resourceLanguages(HMODULE module, LPCSTR type, LPCSTR name) {
    std::vector<WORD> languages;
    EnumResourceLanguagesA(module, type, name, collectLanguage, reinterpret_cast<LONG_PTR>(&languages));
    return languages;
}

// The path names the table by language 0409 and code page 04E4, which is 1252 in decimal. A
// missing key gives a marker text, so it can be told from a key with an empty value.
std::string versionString(const std::vector<uint8_t>& block, const char* key) {
    void* value = nullptr;
    UINT length = 0;
    const std::string path = std::string("\\StringFileInfo\\040904E4\\") + key;
    if (!VerQueryValueA(block.data(), path.c_str(), &value, &length)) return "<missing>";
    return static_cast<const char*>(value);
}

// The keys of the version block's string table, in the order they are stored. Each
// node is: length, value length, type (words), a NUL-ended UTF-16 key, padding to
// 4 bytes, the value, padding, then its children.
std::vector<std::string> stringTableKeys(const std::vector<uint8_t>& raw) {
    // Rounds up to a multiple of 4: 38 becomes 40, and 40 stays 40. Offsets count from the start
    // of the block, as the format's padding does.
    auto align = [](size_t at) { return (at + 3) & ~size_t{3}; };
    auto word = [&](size_t at) { uint16_t w; std::memcpy(&w, raw.data() + at, 2); return w; };
    // Keeps only the low byte of each UTF-16 unit, which is enough for the ASCII keys compared
    // here.
    auto key = [&](size_t at) { std::string k; for (; word(at); at += 2) k += static_cast<char>(word(at)); return k; };
    auto childrenStart = [&](size_t node) {
        // Skips three header words, then the key with its NUL at 2 bytes a character. For
        // StringFileInfo, 14 characters long, that is 6 + 2 * 15 = 36 bytes.
        size_t at = node + 6 + 2 * (key(node + 6).size() + 1);
        at = align(at);
        // A text value's length is counted in words, a binary one's in bytes.
        const size_t valueBytes = word(node + 4) == 1 ? word(node + 2) * 2u : word(node + 2);  // type 1: text
        return align(at + valueBytes);
    };
    std::vector<std::string> keys;
    // A node's length leaves out the padding after it, so the sum is aligned to reach the next
    // sibling. Word 0 is the length of the whole block.
    for (size_t child = childrenStart(0); child < word(0); child = align(child + word(child))) {
        if (key(child + 6) != "StringFileInfo") continue;
        const size_t table = childrenStart(child);
        // Returns the key that was found, so that a failed comparison shows it.
        if (key(table + 6) != "040904E4") return {"<table " + key(table + 6) + ">"};
        for (size_t entry = childrenStart(table); entry < table + word(table); entry = align(entry + word(entry))) {
            keys.push_back(key(entry + 6));
        }
    }
    return keys;
}

}  // namespace

TEST(Resources, StringsOfBlockSevenThroughLoadString) {
    LoadedModule module;
    ASSERT_TRUE(module.usable());
    // Block n holds the 16 IDs from (n - 1) * 16, so block 7 covers 96 to 111.
    for (UINT id = 96; id <= 111; ++id) {
        char text[64];
        // With no zero byte in the buffer beforehand, the comparison below holds only if
        // LoadStringA writes the ending NUL itself.
        std::memset(text, 0x5A, sizeof text);
        const int length = LoadStringA(module.handle(), id, text, sizeof text);
        const char* expected = id == 101 ? "Pebblize-F/X" : id == 102 ? "F/X" : id == 103 ? "Va pebblizes into Vb." : "";
        EXPECT_EQ(length, static_cast<int>(std::strlen(expected))) << "string " << id;
        if (length > 0) {
            EXPECT_STREQ(text, expected) << "string " << id;
        }
    }
}

TEST(Resources, RawStringBlockIsTheOnlyOneAndUsEnglish) {
    LoadedModule module;
    ASSERT_TRUE(module.usable());
    EXPECT_EQ(resourceNames(module.handle(), MAKEINTRESOURCEA(6)), std::vector<std::string>{"#7"});
    EXPECT_EQ(resourceLanguages(module.handle(), MAKEINTRESOURCEA(6), MAKEINTRESOURCEA(7)), std::vector<WORD>{kUsEnglish});

    const std::vector<uint8_t> block = rawResource(module.handle(), MAKEINTRESOURCEA(6), MAKEINTRESOURCEA(7), kUsEnglish);
    // 16 length words take 32 bytes, and the three texts of 12, 3 and 21 characters take 72: 104
    // in all.
    ASSERT_EQ(block.size(), 104u);
    // String 101 is entry 101 - 96 = 5. The entries left out at the end are empty strings.
    const std::u16string expected[16] = {u"", u"", u"", u"", u"", u"Pebblize-F/X", u"F/X", u"Va pebblizes into Vb."};
    size_t at = 0;
    for (const std::u16string& text : expected) {
        uint16_t count;
        std::memcpy(&count, block.data() + at, 2);
        // Stops at a wrong length, since the start of each later entry depends on it. Entries have
        // no ending NUL.
        ASSERT_EQ(count, text.size()) << "entry at byte " << at;
        EXPECT_EQ(std::memcmp(block.data() + at + 2, text.data(), 2 * text.size()), 0) << "entry at byte " << at;
        at += 2 + 2 * text.size();
    }
    EXPECT_EQ(at, block.size());
}

TEST(Resources, OnlyStringsAndTheVersionBlock) {
    LoadedModule module;
    ASSERT_TRUE(module.usable());
    std::vector<std::string> types;
    EnumResourceTypesA(module.handle(), collectType, reinterpret_cast<LONG_PTR>(&types));
    EXPECT_EQ(types, (std::vector<std::string>{"#6", "#16"}));
    EXPECT_EQ(resourceNames(module.handle(), MAKEINTRESOURCEA(16)), std::vector<std::string>{"#1"});
    EXPECT_EQ(resourceLanguages(module.handle(), MAKEINTRESOURCEA(16), MAKEINTRESOURCEA(1)), std::vector<WORD>{kUsEnglish});
}

TEST(Resources, VersionBlockAsAFileBrowserReadsIt) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(modulePath(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<uint8_t> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(modulePath(), 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The pointer returned leads into block, which must stay alive and unchanged while fixed is
    // used.
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwStrucVersion, 0x00010000u);
    // The high word is the major version and the low word the minor: 0x00020000 is 2.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00020000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00020000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, 0x00010001u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
    EXPECT_EQ(fixed->dwFileSubtype, 0u);
    EXPECT_EQ(fixed->dwFileDateMS, 0u);
    EXPECT_EQ(fixed->dwFileDateLS, 0u);

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    ASSERT_EQ(length, 4u);
    // The same language and code page as in the string table's name, 040904E4; readers use this
    // pair to build that name.
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1252);

    EXPECT_EQ(versionString(block, "FileDescription"), "effect plug-in DLL");
    EXPECT_EQ(versionString(block, "FileVersion"), "2.0");
    EXPECT_EQ(versionString(block, "InternalName"), "PEBBLIZE");
    EXPECT_EQ(versionString(block, "OriginalFilename"), "PEBBLIZE.VFX");
    EXPECT_EQ(versionString(block, "ProductVersion"), "2.0");
    // Only the presence of these two keys is checked, not their text.
    EXPECT_NE(versionString(block, "CompanyName"), "<missing>");
    EXPECT_NE(versionString(block, "ProductName"), "<missing>");
}

TEST(Resources, VersionKeysInTheirOrderAndNoOthers) {
    LoadedModule module;
    ASSERT_TRUE(module.usable());
    const std::vector<uint8_t> raw = rawResource(module.handle(), MAKEINTRESOURCEA(16), MAKEINTRESOURCEA(1), kUsEnglish);
    // Makes sure that the root node's header and key are there before stringTableKeys reads them.
    ASSERT_GT(raw.size(), 40u);
    EXPECT_EQ(stringTableKeys(raw), (std::vector<std::string>{"CompanyName", "FileDescription", "FileVersion",
                                                              "InternalName", "OriginalFilename", "ProductName",
                                                              "ProductVersion"}));
}
