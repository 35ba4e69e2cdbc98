#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vfxhost {

// The output folder, made with every missing folder above it. Should the run fail
// before anything is written into them, the folders it made go again: a refused run
// leaves nothing behind.
class MadeFolder {
public:
    explicit MadeFolder(const std::string& path);  // throws pebblize::ToolError
    ~MadeFolder();                                 // removes the folders it made that are still empty
    MadeFolder(const MadeFolder&) = delete;
    MadeFolder& operator=(const MadeFolder&) = delete;

private:
    void removeEmptyMade();

    std::vector<std::filesystem::path> made_;  // outermost first
};

}  // namespace vfxhost
