#pragma once

#include <stdexcept>

namespace vfxhost {

// Ctrl-C or Ctrl-Break asks the long verbs to stop between frames and between
// rounds, so that a file being written is finished, or removed, never left behind
// half-written. A second press ends the program at once, as it would have anyway.
void watchForInterrupts();

// Throws Interrupted once the user has asked to stop.
void stopIfInterrupted();

struct Interrupted : std::runtime_error {
    Interrupted() : std::runtime_error("interrupted") {}
};

}  // namespace vfxhost
