# Cross-compiles for 32-bit Windows on x86 and runs what it builds under Wine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(PEBBLIZE_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# SSE2 for all float work, so that no x87 instruction ever touches a host's float
# (an x87 load would raise on a signalling NaN), and for the vector pixel kernels.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
