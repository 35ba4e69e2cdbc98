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

// The module's field mode for this field of a region whose top is frame line
// regionTop: the module counts a region's lines from the region's top, so the
// field's lines are even or odd as counted from there, not from the frame's top.
int32_t fieldModeOf(Field field, int32_t regionTop);

// How many of the frame lines [firstLine, firstLine + lines) belong to the field, and
// the field row of the first of them.
struct FieldRows { int32_t first, count; };
FieldRows fieldRowsOf(int32_t firstLine, int32_t lines, Field field);

}  // namespace pebblize
