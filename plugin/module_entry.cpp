#include <windows.h>

#include "module_instance.h"

HINSTANCE moduleInstance = nullptr;

// Called by the C runtime's entry point after it has set itself up at process
// attach, and before it shuts down at process detach.
extern "C" BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID /*lpvReserved*/) {
    if (fdwReason == DLL_PROCESS_ATTACH) moduleInstance = hinstDLL;
    return TRUE;
}
