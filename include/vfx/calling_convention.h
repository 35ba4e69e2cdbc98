#pragma once

// Every export and every host-side pointer to one: C linkage, arguments pushed
// by the caller, first argument at the lowest address, removed by the caller.
#if defined(_WIN32)
#define VFX_CALL __cdecl
#else
#define VFX_CALL
#endif
