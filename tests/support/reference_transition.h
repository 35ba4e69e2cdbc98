#pragma once

#include "render/transition.h"

// The transition exactly as its steps read, one pixel at a time: the region copied
// from Va (or Vb, at exactly 1) and then, pass by pass, every pixel whose threshold
// the level reaches copied from Vb, the threshold that of the cell of frame.cellSize
// pixels a side the pass's frame line and the pixel fall in. Slow and obviously right;
// the renderer is checked against it. The output must not share bytes with Vb.
void referenceTransition(const pebblize::TransitionFrame& frame, int32_t fieldMode);
