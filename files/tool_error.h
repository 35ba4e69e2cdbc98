#pragma once

#include <stdexcept>

namespace pebblize {

// A failure the user can mend: the message names the file or option and what is wrong.
struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace pebblize
