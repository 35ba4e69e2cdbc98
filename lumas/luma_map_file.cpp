/*
 * Saves a luma map by passing writeLumaMap's bytes through a ByteSink adapter into an AtomicFile.
 */
#include "luma_map_file.h"

#include "files/atomic_file.h"

namespace pebblize {
namespace {

class AtomicFileSink : public ByteSink {
public:
    explicit AtomicFileSink(AtomicFile& file) : file_(file) {}
    void write(const uint8_t* bytes, size_t count) override { file_.write(bytes, count); }

private:
    AtomicFile& file_;
};

}  // namespace

void saveLumaMap(const LumaMapSpec& mapSpec, const std::string& path) {
    AtomicFile file(path);
    AtomicFileSink sink(file);
    writeLumaMap(mapSpec, sink);
    // Reached only once writeLumaMap has returned, so an exception midway leaves the partial map
    // uncommitted.
    file.commit();
}

}  // namespace pebblize
