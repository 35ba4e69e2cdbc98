#pragma once

#include <cstddef>
#include <cstdint>
#include <numeric>

#include "pixel_layout.h"

namespace pebblize {

enum class RowSource { AllVa, AllVb, Mixed };

// Where each byte of a region row comes from, for rows whose pixel k shows Vb exactly
// when revealed[k mod 3]. The choice repeats every Layout::kPeriodBytes; it is spelled
// out over kPeriod bytes, the shortest run of whole periods that is also whole 64-byte
// lines, and a line further, so that a line's masks can be read from any phase of the
// row.
template <typename Layout>
struct RowPattern {
    static constexpr size_t kPeriod = std::lcm(Layout::kPeriodBytes, size_t{64});
    RowSource source;
    alignas(64) uint8_t takeVb[kPeriod + 64];                         // 0xFF: the byte is Vb's
    alignas(64) uint8_t takeMean[Layout::kMeans ? kPeriod + 64 : 1];  // 0xFF: the mean of both
};

// A row that shows one clip whole is that clip's copy, unless selectWhole asks for it
// to be selected from both through constant masks, as a mixed row is.
template <typename Layout>
RowPattern<Layout> makeRowPattern(const bool (&revealed)[3], bool selectWhole = false);

}  // namespace pebblize
