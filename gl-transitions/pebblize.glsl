// Author: Pebblize Team
// License: MIT
//
// Every pixel comes whole from one picture or the other, as a 3 x 3 tile of
// thresholds decides: each tenth of progress uncovers one more pixel of every cell of
// the tile, in nine ordered steps, exactly as every other Pebblize host draws them.
// It needs one fragment a pixel: the frame drawn at its own size, as gl-transition,
// editly and ffmpeg-concat draw it; columns and rows come from gl_FragCoord.

// Whole pixels a side of each cell of the tile, 1 to 64.
uniform int pebbleSize; // = 1
// Where the pictures' first rows, their tops, lie: at uv.y = 0 (true), as editly and
// ffmpeg-concat upload pictures, or at uv.y = 1 (false), as a page that flips them on
// upload does. The tile is anchored at the picture's top-left pixel either way.
uniform bool topRowFirst; // = false

// The tile's threshold at a cell row and column, each 0 to 2.
float pebbleThreshold(float row, float column) {
  if (row < 0.5) return column < 0.5 ? 7.0 : column < 1.5 ? 9.0 : 5.0;
  if (row < 1.5) return column < 0.5 ? 2.0 : column < 1.5 ? 1.0 : 4.0;
  return column < 0.5 ? 6.0 : column < 1.5 ? 3.0 : 8.0;
}

// The smallest single-precision value at or above threshold / 10: progress reaches
// it exactly where progress * 10, formed exactly, reaches the threshold. The nearest
// floats to 0.7 and 0.9 lie below them, and there 10 * progress in float arithmetic
// would round up to 7 and 9 and take a step too soon.
float pebbleStep(float threshold) {
  if (threshold < 1.5) return 0.10000000149011612;
  if (threshold < 2.5) return 0.20000000298023224;
  if (threshold < 3.5) return 0.30000001192092896;
  if (threshold < 4.5) return 0.4000000059604645;
  if (threshold < 5.5) return 0.5;
  if (threshold < 6.5) return 0.6000000238418579;
  if (threshold < 7.5) return 0.7000000476837158;
  if (threshold < 8.5) return 0.800000011920929;
  return 0.9000000357627869;
}

vec4 transition(vec2 uv) {
  float cell = float(pebbleSize < 1 ? 1 : pebbleSize > 64 ? 64 : pebbleSize);
  float column = floor(gl_FragCoord.x);
  float fromBottom = floor(gl_FragCoord.y);
  // The frame's height, from the fragment's place in pixels and in uv.
  float height = floor(gl_FragCoord.y / uv.y + 0.5);
  float line = topRowFirst ? fromBottom : height - 1.0 - fromBottom;
  float threshold = pebbleThreshold(mod(floor(line / cell), 3.0), mod(floor(column / cell), 3.0));
  return progress >= pebbleStep(threshold) ? getToColor(uv) : getFromColor(uv);
}
