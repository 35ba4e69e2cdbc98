#pragma once

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "loaded_module.h"
#include "render/float_bits.h"
#include "tests/support/expected_pattern.h"
#include "tests/support/test_buffers.h"

// A buffer that ends right before a page nobody may touch: any read or write past
// its last byte faults.
class GuardedBuffer {
public:
    explicit GuardedBuffer(size_t bytes) {
        const size_t page = 4096;
        const size_t usable = (bytes + page - 1) / page * page;
        base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, usable + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD previous;
        VirtualProtect(base_ + usable, page, PAGE_NOACCESS, &previous);
        data_ = base_ + usable - bytes;
    }
    ~GuardedBuffer() { VirtualFree(base_, 0, MEM_RELEASE); }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;
    uint8_t* data() const { return data_; }

private:
    uint8_t* base_;
    uint8_t* data_;
};

struct Region { int32_t left, top, width, height; };

// A request whose buffers are guarded copies of the test buffers, each exactly as
// long as the region's last row needs.
class GuardedRequest {
public:
    GuardedRequest(const TestBuffers& buffers, uint32_t progressBits, const Region& region)
        : needed_(static_cast<size_t>(region.top + region.height - 1) * buffers.stride +
                  static_cast<size_t>(region.left + region.width) * 3),
          out_(needed_), va_(needed_), vb_(needed_) {
        std::memcpy(out_.data(), buffers.out.data(), needed_);
        std::memcpy(va_.data(), buffers.va.data(), needed_);
        std::memcpy(vb_.data(), buffers.vb.data(), needed_);
        header_.biSize = sizeof header_;
        header_.biWidth = buffers.biWidth;
        header_.biHeight = -1;  // never read: rows are addressed in memory order
        header_.biBitCount = 32;
        std::memset(&frame_, 0xCC, sizeof frame_);  // host bytes the module must not read
        frame_.outBits = out_.data();
        frame_.frameHeader = reinterpret_cast<const tagBITMAPINFOHEADER*>(&header_);
        frame_.fromBits = va_.data();
        frame_.toBits = vb_.data();
        std::memcpy(&frame_.progress, &progressBits, sizeof progressBits);
        frame_.left = region.left;
        frame_.top = region.top;
        frame_.width = region.width;
        frame_.height = region.height;
    }

    const EffFrame* frame() const { return &frame_; }
    void copyOutputInto(TestBuffers& buffers) const { std::memcpy(buffers.out.data(), out_.data(), needed_); }

private:
    size_t needed_;
    GuardedBuffer out_, va_, vb_;
    BITMAPINFOHEADER header_{};
    EffFrame frame_;
};

inline void renderThroughModule(const LoadedModule& module, TestBuffers& buffers, uint32_t progressBits,
                                const Region& region, int32_t fieldMode) {
    const GuardedRequest request(buffers, progressBits, region);
    module.apply(1, request.frame(), fieldMode);
    request.copyOutputInto(buffers);
}

inline std::vector<std::string> expectedRegion(int32_t fieldMode, int32_t level, const Region& region) {
    return expectedRegionSources(fieldMode, level, region.width, region.height);
}
