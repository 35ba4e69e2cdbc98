/*
 * Implements the dlopen calls over the Windows module loader, with failures formatted into a
 * thread-local buffer and flag that dlerror reads and clears.
 */
#include "dlfcn.h"

#include <stdio.h>
#include <windows.h>

static __thread char failure[512];
static __thread int failed;

static void *fail(const char *what, const char *name)
{
    /* GetLastError is evaluated as an argument, before snprintf runs and could change the thread's
       error code. */
    snprintf(failure, sizeof failure, "%s %s: Windows error %lu", what, name ? name : "(null)", GetLastError());
    failed = 1;
    return NULL;
}

void *dlopen(const char *file, int mode)
{
    (void) mode;
    /* A null file stands for the program itself, so there is no path to convert. */
    if (!file)
        return GetModuleHandleW(NULL);
    wchar_t path[MAX_PATH * 4];
    if (!MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, file, -1, path, sizeof path / sizeof *path))
        return fail("cannot read the path", file);
    /* LoadLibraryEx takes only backslashes with an altered search path, which finds
     * the libraries a module needs beside it, as dlopen does through its RPATH. */
    for (wchar_t *c = path; *c; ++c)
        if (*c == L'/')
            *c = L'\\';
    HMODULE module = LoadLibraryExW(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    return module ? (void *) module : fail("cannot load", file);
}

void *dlsym(void *handle, const char *name)
{
    FARPROC symbol = GetProcAddress((HMODULE) handle, name);
    return symbol ? (void *) symbol : fail("no symbol", name);
}

int dlclose(void *handle)
{
    return FreeLibrary((HMODULE) handle) ? 0 : (fail("cannot unload", "module"), -1);
}

char *dlerror(void)
{
    if (!failed)
        return NULL;
    /* Only the flag is cleared, so the returned text stays readable until the next failure on this
       thread overwrites it. */
    failed = 0;
    return failure;
}
