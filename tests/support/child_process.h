#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// How long a host program may run. Every run has a limit, far above its usual time and
// far below ctest's, so that a hung host fails its own test and names itself.
struct Watchdog {
    std::chrono::seconds limit;
    // A host's known start-up races, where it has them: a run whose firstOutput (the
    // first file it writes, or its log where it only prints) still holds nothing after
    // `startup` hung as it started, and is killed; one that ends with exit status 0
    // leaving firstOutput holding nothing, and its log without `progress` (a line the
    // host prints once it works), quit as it started. Either is started again, up to
    // `attempts` runs in all, each retry said on standard output. "Nothing" is a missing
    // file, or one of white space alone.
    std::filesystem::path firstOutput = {};
    std::chrono::seconds startup = {};
    int attempts = 1;
    std::string progress = {};
};

// Runs a program with these arguments, no shell between, in workingFolder where one is
// given: standard input from /dev/null, standard output and error into logPath, in a
// process group of its own. Where it has not ended within the watchdog's limit, the
// whole group is killed and a line that names the program, its arguments and the log
// ends the log. Its exit status, or -1 where it could not start, did not exit, was
// killed or quit as it started on every run.
int runProgram(const std::vector<std::string>& arguments, const std::filesystem::path& logPath,
               const Watchdog& watchdog, const std::filesystem::path& workingFolder = {});

// melt's watchdog, for a render (firstOutput: the first file it writes) or a query
// (firstOutput: its log). On a busy machine melt now and then starts and writes nothing:
// it never ends (its consumer gone, its main thread waiting for it), or it ends at once
// with exit status 0, having printed no "Current Frame" line (Debian 13's melt 7.30,
// several at once on two cores). A run that has written nothing after 20 s is such a
// hang, since it normally takes well under a second; either is run again, at most 5
// runs in all (two quits in a row were seen, four copies of a test at once on two cores).
Watchdog meltWatchdog(const std::filesystem::path& firstOutput);

// A file's whole contents, for a test's failure message.
std::string contentsOf(const std::filesystem::path& path);
