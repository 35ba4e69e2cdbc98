#pragma once

#include <framework/mlt.h>

namespace pebblize::mlt {

// A new pebblize transition: "threads" 1, progress from its place between in and out.
mlt_transition makeTransition();

}  // namespace pebblize::mlt
