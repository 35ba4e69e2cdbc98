#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the transition must show, written out from the threshold tables rather than
// derived from the renderer's code: 'b' where the pixel at (region row, pixel)
// shows Vb at this level, else 'a'.
inline char expectedSource(int32_t fieldMode, int32_t level, int32_t regionRow, int32_t pixel) {
    // Thresholds of region rows with index mod 3 = 0, 1, 2, by field mode.
    static constexpr int32_t fullFrame[3][3] = {{7, 9, 5}, {2, 1, 4}, {6, 3, 8}};
    static constexpr int32_t oddLines[3][3] = {{2, 1, 4}, {7, 9, 5}, {6, 3, 8}};
    static constexpr int32_t evenLines[3][3] = {{7, 9, 5}, {6, 3, 8}, {2, 1, 4}};
    // Other modes visit each row as two frame lines: the smaller threshold wins.
    static constexpr int32_t bothLines[3][3] = {{2, 1, 4}, {6, 3, 5}, {2, 1, 4}};
    const auto& table = fieldMode == 0 ? fullFrame : fieldMode == 1 ? oddLines : fieldMode == 2 ? evenLines : bothLines;
    return level >= table[regionRow % 3][pixel % 3] ? 'b' : 'a';
}

// The same for cells of cell pixels a side, from the rule itself: the frame line (or
// lines) that region row `row` holds, by field mode, and the pixel, each divided by
// the cell size, index the tile; both count from the tile's anchor.
inline char expectedSourceInCells(int32_t fieldMode, int32_t level, int64_t row, int64_t pixel, int32_t cell) {
    static constexpr int32_t matrix[3][3] = {{7, 9, 5}, {2, 1, 4}, {6, 3, 8}};
    auto reached = [&](int64_t line) {
        // Floor division for anchors above or left of the region.
        const int64_t lineCell = line >= 0 ? line / cell : -((-line + cell - 1) / cell);
        const int64_t pixelCell = pixel >= 0 ? pixel / cell : -((-pixel + cell - 1) / cell);
        return level >= matrix[((lineCell % 3) + 3) % 3][((pixelCell % 3) + 3) % 3];
    };
    switch (fieldMode) {
    case 0: return reached(row) ? 'b' : 'a';
    case 1: return reached(2 * row + 1) ? 'b' : 'a';
    case 2: return reached(2 * row) ? 'b' : 'a';
    default: return reached(2 * row) || reached(2 * row + 1) ? 'b' : 'a';
    }
}

// The whole region, a string per row.
inline std::vector<std::string> expectedRegionSources(int32_t fieldMode, int32_t level, int32_t width, int32_t height) {
    std::vector<std::string> rows;
    for (int32_t r = 0; r < height; ++r) {
        std::string line;
        for (int32_t k = 0; k < width; ++k) line += expectedSource(fieldMode, level, r, k);
        rows.push_back(line);
    }
    return rows;
}
