# Cross build for 32-bit Windows with mingw-w64 (Debian's i686 toolchain).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ZEM_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)

# SSE2 arithmetic instead of the x87 stack, so single-precision rounding in
# the mixer matches the native x86-64 build sample for sample.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

# ctest runs the Windows test binaries through wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
