#pragma once

#include <filesystem>

// What the module needs of the system it is loaded on.
namespace pebblize::mlt {

// The file the module was loaded from, as the system names it (a link is not
// resolved); empty where the system cannot tell.
std::filesystem::path ownFile();

// Whether every MLT function the module calls is bound to the MLT library that
// loaded it; the module registers nothing where one is missing.
bool mltFunctionsBound();

}  // namespace pebblize::mlt
