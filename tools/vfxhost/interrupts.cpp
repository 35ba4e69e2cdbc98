/*
 * Turns the first Ctrl-C or Ctrl-Break into a flag, which stopIfInterrupted polls and turns into
 * an exception.
 */
#include "interrupts.h"

#include <windows.h>

#include <atomic>

namespace vfxhost {
namespace {

std::atomic<bool> stopRequested{false};

BOOL WINAPI onConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    // Windows runs this on its own thread, hence the atomic; FALSE leaves a second press to the
    // default handler.
    return stopRequested.exchange(true) ? FALSE : TRUE;
}

}  // namespace

void watchForInterrupts() { SetConsoleCtrlHandler(onConsoleControl, TRUE); }

void stopIfInterrupted() {
    if (stopRequested) throw Interrupted();
}

}  // namespace vfxhost
