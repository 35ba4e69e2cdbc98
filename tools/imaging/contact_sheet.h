#pragma once

#include <cstdint>

#include "files/tool_error.h"
#include "picture.h"

namespace pebblize {

// A contact sheet stays a picture a person can open: at most this many pixels a side.
inline constexpr int32_t kMostSheetSide = 4096;

// Where the frames go: a near-square grid, left to right and top to bottom, each
// frame shrunk by a whole factor where the sheet would be wider or taller than
// kMostSheetSide, with a small gap around every tile.
struct SheetLayout {
    int32_t columns, rows;
    int32_t shrink;                 // 1: frames at full size
    int32_t tileWidth, tileHeight;  // a frame's size on the sheet
    int32_t width, height;          // the sheet's
};

// Throws ToolError when the frames cannot fit however far they shrink.
SheetLayout sheetLayout(int32_t frameWidth, int32_t frameHeight, int32_t frames);

// The sheet, filled frame by frame as they are rendered, so that only the sheet and
// one frame are ever held. A shrunk tile's pixel is the rounded mean of its block.
class ContactSheet {
public:
    explicit ContactSheet(const SheetLayout& layout);  // allocates the whole sheet
    void place(int32_t index, const Picture& frame);
    const SheetLayout& layout() const { return layout_; }
    const Picture& picture() const { return sheet_; }

private:
    SheetLayout layout_;
    Picture sheet_;
};

}  // namespace pebblize
