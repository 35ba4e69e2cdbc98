#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

// A test's own folder for what it writes: "pebblize-NAME-PID" in the system's temporary
// folder, so that copies of a test program run at once never share one; emptied and
// made afresh when it is made, removed with all it holds when it goes. It stands for
// its path wherever a path is taken, as a directory_entry does.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / ("pebblize-" + name + "-" + std::to_string(processId()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;  // a file a host still holds open must not fail the test's end
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
    std::string string() const { return path_.string(); }
    const std::filesystem::path::value_type* c_str() const { return path_.c_str(); }

private:
    static int processId() {
#ifdef _WIN32
        return _getpid();
#else
        return getpid();
#endif
    }

    std::filesystem::path path_;
};
