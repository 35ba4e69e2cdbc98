#include "row_pattern.h"

#include <algorithm>
#include <cstring>

namespace pebblize {

template <size_t PixelBytes>
RowPattern<PixelBytes> makeRowPattern(const bool (&revealed)[3]) {
    RowPattern<PixelBytes> pattern{};
    const int shown = revealed[0] + revealed[1] + revealed[2];
    pattern.source = shown == 0 ? RowSource::AllVa : shown == 3 ? RowSource::AllVb : RowSource::Mixed;
    if (pattern.source != RowSource::Mixed) return pattern;  // such rows are copied
    // One 3-pixel period, then doubled until the table is full: it is built every call.
    for (size_t byte = 0; byte < 3 * PixelBytes; ++byte) pattern.takeVb[byte] = revealed[byte / PixelBytes] ? 0xFF : 0x00;
    for (size_t filled = 3 * PixelBytes; filled < sizeof pattern.takeVb; filled *= 2) {
        std::memcpy(pattern.takeVb + filled, pattern.takeVb, std::min(filled, sizeof pattern.takeVb - filled));
    }
    return pattern;
}

// The module's 24-bit pixels and the 32-bit pixels of RGBA hosts.
template RowPattern<3> makeRowPattern<3>(const bool (&)[3]);
template RowPattern<4> makeRowPattern<4>(const bool (&)[3]);

}  // namespace pebblize
