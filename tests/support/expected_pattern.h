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
