#include "commands.h"
#include "options.h"
#include "tools/imaging/atomic_file.h"
#include "tools/imaging/luma_map.h"

namespace vfxhost {
namespace {

// The map goes into the file being written, which is put in place only once whole.
class FileSink : public pebblize::ByteSink {
public:
    explicit FileSink(pebblize::AtomicFile& file) : file_(file) {}
    void write(const uint8_t* bytes, size_t count) override { file_.write(bytes, count); }

private:
    pebblize::AtomicFile& file_;
};

}  // namespace

void runLuma(const std::vector<std::string>& words, std::ostream& out) {
    const LumaOptions options = parseLumaOptions(words);
    pebblize::checkLumaMap(options.map);
    pebblize::AtomicFile file(options.file);
    FileSink sink(file);
    pebblize::writeLumaMap(options.map, sink);
    file.commit();
    const pebblize::LumaMapSpec& map = options.map;
    out << "wrote " << options.file << ": a " << map.bitsPerSample << "-bit luma map"
        << (map.host == pebblize::LumaHost::OpenShot ? " for OpenShot" : "") << " of " << map.width << "x" << map.height
        << ", pebbles of " << map.pebble << " pixel" << (map.pebble == 1 ? "" : "s") << "\n";
}

}  // namespace vfxhost
