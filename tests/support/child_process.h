#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// How long a host program may run. Every run has a limit, far above its usual time and
// far below ctest's, so that a hung host fails its own test and names itself.
struct Watchdog {
    std::chrono::seconds limit;
    // A host's known start-up hang, where it has one: the run is killed and started
    // again when firstOutput (the first file it writes) is still missing or empty after
    // startup, up to `attempts` runs in all, each retry said on standard output.
    std::filesystem::path firstOutput = {};
    std::chrono::seconds startup = {};
    int attempts = 1;
};

// Runs a program with these arguments, no shell between, in workingFolder where one is
// given: standard input from /dev/null, standard output and error into logPath, in a
// process group of its own. Where it has not ended within the watchdog's limit, the
// whole group is killed and a line that names the program, its arguments and the log
// ends the log. Its exit status, or -1 where it could not start, did not exit or was
// killed.
int runProgram(const std::vector<std::string>& arguments, const std::filesystem::path& logPath,
               const Watchdog& watchdog, const std::filesystem::path& workingFolder = {});

// melt's watchdog: now and then, on a busy machine, melt starts, writes nothing and
// never ends (its consumer gone, its main thread waiting for it); a render that has not
// written its first file after 20 s is such a hang, since it normally takes well under
// a second, and is run again.
Watchdog meltWatchdog(const std::filesystem::path& firstOutput);

// A file's whole contents, for a test's failure message.
std::string contentsOf(const std::filesystem::path& path);
