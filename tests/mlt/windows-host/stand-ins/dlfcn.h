/* The part of POSIX's dlfcn.h that MLT calls, for MinGW, over LoadLibrary: Debian
 * packages no dlfcn library for Windows. Paths are UTF-8, as MLT keeps them. */
#ifndef PEBBLIZE_TEST_DLFCN_H
#define PEBBLIZE_TEST_DLFCN_H

#define RTLD_LAZY 0x1
#define RTLD_NOW 0x2
#define RTLD_GLOBAL 0x100
#define RTLD_LOCAL 0

#ifdef __cplusplus
extern "C" {
#endif

void *dlopen(const char *file, int mode);
void *dlsym(void *handle, const char *name);
int dlclose(void *handle);
/* The last failure's message, once; NULL when nothing failed since. */
char *dlerror(void);

#ifdef __cplusplus
}
#endif

#endif
