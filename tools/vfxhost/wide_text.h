#pragma once

#include <string>

namespace vfxhost {

// The system's wide text in the UTF-8 that the host keeps all its text in.
std::string utf8FromWide(const wchar_t* text);

}  // namespace vfxhost
