// The watchdogs every host program runs under, the tests' own and the scripts' and
// CMake's (watchdog.sh, the first path on the command line), on programs that behave
// as hosts misbehave: one that never ends, one that leaves a child of its own behind,
// one that hangs as it starts and then works, one that quits at once having done
// nothing, one that fails. A hang ends the run at its limit and names the program, its
// arguments and its log; only a start-up hang or a quit at once is run again.
#include "child_process.h"
#include "scratch_folder.h"
#include "test_paths.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class WatchedProgram : public testing::Test {
protected:
    // Runs a shell script; its status, and the seconds the run took.
    int run(const std::string& script, const Watchdog& watchdog, double* seconds = nullptr) {
        const auto start = std::chrono::steady_clock::now();
        const int status = runProgram({"sh", "-c", script}, log(), watchdog, work_);
        if (seconds) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return status;
    }
    fs::path log() const { return work_ / "program.log"; }

    const ScratchFolder work_{"watchdog"};
};

TEST_F(WatchedProgram, AProgramThatNeverEndsIsKilledAtItsLimitAndNamed) {
    double seconds = 0;
    EXPECT_EQ(run("echo started; exec sleep 600", {1s}, &seconds), -1);
    EXPECT_LT(seconds, 10);
    const std::string said = contentsOf(log());
    EXPECT_NE(said.find("started\n"), std::string::npos) << said;
    EXPECT_NE(said.find("watchdog: sh -c echo started; exec sleep 600: still running after 1 s; killed with its process "
                        "group (its log " + log().string() + ")"),
              std::string::npos)
        << said;
}

TEST_F(WatchedProgram, ItsWholeProcessGroupIsKilled) {
    // The child's child writes its process number and would outlive it.
    EXPECT_EQ(run("sleep 600 & echo $! > grandchild; wait", {1s}), -1);
    pid_t grandchild = 0;
    std::ifstream(work_ / "grandchild") >> grandchild;
    ASSERT_GT(grandchild, 0);
    // Killed: no such process, or one that is dead and waits to be reaped.
    auto dead = [&] {
        std::ifstream status(fs::path("/proc") / std::to_string(grandchild) / "status");
        std::string line;
        while (std::getline(status, line) && line.rfind("State:", 0) != 0) {}
        return kill(grandchild, 0) != 0 || line.find("zombie") != std::string::npos;
    };
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i, usleep(10000)) gone = dead();
    EXPECT_TRUE(gone) << "process " << grandchild << " still runs";
}

TEST_F(WatchedProgram, ReadsNothingFromTheTestsInput) {
    EXPECT_EQ(run("cat; echo read", {30s}), 0);
    EXPECT_EQ(contentsOf(log()), "read\n");
}

TEST_F(WatchedProgram, AStartupHangIsRunAgainAndSaid) {
    // The first run writes nothing and hangs; the second writes its output and ends.
    const Watchdog watchdog{60s, work_ / "out.txt", 1s, 3};
    testing::internal::CaptureStdout();
    const int status = run("if [ -e tried ]; then echo done > out.txt; else touch tried; exec sleep 600; fi", watchdog);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(contentsOf(work_ / "out.txt"), "done\n");
    EXPECT_NE(said.find("nothing in " + (work_ / "out.txt").string() + " after 1 s, a start-up hang; killed with its "
                        "process group (run 1 of at most 3"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("started again"), std::string::npos) << said;
}

TEST_F(WatchedProgram, AStartupHangIsRunAgainOnlyTheStatedNumberOfTimes) {
    const Watchdog watchdog{60s, work_ / "out.txt", 1s, 2};
    testing::internal::CaptureStdout();
    EXPECT_EQ(run("echo run >> runs; exec sleep 600", watchdog), -1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(contentsOf(work_ / "runs"), "run\nrun\n");
    EXPECT_NE(contentsOf(log()).find("a start-up hang; killed with its process group (run 2 of at most 2"), std::string::npos)
        << contentsOf(log());
}

// A clean exit that wrote nothing, with no progress line, is a quit at once and run
// again; one that said it worked is the host's answer, as is a failure.
TEST_F(WatchedProgram, AQuitAtOnceIsRunAgainAndSaidUnlessTheRunSaidItWorked) {
    const Watchdog watchdog{60s, work_ / "out.txt", 30s, 3, "Current Frame"};
    const struct {
        const char* script;
        int status, runs;
        const char* said;  // on standard output, or in the log where the runs ran out
    } cases[] = {
        {"echo run >> runs; [ $(wc -l < runs) -lt 2 ] || echo done > out.txt", 0, 2,
         "\" line in its log, a start-up race (run 1 of at most 3"},
        {"echo run >> runs; echo ' ' > out.txt", -1, 3, "a start-up race (run 3 of at most 3"},
        {"echo run >> runs; echo 'Current Frame: 1'", 0, 1, ""},
        {"echo run >> runs; exit 1", 1, 1, ""},
    };
    for (const auto& c : cases) {
        fs::remove(work_ / "runs");
        testing::internal::CaptureStdout();
        EXPECT_EQ(run(c.script, watchdog), c.status) << c.script;
        const std::string said = testing::internal::GetCapturedStdout() + contentsOf(log());
        std::string runs;
        for (int i = 0; i < c.runs; ++i) runs += "run\n";
        EXPECT_EQ(contentsOf(work_ / "runs"), runs) << c.script;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.script << ": " << said;
    }
}

TEST_F(WatchedProgram, AFailureOrACrashIsNeverRunAgain) {
    const Watchdog watchdog{60s, work_ / "out.txt", 1s, 3};
    for (const char* script : {"echo run >> runs; exit 3", "echo run >> runs; kill -SEGV $$"}) {
        fs::remove(work_ / "runs");
        EXPECT_NE(run(script, watchdog), 0) << script;
        EXPECT_EQ(contentsOf(work_ / "runs"), "run\n") << script;
    }
}

TEST_F(WatchedProgram, AProgramThatCannotStartSaysSo) {
    const std::string program = (work_ / "no-such-program").string();
    EXPECT_EQ(runProgram({program}, log(), {30s}), -1);
    EXPECT_NE(contentsOf(log()).find(program + ": cannot start: No such file or directory"), std::string::npos)
        << contentsOf(log());
}

// watchdog.sh, as the scripts and CMake run host programs: the same limit, the whole
// group killed, the hang named with the program, its arguments and where its output
// went; otherwise the program's own status.
TEST_F(WatchedProgram, TheScriptsWatchdogKillsAndNamesAHangAndPassesOnAStatus) {
    const std::string script = testPath(0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(runProgram({"bash", script, "1", "sh", "-c", "sleep 600 & echo $! > grandchild; wait"}, log(), {60s}), 124);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 15);
    EXPECT_NE(contentsOf(log()).find("watchdog: sh -c sleep 600 & echo $! > grandchild; wait: still running after 1 s; "
                                     "killed with its process group (its output: above)"),
              std::string::npos)
        << contentsOf(log());

    const fs::path output = work_ / "output.log";
    EXPECT_EQ(runProgram({"bash", script, "1", "--log", output.string(), "sleep", "600"}, log(), {60s}), 124);
    EXPECT_NE(contentsOf(log()).find("watchdog: sleep 600: still running after 1 s; killed with its process group (its "
                                     "output: " + output.string() + ")"),
              std::string::npos)
        << contentsOf(log());

    EXPECT_EQ(runProgram({"bash", script, "30", "--log", output.string(), "sh", "-c", "cat; echo said; exit 7"}, log(), {60s}), 7);
    EXPECT_EQ(contentsOf(output), "said\n");
}

// ... and with --prints, a query that ends at once having printed nothing is run again.
TEST_F(WatchedProgram, TheScriptsWatchdogRunsAQueryThatPrintedNothingAgain) {
    const std::string script = testPath(0);
    const std::string listsOnTheSecondRun = "echo run >> runs; [ $(wc -l < runs) -lt 2 ] || echo listed";
    EXPECT_EQ(runProgram({"bash", script, "30", "--prints", "sh", "-c", listsOnTheSecondRun}, log(), {60s}, work_), 0);
    EXPECT_EQ(contentsOf(work_ / "runs"), "run\nrun\n");
    EXPECT_NE(contentsOf(log()).find("printed nothing, a start-up race (run 1 of at most 5); started again"), std::string::npos)
        << contentsOf(log());
    EXPECT_NE(contentsOf(log()).find("listed\n"), std::string::npos) << contentsOf(log());

    fs::remove(work_ / "runs");
    EXPECT_EQ(runProgram({"bash", script, "30", "--prints", "sh", "-c", "echo run >> runs; echo"}, log(), {60s}, work_), 1);
    EXPECT_EQ(contentsOf(work_ / "runs"), "run\nrun\nrun\nrun\nrun\n");
    EXPECT_NE(contentsOf(log()).find("a start-up race (run 5 of at most 5)\n"), std::string::npos) << contentsOf(log());
}

}  // namespace
