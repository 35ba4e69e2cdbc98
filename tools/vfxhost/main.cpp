#include <windows.h>

#include <iostream>

#include "commands.h"
#include "interrupts.h"
#include "wide_text.h"

// The command line as wide characters, so that every path arrives as typed; from
// here on all text is UTF-8, and the console shows it as such.
int wmain(int argc, wchar_t** argv) {
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(vfxhost::utf8FromWide(argv[i]));
    vfxhost::watchForInterrupts();
    return vfxhost::runVfxhost(args, std::cout, std::cerr);
}
