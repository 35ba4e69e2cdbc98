#pragma once

// The frei0r plug-in interface as the system's header declares it, with C linkage:
// hosts look the functions up by their plain names.
extern "C" {
#include <frei0r.h>
}
