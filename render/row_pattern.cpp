#include "row_pattern.h"

#include <algorithm>
#include <cstring>

namespace pebblize {
namespace {

// One period of the masks; the rest of each table repeats it.
void fillPeriod(RowPattern<PackedYuv422>& pattern, const bool (&revealed)[3]) {
    for (size_t byte = 0; byte < PackedYuv422::kPeriodBytes; ++byte) {
        const size_t pair = byte / 4;
        const bool first = revealed[(2 * pair) % 3], second = revealed[(2 * pair + 1) % 3];
        const bool isY = byte % 2 == 0;
        const bool fromVb = isY ? revealed[(byte / 2) % 3] : first && second;
        pattern.takeVb[byte] = fromVb ? 0xFF : 0x00;
        pattern.takeMean[byte] = !isY && first != second ? 0xFF : 0x00;
    }
}

template <size_t Bytes>
void fillPeriod(RowPattern<WholePixels<Bytes>>& pattern, const bool (&revealed)[3]) {
    for (size_t byte = 0; byte < 3 * Bytes; ++byte) pattern.takeVb[byte] = revealed[byte / Bytes] ? 0xFF : 0x00;
}

// Doubles the first period until the table is full: the pattern is built every call.
template <size_t Size>
void repeatPeriod(uint8_t (&table)[Size], size_t period) {
    for (size_t filled = period; filled < Size; filled *= 2) {
        std::memcpy(table + filled, table, std::min(filled, Size - filled));
    }
}

}  // namespace

template <typename Layout>
RowPattern<Layout> makeRowPattern(const bool (&revealed)[3], bool selectWhole) {
    RowPattern<Layout> pattern{};
    const int shown = revealed[0] + revealed[1] + revealed[2];
    const bool copied = !selectWhole && (shown == 0 || shown == 3);
    pattern.source = !copied ? RowSource::Mixed : shown == 0 ? RowSource::AllVa : RowSource::AllVb;
    if (pattern.source != RowSource::Mixed) return pattern;  // such rows are copied
    fillPeriod(pattern, revealed);
    repeatPeriod(pattern.takeVb, Layout::kPeriodBytes);
    if constexpr (Layout::kMeans) repeatPeriod(pattern.takeMean, Layout::kPeriodBytes);
    return pattern;
}

template RowPattern<WholePixels<1>> makeRowPattern<WholePixels<1>>(const bool (&)[3], bool);
template RowPattern<WholePixels<3>> makeRowPattern<WholePixels<3>>(const bool (&)[3], bool);
template RowPattern<WholePixels<4>> makeRowPattern<WholePixels<4>>(const bool (&)[3], bool);
template RowPattern<WholePixels<8>> makeRowPattern<WholePixels<8>>(const bool (&)[3], bool);
template RowPattern<WholePixels<16>> makeRowPattern<WholePixels<16>>(const bool (&)[3], bool);
template RowPattern<PackedYuv422> makeRowPattern<PackedYuv422>(const bool (&)[3], bool);

}  // namespace pebblize
