#pragma once

// MLT started once for a test program, with the built transition and the built frei0r
// plug-in among its modules, from the command line's first three paths: the module,
// the frei0r plug-in and the folder of the system's MLT modules. False where MLT did
// not start.
bool startMltWithThePlugins();
void stopMlt();
