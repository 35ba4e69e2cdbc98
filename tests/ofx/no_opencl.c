/* A machine without OpenCL, for a test program run with this preloaded: the dynamic
   loader finds no OpenCL library, whatever asks for it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <string.h>

void* dlopen(const char* file, int mode) {
    static void* (*loaded)(const char*, int);
    if (!loaded) loaded = (void* (*)(const char*, int))dlsym(RTLD_NEXT, "dlopen");
    if (file && strstr(file, "libOpenCL")) return NULL;
    return loaded(file, mode);
}
