// The page's calls for a luma map: the writer every tool uses, its text kept until the
// next call.
#include "luma.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "lumas/luma_map.h"

namespace {

// Any nonzero png selects the PNG format, but only 2 selects the OpenShot host; 0 and 1 both give
// Mlt.
pebblize::LumaMapSpec specOf(int32_t width, int32_t height, int32_t pebble, int32_t depth, int32_t png) {
    return {width, height, pebble, depth, png ? pebblize::LumaFileFormat::Png : pebblize::LumaFileFormat::Pgm,
            png == 2 ? pebblize::LumaHost::OpenShot : pebblize::LumaHost::Mlt};
}

// The static string keeps the characters alive after the return. The fault and name calls share
// it, so a pointer from one must be read or copied before either is called again.
const char* kept(std::string text) {
    static std::string last;
    last = std::move(text);
    return last.c_str();
}

}  // namespace

extern "C" const char* pebblize_luma_map_fault(int32_t width, int32_t height, int32_t pebble, int32_t depth, int32_t png) {
    return kept(pebblize::lumaMapFault(specOf(width, height, pebble, depth, png)));
}

extern "C" const char* pebblize_luma_map_name(int32_t width, int32_t height, int32_t pebble, int32_t depth, int32_t png) {
    return kept(pebblize::lumaMapFileName(specOf(width, height, pebble, depth, png)));
}

extern "C" uint8_t* pebblize_luma_map(int32_t width, int32_t height, int32_t pebble, int32_t depth, int32_t png,
                                      uint32_t* size) {
    pebblize::MemorySink sink;
    pebblize::writeLumaMap(specOf(width, height, pebble, depth, png), sink);
    // The sink's bytes go when this function returns, so the caller gets a malloc copy, to be
    // released with free.
    auto* bytes = static_cast<uint8_t*>(std::malloc(sink.bytes().size()));
    // On this path *size is left unwritten, so test the pointer before reading the length.
    if (!bytes) return nullptr;
    std::memcpy(bytes, sink.bytes().data(), sink.bytes().size());
    *size = static_cast<uint32_t>(sink.bytes().size());
    return bytes;
}
