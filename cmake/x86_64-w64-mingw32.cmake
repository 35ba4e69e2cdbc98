# Cross-compiles for 64-bit Windows (the OpenFX bundle's Win64 binary) and runs what it
# builds under 64-bit Wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PEBBLIZE_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
