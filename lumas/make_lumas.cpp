// Writes the luma maps that ship: the common frame sizes, each at pebble sizes 1, 2, 4
// and 8, as 16-bit PGM files, into FOLDER/HD for frames over 1000 pixels wide and
// FOLDER/PAL for the rest, the folders MLT editors list lumas from; and OpenShot's, as
// its 8-bit PNG files, into FOLDER/openshot.
//
//     make_lumas FOLDER
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>

#include "files/file_path.h"
#include "lumas/luma_map_file.h"

namespace {

constexpr struct { int32_t width, height; } kSizes[] = {{1280, 720}, {1920, 1080}, {2560, 1440},
                                                       {3840, 2160}, {1080, 1920}, {720, 576}};
constexpr int32_t kPebbles[] = {1, 2, 4, 8};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_lumas FOLDER\n");
        return 2;
    }
    try {
        const std::filesystem::path root = pebblize::pathFromUtf8(argv[1]);
        for (const auto& size : kSizes) {
            // Kdenlive lists a folder's lumas by the frame's width, HD above 1000 pixels.
            const std::filesystem::path mlt = root / (size.width > 1000 ? "HD" : "PAL"), openShot = root / "openshot";
            for (int32_t pebble : kPebbles) {
                for (const auto& [folder, mapSpec] :
                     {std::pair{mlt, pebblize::LumaMapSpec{size.width, size.height, pebble, 16, pebblize::LumaFileFormat::Pgm}},
                      std::pair{openShot, pebblize::LumaMapSpec{size.width, size.height, pebble, 8, pebblize::LumaFileFormat::Png,
                                                                pebblize::LumaHost::OpenShot}}}) {
                    std::filesystem::create_directories(folder);
                    pebblize::saveLumaMap(mapSpec, pebblize::utf8Of(folder / pebblize::lumaMapFileName(mapSpec)));
                }
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_lumas: %s\n", error.what());
        return 1;
    }
    return 0;
}
