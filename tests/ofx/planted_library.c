/* A library planted where a program must never load it from (the current folder, a
   folder on PATH) under a system library's name: when it is loaded, it says so in a
   file beside itself, its own path with ".loaded" after it. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        wchar_t record[MAX_PATH + 8];
        const DWORD length = GetModuleFileNameW(instance, record, MAX_PATH);
        if (length > 0 && length < MAX_PATH) {
            lstrcatW(record, L".loaded");
            const HANDLE file = CreateFileW(record, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
            if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        }
    }
    return TRUE;
}
