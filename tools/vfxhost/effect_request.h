#pragma once

#include <windows.h>

#include <cstring>

#include "vfx/exports.h"

namespace vfxhost {

// A request's region: its first column and row, and its size.
struct Region {
    int32_t left, top, width, height;
};

// The bitmap header and the request record that a host fills for one render call,
// the record pointing at the header: made in place and never copied.
class EffectRequest {
public:
    // Three buffers of biWidth pixels a row and rows rows. The progress arrives as
    // these bits, whatever float they are (signalling NaNs included); the record's
    // host bytes, which the module must not read, hold hostFill.
    EffectRequest(uint8_t* out, const uint8_t* va, const uint8_t* vb, int32_t biWidth, int32_t rows, uint32_t progressBits,
                  const Region& region, uint8_t hostFill = 0) {
        header_.biSize = sizeof header_;
        header_.biWidth = biWidth;
        header_.biHeight = -rows;  // rows from the top, in memory order
        header_.biPlanes = 1;
        header_.biBitCount = 24;
        header_.biCompression = BI_RGB;
        std::memset(&frame_, hostFill, sizeof frame_);
        frame_.outBits = out;
        frame_.frameHeader = reinterpret_cast<const tagBITMAPINFOHEADER*>(&header_);
        frame_.fromBits = va;
        frame_.toBits = vb;
        std::memcpy(&frame_.progress, &progressBits, sizeof progressBits);
        frame_.left = region.left;
        frame_.top = region.top;
        frame_.width = region.width;
        frame_.height = region.height;
    }
    EffectRequest(const EffectRequest&) = delete;
    EffectRequest& operator=(const EffectRequest&) = delete;

    const EffFrame* frame() const { return &frame_; }
    // For a caller that changes the request or its header before the call.
    EffFrame& editFrame() { return frame_; }
    BITMAPINFOHEADER& editHeader() { return header_; }

private:
    BITMAPINFOHEADER header_{};
    EffFrame frame_;
};

}  // namespace vfxhost
