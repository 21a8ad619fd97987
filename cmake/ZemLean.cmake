# The lean Windows intro: an executable that links only the code it runs.
#
# The toolchain files link the whole posix runtime in statically (GoogleTest
# and the virtual sound device's thread need it), which would bring the
# intro C++ exception handling and its unwind tables, winpthreads, the printf
# family with its float conversion, and the C runtime's start-up code. The
# intro needs none of them: its code never throws, starts its one thread
# with CreateThread, prints through fputs, and enters at
# platform/win32/win32_start.cpp. So it links with no default library and
# names what it takes:
#   msvcrt.dll   memory (malloc, calloc, free, and the mem* functions the
#                compiler calls), rand (the pieces and textures are drawn
#                from its generator), fputs and the standard error stream;
#   libmingwex   the maths functions the show calls that msvcrt.dll lacks
#                or that the test programs take from here (sincos, floor,
#                ceil and their float forms), so that they round as there;
#   libgcc       the compiler's helpers (the stack probe __chkstk_ms, 64-bit
#                division on i686).
# The music calls no maths function at all; its objects are the very ones
# the tests run.
#
# The intro's own libraries (every zem_* library it links, directly or not)
# are compiled without exceptions, run-time type information or (on i686)
# unwind tables, each function in its own section so that the linker drops
# what nothing calls. (Not each datum: the linker would place zero-filled
# data sections named so among the initialised data, megabytes of zeros in
# the file.) These options are harmless for the tests and tools that link
# the same libraries: none of that code throws or asks a type its name.

set(ZEM_LEAN_CODE_OPTIONS -fno-exceptions -fno-rtti -ffunction-sections)
# The 32-bit unwind tables serve C++ exceptions alone. The 64-bit ones
# (.pdata, .xdata) are how Windows itself walks a thread's stack, through
# callbacks such as the window procedure, and stay.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  list(APPEND ZEM_LEAN_CODE_OPTIONS -fno-asynchronous-unwind-tables -fno-unwind-tables)
endif()

# Every library of the intro but the music is optimised for size: a quarter
# less code. The music keeps the levels music/CMakeLists.txt gives it, so
# that its objects stay those the sample hashes are proven on. Without
# errno, the square roots stay the one SSE2 instruction they are at full
# optimisation; as a call they would take the maths library's x87 square
# root, rounded twice.
set(ZEM_LEAN_SIZE_OPTIONS -Os -fno-math-errno)

# The zem_* libraries TARGET links, directly or through one another, added
# to the list named by OUT.
function(zem_own_libraries target out)
  set(found ${${out}})
  get_target_property(links ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(library IN LISTS links interface)
    if(library MATCHES "^zem_" AND TARGET ${library} AND NOT library IN_LIST found)
      get_target_property(type ${library} TYPE)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        list(APPEND found ${library})
      endif()
      zem_own_libraries(${library} found)
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# zem_lean_intro(TARGET): TARGET, the Windows intro, built lean.
function(zem_lean_intro target)
  zem_own_libraries(${target} libraries)
  foreach(library IN LISTS libraries)
    target_compile_options(${library} PRIVATE ${ZEM_LEAN_CODE_OPTIONS})
    if(NOT library STREQUAL "zem_music")
      target_compile_options(${library} PRIVATE ${ZEM_LEAN_SIZE_OPTIONS})
    endif()
  endforeach()
  target_compile_options(${target} PRIVATE ${ZEM_LEAN_CODE_OPTIONS})
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    set(entry _ZemStart)
  else()
    set(entry ZemStart)
  endif()
  # No default library, no start-up files; imports only through the import
  # libraries (no automatic import of a DLL's data, which would need the
  # runtime's relocator); sections nothing reaches dropped.
  target_link_options(${target} PRIVATE
    -nostdlib -nostartfiles -Wl,-e,${entry} -Wl,--gc-sections
    -Wl,--disable-auto-import -Wl,--disable-runtime-pseudo-reloc)
  # The libraries named above, at the very end of the link line, after every
  # library of ours (the link's standard libraries are the last it names;
  # this sets them for the folder that defines TARGET).
  set(CMAKE_CXX_STANDARD_LIBRARIES "-lmingwex -lmsvcrt -lgcc -lkernel32" PARENT_SCOPE)
endfunction()
