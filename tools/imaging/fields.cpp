#include "fields.h"

#include <cstring>

#include "render/region_render.h"

namespace pebblize {
namespace {

int32_t firstLineOf(Field field) { return field == Field::Even ? 0 : 1; }

}  // namespace

Picture splitField(const Picture& frame, Field field) {
    const int32_t first = firstLineOf(field);
    // Rounds so that 5 lines give 3 even rows and 2 odd ones.
    Picture packed(frame.width, (frame.height - first + 1) / 2);
    for (int32_t row = 0; row < packed.height; ++row) {
        std::memcpy(packed.pixel(0, row), frame.pixel(0, 2 * row + first), static_cast<size_t>(frame.stride()));
    }
    return packed;
}

// Lines of the other field stay untouched; both pictures must have the same width.
void weaveField(Picture& frame, const Picture& fieldPicture, Field field) {
    const int32_t first = firstLineOf(field);
    for (int32_t row = 0; row < fieldPicture.height; ++row) {
        std::memcpy(frame.pixel(0, 2 * row + first), fieldPicture.pixel(0, row), static_cast<size_t>(frame.stride()));
    }
}

int32_t fieldModeOf(Field field, int32_t regionTop) {
    return (regionTop - firstLineOf(field)) % 2 == 0 ? EvenLines : OddLines;
}

FieldRows fieldRowsOf(int32_t firstLine, int32_t lines, Field field) {
    // Field row r holds frame line 2r + first; count the rows whose line falls inside.
    const int32_t first = firstLineOf(field);
    auto rowsBefore = [&](int32_t line) { return (line - first + 1) / 2; };
    const int32_t begin = rowsBefore(firstLine), end = rowsBefore(firstLine + lines);
    return {begin, end - begin};
}

}  // namespace pebblize
