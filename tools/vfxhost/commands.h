#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vfxhost {

// Each verb takes the words after it; failures the user can mend throw
// pebblize::ToolError.
void runInfo(const std::vector<std::string>& words, std::ostream& out);
void runRender(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
void runBench(const std::vector<std::string>& words, std::ostream& out);
void runLuma(const std::vector<std::string>& words, std::ostream& out);

// The whole program: the verb and its words. Returns the exit status: 0 on success,
// 1 for a failure it names on err (bad input, options or plug-in), 2 without a known verb.
int runVfxhost(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vfxhost
