// The page's frame, rendered natively by the same function the page calls, for the page
// to be compared with: a.rgba b.rgba width height progress cell out.rgba.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "web/frame.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr, "usage: native_frame A.rgba B.rgba WIDTH HEIGHT PROGRESS CELL OUT.rgba\n");
        return 2;
    }
    const int32_t width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    const size_t bytes = size_t(width) * size_t(height) * 4;
    const std::vector<uint8_t> a = contents(argv[1], bytes), b = contents(argv[2], bytes);
    std::vector<uint8_t> out(bytes);
    pebblize_frame(out.data(), a.data(), b.data(), width, height, std::strtod(argv[5], nullptr), std::atoi(argv[6]));
    std::FILE* file = std::fopen(argv[7], "wb");
    if (!file || std::fwrite(out.data(), 1, bytes, file) != bytes || std::fclose(file) != 0) {
        std::fprintf(stderr, "native_frame: cannot write %s\n", argv[7]);
        return 1;
    }
    return 0;
}
