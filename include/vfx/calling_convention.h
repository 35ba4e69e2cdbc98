#ifndef VFX_CALLING_CONVENTION_H
#define VFX_CALLING_CONVENTION_H

/* Every export and every host-side pointer to one: C linkage, arguments pushed by the
   caller, first argument at the lowest address, removed by the caller. */
#if defined(_WIN32)
#define VFX_CALL __cdecl
#else
#define VFX_CALL
#endif

/* Layout checks, for C (C11's _Static_assert, which C99 compilers take as well) and
   C++ alike. */
#if defined(__cplusplus)
#define VFX_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
#define VFX_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

#endif
