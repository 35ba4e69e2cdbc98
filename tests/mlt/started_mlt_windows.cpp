// On Windows the program runs from an editor's install folder that holds the
// plug-ins, laid out by the build, and MLT finds its modules, its data and the frei0r
// plug-ins from its program's folder, as in the editor.
#include <framework/mlt.h>

#include "started_mlt.h"

bool startMltWithThePlugins() { return mlt_factory_init(nullptr) != nullptr; }

void stopMlt() { mlt_factory_close(); }
