#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pebblize {

// Where a writer's bytes go, in order: a file being written, or memory.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(const uint8_t* bytes, size_t count) = 0;
};

// Bytes kept in memory, for a page that hands them to the user as a download.
class MemorySink : public ByteSink {
public:
    void write(const uint8_t* bytes, size_t count) override { bytes_.insert(bytes_.end(), bytes, bytes + count); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace pebblize
