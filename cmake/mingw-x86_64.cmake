# Cross build for 64-bit Windows with mingw-w64 (Debian's x86_64 toolchain):
# the same intro, tools and tests as the 32-bit build, for 64-bit-only
# Windows set-ups and for machines whose kernel runs no 32-bit program.
# x86-64 does its float arithmetic in SSE2 already, so the mixer rounds as
# the native build does without extra flags.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZEM_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)

# ctest runs the test binaries through wine's 64-bit loader, in a prefix of
# its own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine64.sh)
