#pragma once

#include "picture.h"

namespace pebblize {

// Frame lines are numbered from 0 at the top: the even field holds lines 0, 2, 4, ...
// and the odd field lines 1, 3, 5, ...
enum class Field { Even, Odd };

// The field's lines packed as the rows of a picture of their own.
Picture splitField(const Picture& frame, Field field);

// Puts the field's rows back on their frame lines.
void weaveField(Picture& frame, const Picture& fieldPicture, Field field);

// How many of the frame lines [firstLine, firstLine + lines) belong to the field, and
// the field row of the first of them.
struct FieldRows { int32_t first, count; };
FieldRows fieldRowsOf(int32_t firstLine, int32_t lines, Field field);

}  // namespace pebblize
