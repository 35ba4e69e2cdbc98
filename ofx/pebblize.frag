// The pattern in an OpenGL fragment shader: each pixel of the window is Va's or Vb's
// texel at the same place, fetched whole and written as it is, or transparent black
// where that source has no texel there. What the rule decides once per render comes
// in as uniforms, worked out on the CPU: which of the tile's nine cells show Vb (bit
// 3 * tile row + tile column), the pixels a side of a cell and where the window's
// top-left pixel lies in the tile. SAMPLER and FETCH come first, for the textures'
// target.
uniform SAMPLER va;
uniform SAMPLER vb;
uniform ivec2 outputOrigin;   // the pixel of the output texture's texel (0, 0)
uniform ivec2 windowTopLeft;  // the window's first column and top row, in pixels
uniform ivec4 vaBounds;       // each source texture's pixels: x1, y1, x2, y2
uniform ivec4 vbBounds;
uniform uint revealedCells;
uniform int cellSize;
uniform ivec2 tile;           // the window's top-left pixel, in pixels from the tile's left and top edges
out vec4 color;

bool has(ivec4 bounds, ivec2 pixel) {
    return pixel.x >= bounds.x && pixel.y >= bounds.y && pixel.x < bounds.z && pixel.y < bounds.w;
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy) + outputOrigin;
    int column = pixel.x - windowTopLeft.x, line = windowTopLeft.y - pixel.y;
    int tileRow = (tile.y + line) / cellSize % 3, tileColumn = (tile.x + column) / cellSize % 3;
    if ((revealedCells >> uint(3 * tileRow + tileColumn) & 1u) != 0u) {
        color = has(vbBounds, pixel) ? FETCH(vb, pixel - vbBounds.xy) : vec4(0.0);
    } else {
        color = has(vaBounds, pixel) ? FETCH(va, pixel - vaBounds.xy) : vec4(0.0);
    }
}
