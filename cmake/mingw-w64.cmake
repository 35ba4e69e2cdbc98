# What both Windows toolchains share, for the triplet they set first: Debian's
# mingw-w64 cross compilers, and Wine to run what they build.
set(CMAKE_SYSTEM_NAME Windows)

# The posix-thread variant: GoogleTest needs std::mutex, which the win32 variant lacks.
set(CMAKE_C_COMPILER ${PEBBLIZE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PEBBLIZE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PEBBLIZE_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PEBBLIZE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Nothing the target machine might lack: GCC, C++ and thread support are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Wine, as the tests run what these build; PEBBLIZE_EMULATOR for a test that states its
# own limit, and the emulator CMake puts before a test's program by itself, under the
# watchdog at 300 s (the slowest such program, the OBS plug-in's tests in libobs, takes
# 15 s on 2 cores).
include(${CMAKE_CURRENT_LIST_DIR}/watchdog.cmake)
set(PEBBLIZE_WINE_DLL_OVERRIDES "mscoree,mshtml=")
set(PEBBLIZE_EMULATOR env WINEDEBUG=-all WINEDLLOVERRIDES=${PEBBLIZE_WINE_DLL_OVERRIDES} wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PEBBLIZE_WATCHDOG} 300 ${PEBBLIZE_EMULATOR})
