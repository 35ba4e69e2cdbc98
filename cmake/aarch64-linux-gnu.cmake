# Cross-compiles the Linux plug-ins for 64-bit ARM with Debian's cross compiler and
# runs what it builds under qemu-user, with the cross compiler's own C and C++
# runtimes. Libraries from Debian's arm64 packages (multiarch) are found in their
# aarch64-linux-gnu folders.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# qemu-user, as the tests run what this builds: PEBBLIZE_EMULATOR for a test that
# states its own limit, else under the watchdog at 300 s (the core's tests, the slowest,
# take 25 s emulated on 2 cores).
include(${CMAKE_CURRENT_LIST_DIR}/watchdog.cmake)
set(PEBBLIZE_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PEBBLIZE_WATCHDOG} 300 ${PEBBLIZE_EMULATOR})
