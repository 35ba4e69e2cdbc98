#include "contact_sheet.h"

#include <algorithm>
#include <cstring>

namespace pebblize {

Picture contactSheet(const std::vector<Picture>& frames, int32_t columns) {
    constexpr int32_t kGap = 4;
    if (frames.empty()) return {};
    const int32_t width = frames.front().width, height = frames.front().height;
    const auto count = static_cast<int32_t>(frames.size());
    columns = std::clamp(columns, 1, count);
    const int32_t rows = (count + columns - 1) / columns;
    Picture sheet(kGap + columns * (width + kGap), kGap + rows * (height + kGap));
    std::fill(sheet.bytes.begin(), sheet.bytes.end(), uint8_t{96});
    for (int32_t i = 0; i < count; ++i) {
        const int32_t left = kGap + (i % columns) * (width + kGap);
        const int32_t top = kGap + (i / columns) * (height + kGap);
        for (int32_t y = 0; y < height; ++y) {
            std::memcpy(sheet.pixel(left, top + y), frames[i].pixel(0, y), static_cast<size_t>(width) * 3);
        }
    }
    return sheet;
}

}  // namespace pebblize
