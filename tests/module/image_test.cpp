/*
 * Checks the built module's PE headers, exports and imports in the image that LoadLibrary has
 * mapped. Each test holds its own LoadedModule, stops if that is not usable, and wraps the handle
 * in an Image, which turns RVAs into pointers. Reading goes from the DOS header to the NT headers,
 * then through a data directory to the table wanted. Apart from imports(), which copies the names,
 * the results point into the mapping and last only while the test's LoadedModule lives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

#include "loaded_module.h"

// The module file as the loader and a PE reader see it, read from the mapped image
// (whose headers are the file's own).
namespace {

// An HMODULE is the address the image is mapped at, so an RVA only has to be added to it; in the
// raw file it would first have to be translated through the section table. The handle must be that
// of a loaded module, not null.
class Image {
public:
    explicit Image(HMODULE module) : base_(reinterpret_cast<const uint8_t*>(module)) {}
    const IMAGE_NT_HEADERS32& headers() const {
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base_);
        return *reinterpret_cast<const IMAGE_NT_HEADERS32*>(base_ + dos->e_lfanew);
    }
    const IMAGE_DATA_DIRECTORY& directory(int index) const { return headers().OptionalHeader.DataDirectory[index]; }
    template <typename T> const T* at(DWORD rva) const { return reinterpret_cast<const T*>(base_ + rva); }

    // Imported DLL names (upper case) with the names of the functions taken from each.
    std::map<std::string, std::set<std::string>> imports() const {
        std::map<std::string, std::set<std::string>> result;
        // The table carries no count: a descriptor without a name ends it.
        for (auto* entry = at<IMAGE_IMPORT_DESCRIPTOR>(directory(IMAGE_DIRECTORY_ENTRY_IMPORT).VirtualAddress);
             entry->Name != 0; ++entry) {
            std::string dll = at<char>(entry->Name);
            std::transform(dll.begin(), dll.end(), dll.begin(), [](unsigned char c) { return std::toupper(c); });
            // Upper-casing merges descriptors that spell one DLL in different cases. The entry is
            // made even if no function follows.
            auto& functions = result[dll];
            // OriginalFirstThunk still holds names and ordinals after loading, while the loader
            // has overwritten the FirstThunk table with addresses. A zero thunk ends the list.
            for (auto* thunk = at<IMAGE_THUNK_DATA32>(entry->OriginalFirstThunk); thunk->u1.AddressOfData; ++thunk) {
                // An import by ordinal shows as its number.
                functions.insert(IMAGE_SNAP_BY_ORDINAL32(thunk->u1.Ordinal)
                                     ? std::to_string(IMAGE_ORDINAL32(thunk->u1.Ordinal))
                                     : std::string(at<IMAGE_IMPORT_BY_NAME>(thunk->u1.AddressOfData)->Name));
            }
        }
        return result;
    }

private:
    const uint8_t* base_;
};

}  // namespace

TEST(Image, IsARelocatable32BitGuiDll) {
    LoadedModule module;
    ASSERT_TRUE(module.usable());
    const Image image(module.handle());
    const IMAGE_NT_HEADERS32& headers = image.headers();
    EXPECT_EQ(headers.Signature, IMAGE_NT_SIGNATURE);
    EXPECT_EQ(headers.FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_TRUE(headers.FileHeader.Characteristics & IMAGE_FILE_DLL);
    EXPECT_TRUE(headers.FileHeader.Characteristics & IMAGE_FILE_EXECUTABLE_IMAGE);
    EXPECT_TRUE(headers.FileHeader.Characteristics & IMAGE_FILE_32BIT_MACHINE);
    EXPECT_FALSE(headers.FileHeader.Characteristics & IMAGE_FILE_RELOCS_STRIPPED);
    EXPECT_EQ(headers.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    EXPECT_EQ(headers.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    EXPECT_EQ(headers.OptionalHeader.MajorSubsystemVersion, 4);
    EXPECT_EQ(headers.OptionalHeader.MinorSubsystemVersion, 0);
    // A clear IMAGE_FILE_RELOCS_STRIPPED does not prove that there are relocations, so the
    // directory must have a size too.
    EXPECT_GT(image.directory(IMAGE_DIRECTORY_ENTRY_BASERELOC).Size, 0u);
}

TEST(Image, ExportsExactlyTheTwoEntryPointsUnderTheModuleName) {
    LoadedModule module;
    ASSERT_TRUE(module.usable());
    const Image image(module.handle());
    const IMAGE_DATA_DIRECTORY& directory = image.directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
    const auto* exports = image.at<IMAGE_EXPORT_DIRECTORY>(directory.VirtualAddress);
    EXPECT_STREQ(image.at<char>(exports->Name), "PEBBLIZE.vfx");
    EXPECT_EQ(exports->Base, 1u);
    ASSERT_EQ(exports->NumberOfFunctions, 2u);
    ASSERT_EQ(exports->NumberOfNames, 2u);
    const DWORD* names = image.at<DWORD>(exports->AddressOfNames);
    const WORD* ordinals = image.at<WORD>(exports->AddressOfNameOrdinals);
    const DWORD* functions = image.at<DWORD>(exports->AddressOfFunctions);
    const struct { const char* name; WORD ordinal; } expected[] = {{"vxDLLApplyEffect", 1}, {"vxDLLGetEffInfo", 2}};
    // Export names are stored sorted, so vxDLLApplyEffect comes before vxDLLGetEffInfo and one
    // index serves both lists.
    for (int i = 0; i < 2; ++i) {
        EXPECT_STREQ(image.at<char>(names[i]), expected[i].name);
        // The ordinal table holds indexes into the function table, without the base: index 0 plus
        // Base 1 is ordinal 1.
        EXPECT_EQ(ordinals[i] + exports->Base, expected[i].ordinal) << expected[i].name;
        const DWORD rva = functions[ordinals[i]];
        // An RVA inside the export directory is no code but a string naming another DLL's
        // function. For a directory at 0x2000 of size 0x80, that is 0x2000 to 0x207F.
        const bool forwarded = rva >= directory.VirtualAddress && rva < directory.VirtualAddress + directory.Size;
        EXPECT_FALSE(forwarded) << expected[i].name;
    }
}

TEST(Image, ImportsOnlyLoadStringFromUser32BesidesTheRuntime) {
    LoadedModule module;
    ASSERT_TRUE(module.usable());
    const auto imports = Image(module.handle()).imports();
    // Asserted first because at() throws on a missing key.
    ASSERT_TRUE(imports.count("USER32.DLL"));
    EXPECT_EQ(imports.at("USER32.DLL"), std::set<std::string>{"LoadStringA"});
    for (const auto& [dll, functions] : imports) {
        EXPECT_TRUE(dll == "USER32.DLL" || dll == "KERNEL32.DLL" || dll == "MSVCRT.DLL") << "imports from " << dll;
    }
}
