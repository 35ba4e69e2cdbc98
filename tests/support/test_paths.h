#pragma once

#include <string>

// The files a test program is handed on its command line after GoogleTest's own
// flags, in order: the built plug-in first, then whatever else the program needs.
const std::string& testPath(size_t index);
// The same where the command line may leave it out: empty then.
std::string optionalTestPath(size_t index);

inline const char* modulePath() { return testPath(0).c_str(); }
