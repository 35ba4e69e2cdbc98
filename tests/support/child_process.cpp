#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string commandLine(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += (text.empty() ? "" : " ") + argument;
    return text;
}

bool wroteSomething(const fs::path& file) {
    std::error_code error;
    return fs::file_size(file, error) > 0 && !error;
}

enum class Ending { Exited, Hung, StartupHang };

// One run: its ending, and its exit status where it exited.
Ending runOnce(std::vector<char*>& argv, const fs::path& logPath, const Watchdog& watchdog,
               const fs::path& workingFolder, int* status) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    // A process group of its own, led by the child, so that a hang is killed whole.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child;
    const int spawned = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    *status = -1;
    if (spawned != 0) {
        std::ofstream(logPath, std::ios::app) << argv[0] << ": cannot start: " << std::strerror(spawned) << "\n";
        return Ending::Exited;
    }

    const Clock::time_point start = Clock::now();
    bool startedWork = watchdog.firstOutput.empty();
    for (;;) {
        int raw = 0;
        if (waitpid(child, &raw, WNOHANG) == child) {
            *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            return Ending::Exited;
        }
        const Clock::duration ran = Clock::now() - start;
        startedWork = startedWork || wroteSomething(watchdog.firstOutput);
        const bool startupHang = !startedWork && ran >= watchdog.startup;
        if (startupHang || ran >= watchdog.limit) {
            kill(-child, SIGKILL);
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
        if (!watchdog.firstOutput.empty()) fs::remove(watchdog.firstOutput);
        int status = -1;
        const Ending ending = runOnce(argv, logPath, watchdog, workingFolder, &status);
        if (ending == Ending::Exited) return status;
        const bool retry = ending == Ending::StartupHang && attempt < watchdog.attempts;
        std::ostringstream said;
        if (ending == Ending::StartupHang) {
            said << "watchdog: " << commandLine(arguments) << ": nothing in " << watchdog.firstOutput.string() << " after "
                 << watchdog.startup.count() << " s, a start-up hang; killed with its process group (run " << attempt
                 << " of at most " << watchdog.attempts << ", its log " << logPath.string() << ")";
        } else {
            said << "watchdog: " << commandLine(arguments) << ": still running after " << watchdog.limit.count()
                 << " s; killed with its process group (its log " << logPath.string() << ")";
        }
        if (retry) {
            std::cout << said.str() << "; started again" << std::endl;
            continue;
        }
        std::ofstream(logPath, std::ios::app) << "\n" << said.str() << "\n";
        return -1;
    }
}

Watchdog meltWatchdog(const fs::path& firstOutput) {
    return {std::chrono::seconds(120), firstOutput, std::chrono::seconds(20), 3};
}

std::string contentsOf(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
