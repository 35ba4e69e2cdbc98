#pragma once

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "loaded_module.h"
#include "render/float_bits.h"
#include "tests/support/expected_pattern.h"
#include "tests/support/test_buffers.h"
#include "tools/vfxhost/effect_request.h"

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

using vfxhost::Region;

// A request whose buffers are guarded copies of the test buffers, each exactly as
// long as the region's last row needs.
class GuardedRequest {
public:
    GuardedRequest(const TestBuffers& buffers, uint32_t progressBits, const Region& region)
        : needed_(static_cast<size_t>(region.top + region.height - 1) * buffers.stride +
                  static_cast<size_t>(region.left + region.width) * 3),
          out_(needed_), va_(needed_), vb_(needed_),
          request_(out_.data(), va_.data(), vb_.data(), buffers.biWidth, region.top + region.height, progressBits, region,
                   0xCC /* host bytes the module must not read */) {
        std::memcpy(out_.data(), buffers.out.data(), needed_);
        std::memcpy(va_.data(), buffers.va.data(), needed_);
        std::memcpy(vb_.data(), buffers.vb.data(), needed_);
        // Never read: rows are addressed in memory order, always 3 bytes a pixel.
        request_.editHeader().biHeight = -1;
        request_.editHeader().biBitCount = 32;
    }

    const EffFrame* frame() const { return request_.frame(); }
    void copyOutputInto(TestBuffers& buffers) const { std::memcpy(buffers.out.data(), out_.data(), needed_); }

private:
    size_t needed_;
    GuardedBuffer out_, va_, vb_;
    vfxhost::EffectRequest request_;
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
