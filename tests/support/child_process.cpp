/*
 * Runs a host program as a child process under time limits and turns the way it ended into a
 * status or another try. Each try starts the child in its own process group with its output in the
 * log, then polls until it exits or a limit passes. A retry loop around this repeats only start-up
 * failures, and either returns the child's status or reports the watchdog's verdict. What tells a
 * start-up failure is the first output file, so it is cleared before each try.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Joined by spaces without quoting, so the text serves messages and is not fit to pass to a shell.
std::string commandLine(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += (text.empty() ? "" : " ") + argument;
    return text;
}

// Whether the file holds anything but white space; its first bytes tell.
bool holdsOutput(const fs::path& file) {
    // A missing file reads zero bytes and so counts as holding nothing, as does one whose first
    // 4096 bytes are all white space.
    std::ifstream in(file, std::ios::binary);
    char bytes[4096];
    in.read(bytes, sizeof bytes);
    return std::any_of(bytes, bytes + in.gcount(), [](char byte) { return !std::isspace(static_cast<unsigned char>(byte)); });
}

// Only Exited carries a status to hand back; a program that could not start also ends this way,
// with -1, and so is not tried again.
enum class Ending { Exited, Hung, StartupHang, QuitAtOnce };

// One run: its ending, and its exit status where it exited.
Ending runOnce(std::vector<char*>& argv, const fs::path& logPath, const Watchdog& watchdog,
               const fs::path& workingFolder, int* status) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Truncating means the log holds the latest try alone.
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the opening of 1: both streams then share one file offset and do not overwrite
    // each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    // A process group of its own, led by the child, so that a hang is killed whole.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's own process number the group's, which the kill by negative number
    // below relies on.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child;
    const int spawned = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    *status = -1;
    // The error comes back as the return value, not in errno.
    if (spawned != 0) {
        std::ofstream(logPath, std::ios::app) << argv[0] << ": cannot start: " << std::strerror(spawned) << "\n";
        return Ending::Exited;
    }

    const Clock::time_point start = Clock::now();
    bool startedWork = watchdog.firstOutput.empty();
    for (;;) {
        int raw = 0;
        // Asked before the clock is read, so a child that has already ended is never taken for a
        // hang.
        if (waitpid(child, &raw, WNOHANG) == child) {
            *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            // Only a clean exit that did nothing: a failure or a crash is the host's answer.
            const bool quitAtOnce = *status == 0 && !watchdog.firstOutput.empty() && !holdsOutput(watchdog.firstOutput) &&
                                    (watchdog.progress.empty() || contentsOf(logPath).find(watchdog.progress) == std::string::npos);
            return quitAtOnce ? Ending::QuitAtOnce : Ending::Exited;
        }
        const Clock::duration ran = Clock::now() - start;
        startedWork = startedWork || holdsOutput(watchdog.firstOutput);
        const bool startupHang = !startedWork && ran >= watchdog.startup;
        if (startupHang || ran >= watchdog.limit) {
            kill(-child, SIGKILL);
            // Reaps the killed child, which would otherwise stay a zombie.
            waitpid(child, &raw, 0);
            return startupHang ? Ending::StartupHang : Ending::Hung;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

int runProgram(const std::vector<std::string>& arguments, const fs::path& logPath, const Watchdog& watchdog,
               const fs::path& workingFolder) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    for (int attempt = 1;; ++attempt) {
        // A file left by an earlier try would pass for this one's output and hide a start-up hang.
        if (!watchdog.firstOutput.empty()) fs::remove(watchdog.firstOutput);
        int status = -1;
        const Ending ending = runOnce(argv, logPath, watchdog, workingFolder, &status);
        if (ending == Ending::Exited) return status;
        // With 5 attempts, tries 1 to 4 may be followed by another and the fifth is final.
        const bool retry = ending != Ending::Hung && attempt < watchdog.attempts;
        std::ostringstream said;
        if (ending == Ending::StartupHang) {
            said << "watchdog: " << commandLine(arguments) << ": nothing in " << watchdog.firstOutput.string() << " after "
                 << watchdog.startup.count() << " s, a start-up hang; killed with its process group (run " << attempt
                 << " of at most " << watchdog.attempts << ", its log " << logPath.string() << ")";
        } else if (ending == Ending::QuitAtOnce) {
            said << "watchdog: " << commandLine(arguments) << ": ended with exit status 0 leaving nothing in "
                 << watchdog.firstOutput.string()
                 << (watchdog.progress.empty() ? "" : " and no \"" + watchdog.progress + "\" line in its log")
                 << ", a start-up race (run " << attempt << " of at most " << watchdog.attempts << ", its log "
                 << logPath.string() << ")";
        } else {
            said << "watchdog: " << commandLine(arguments) << ": still running after " << watchdog.limit.count()
                 << " s; killed with its process group (its log " << logPath.string() << ")";
        }
        if (retry) {
            std::cout << said.str() << "; started again" << std::endl;
            continue;
        }
        // Appended, to keep what the program itself wrote.
        std::ofstream(logPath, std::ios::app) << "\n" << said.str() << "\n";
        return -1;
    }
}

Watchdog meltWatchdog(const fs::path& firstOutput) {
    // At worst four start-up hangs of 20 s and a last run of 120 s, about 200 s in all.
    return {std::chrono::seconds(120), firstOutput, std::chrono::seconds(20), 5, "Current Frame"};
}

// A file that cannot be opened gives an empty string.
std::string contentsOf(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
