#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vfxhost {

// The named values of a file's version block, in its first translation, as a file
// browser shows them; a key the block lacks comes back as "(none)", and a file
// without a version block gives an empty list.
std::vector<std::pair<std::string, std::string>> versionStrings(const std::string& path,
                                                                const std::vector<std::string>& keys);

}  // namespace vfxhost
