#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Runs a program with these arguments, no shell between, standard output and error
// into logPath, in workingFolder where one is given; its exit status, or -1 where it
// could not start or did not exit.
int runProgram(const std::vector<std::string>& arguments, const std::filesystem::path& logPath,
               const std::filesystem::path& workingFolder = {});

// A file's whole contents, for a test's failure message.
std::string contentsOf(const std::filesystem::path& path);
