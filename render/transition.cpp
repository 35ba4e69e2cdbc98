#include "transition.h"

#include <cstddef>

#include "geometry.h"
#include "progress.h"
#include "reveal_matrix.h"
#include "row_pattern.h"

namespace pebblize {
namespace {

// Whether the pixels k with k mod 3 == column of the region rows r with r mod 3 ==
// rowClass show Vb. The matrix row follows the frame line that the region row holds,
// so two fields woven together carry the whole frame's pattern.
bool revealed(int32_t level, int32_t fieldMode, int rowClass, int column) {
    const int evenLine = (2 * rowClass) % 3;
    const int oddLine = (2 * rowClass + 1) % 3;
    switch (fieldMode) {
    case FullFrame: return level >= RevealMatrix[rowClass][column];
    case OddLines: return level >= RevealMatrix[oddLine][column];
    case EvenLines: return level >= RevealMatrix[evenLine][column];
    default:
        return level >= RevealMatrix[evenLine][column] || level >= RevealMatrix[oddLine][column];
    }
}

}  // namespace

void renderTransition(const TransitionFrame& frame, int32_t fieldMode) {
    if (!frame.outBits || !frame.fromBits || !frame.toBits) return;
    if (frame.width <= 0 || frame.height <= 0) return;

    const int32_t stride = rowStride(frame.biWidth);
    const int32_t offset = regionOffset(frame.top, frame.left, stride);
    uint8_t* out = frame.outBits + offset;
    const uint8_t* va = frame.fromBits + offset;
    const uint8_t* vb = frame.toBits + offset;

    if (showsVaWhole(frame.progress)) return copyRegion(out, va, stride, frame.width, frame.height);
    if (showsVbWhole(frame.progress)) return copyRegion(out, vb, stride, frame.width, frame.height);

    const int32_t level = revealLevel(frame.progress);
    RowPattern patterns[3];
    for (int rowClass = 0; rowClass < 3; ++rowClass) {
        const bool columns[3] = {revealed(level, fieldMode, rowClass, 0),
                                 revealed(level, fieldMode, rowClass, 1),
                                 revealed(level, fieldMode, rowClass, 2)};
        patterns[rowClass] = makeRowPattern(columns);
    }

    const size_t rowBytes = static_cast<size_t>(frame.width) * 3;
    for (int32_t row = 0, rowClass = 0;;) {
        selectRow(out, va, vb, rowBytes, patterns[rowClass]);
        if (++row == frame.height) break;
        rowClass = rowClass == 2 ? 0 : rowClass + 1;
        out += stride;
        va += stride;
        vb += stride;
    }
}

}  // namespace pebblize
