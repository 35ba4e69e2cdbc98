#pragma once

#include <windows.h>

// The module's handle, recorded once at process attach before any export can run,
// and only read afterwards: the module's only state.
extern HINSTANCE moduleInstance;
