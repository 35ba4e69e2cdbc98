// What the page makes, made natively by the same functions the page calls, for the page
// to be compared with: a frame (a.rgba b.rgba width height progress cell out.rgba) or a
// luma map (luma width height pebble depth png out).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "web/frame.h"
#include "web/luma.h"

namespace {

std::vector<uint8_t> contents(const char* path, size_t bytes) {
    std::vector<uint8_t> data(bytes);
    std::FILE* file = std::fopen(path, "rb");
    if (!file || std::fread(data.data(), 1, bytes, file) != bytes) {
        std::fprintf(stderr, "native_frame: cannot read %zu bytes of %s\n", bytes, path);
        std::exit(1);
    }
    std::fclose(file);
    return data;
}

void write(const char* path, const uint8_t* bytes, size_t count) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file || std::fwrite(bytes, 1, count, file) != count || std::fclose(file) != 0) {
        std::fprintf(stderr, "native_frame: cannot write %s\n", path);
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 8 && std::string(argv[1]) == "luma") {
        uint32_t size = 0;
        uint8_t* map = pebblize_luma_map(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                                         std::atoi(argv[6]), &size);
        write(argv[7], map, size);
        std::free(map);
        return 0;
    }
    if (argc != 8) {
        std::fprintf(stderr, "usage: native_frame A.rgba B.rgba WIDTH HEIGHT PROGRESS CELL OUT.rgba\n"
                             "       native_frame luma WIDTH HEIGHT PEBBLE DEPTH PNG OUT\n");
        return 2;
    }
    const int32_t width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    const size_t bytes = size_t(width) * size_t(height) * 4;
    const std::vector<uint8_t> a = contents(argv[1], bytes), b = contents(argv[2], bytes);
    std::vector<uint8_t> out(bytes);
    pebblize_frame(out.data(), a.data(), b.data(), width, height, std::strtod(argv[5], nullptr), std::atoi(argv[6]));
    write(argv[7], out.data(), bytes);
    return 0;
}
