/*
 * Turns a command line into one verb's run and an exit status. The first argument picks the verb
 * and the rest go to its function, which reports failure by throwing; the handlers turn that into
 * a message on err and a nonzero status. Help and finished verbs end in the output check, which
 * can still turn success into failure.
 */
#include <exception>
#include <new>

#include "commands.h"
#include "files/tool_error.h"
#include "interrupts.h"

namespace vfxhost {
namespace {

const char kUsage[] =
    "usage: vfxhost info PLUGIN\n"
    "       vfxhost render PLUGIN --out DIR [--from A.bmp --to B.bmp | --size WxH]\n"
    "                      [--frames N | --progress P] [--region L,T,W,H]\n"
    "                      [--fields none|even-first|odd-first] [--sheet FILE]\n"
    "       vfxhost bench PLUGIN [--size WxH] [--seconds S] [--offset BYTES]\n"
    "       vfxhost luma MAP.pgm|MAP.png --size WxH [--pebble N] [--depth 8|16] [--host mlt|openshot]\n"
    "A reference host for transition plug-ins: it loads PLUGIN from its path, shows its\n"
    "description, renders a transition into 24-bit BMP frames, or times the render call.\n"
    "luma writes the pattern as a luma map, for the wipes of editors that load no plug-in\n"
    "(--host openshot: a transition picture for OpenShot, an 8-bit PNG).\n";

// What a verb printed must have arrived: a full disk or a closed pipe is a failure.
int checkedOutput(const std::string& verb, std::ostream& out, std::ostream& err, int status) {
    // Buffered text may fail only when it is written out, so the flush comes before the test. The
    // stream keeps its failed state, so an earlier lost write counts too.
    out.flush();
    if (out) return status;
    err << "vfxhost " << verb << ": cannot write to the standard output\n";
    return 1;
}

}  // namespace

int runVfxhost(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The empty test comes first because args[0] exists only after it.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        (args.empty() ? err : out) << kUsage;
        // Asking for help gives status 0; giving no arguments is a usage error, 2, with the text
        // on err.
        return checkedOutput("help", out, err, args.empty() ? 2 : 0);
    }
    const std::string& verb = args[0];
    const std::vector<std::string> words(args.begin() + 1, args.end());
    try {
        if (verb == "info") {
            runInfo(words, out);
        } else if (verb == "render") {
            runRender(words, out, err);
        } else if (verb == "bench") {
            runBench(words, out);
        } else if (verb == "luma") {
            runLuma(words, out);
        } else {
            err << "vfxhost: unknown verb '" << verb << "'\n" << kUsage;
            return 2;
        }
    } catch (const pebblize::ToolError& error) {
        err << "vfxhost " << verb << ": " << error.what() << "\n";
        return 1;
    } catch (const Interrupted&) {
        err << "vfxhost " << verb << ": interrupted; files already finished are kept, none is left half-written\n";
        // 130 is the shell's convention for a program ended by Ctrl+C: 128 plus signal 2.
        return 130;
    } catch (const std::bad_alloc&) {
        // std::bad_alloc is itself a std::exception, so this handler must stay above the general
        // one.
        err << "vfxhost " << verb << ": not enough memory\n";
        return 1;
    } catch (const std::exception& error) {
        err << "vfxhost " << verb << ": unexpected failure (" << error.what() << ")\n";
        return 1;
    }
    return checkedOutput(verb, out, err, 0);
}

}  // namespace vfxhost
