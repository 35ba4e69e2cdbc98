#pragma once

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

#include "files/tool_error.h"
#include "picture.h"

// One rule for every picture the tools make or read, checked before anything is
// allocated for it.
namespace pebblize {

// The module addresses its buffers with signed 32-bit offsets, so a picture may take
// at most this many bytes of rows (rowStride(width) x height).
inline constexpr int64_t kMostPictureBytes = INT32_MAX;

// Throws ToolError "<subject>: unusable size W x H: <why>" unless both sides are at
// least 1 and the picture's rows keep within kMostPictureBytes, counted in 64 bits.
void checkPictureSize(const std::string& subject, int64_t width, int64_t height);

// The bytes of a picture that passed checkPictureSize.
int64_t pictureBytes(int32_t width, int32_t height);

// A byte count for a message: "812 bytes", "3.5 MiB", "2.0 GiB".
std::string bytesText(double bytes);

// Runs allocate(); a failed allocation becomes ToolError "<subject>: not enough
// memory for <what>" instead of a bare exception.
template <typename Allocate>
auto allocating(const std::string& subject, const std::string& what, Allocate allocate) -> decltype(allocate()) {
    try {
        return allocate();
    } catch (const std::bad_alloc&) {
        throw ToolError(subject + ": not enough memory for " + what);
    } catch (const std::length_error&) {
        throw ToolError(subject + ": not enough memory for " + what);
    }
}

}  // namespace pebblize
