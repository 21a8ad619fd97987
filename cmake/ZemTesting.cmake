# GoogleTest for both builds, and a helper that registers a test binary.
if(CMAKE_CROSSCOMPILING)
  # Debian's googletest package ships the sources; build them for the target.
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # googletest defines the GTest::gtest and GTest::gtest_main aliases itself.
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# zem_add_test(NAME SOURCES... LIBS ... [GL] [TIMEOUT seconds] [FILTER pattern])
# Registers a GoogleTest binary with ctest. Tests marked GL need the offscreen
# backend and so exist only in the Linux build. FILTER keeps the cases whose
# names match a GoogleTest filter.
function(zem_add_test name)
  cmake_parse_arguments(T "GL" "TIMEOUT;FILTER" "SOURCES;LIBS" ${ARGN})
  if(T_GL AND ZEM_WINDOWS)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  # A test may include any room's headers, its own folder's among them.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(CMAKE_CROSSCOMPILING)
    # Under wine every start costs a second or two: one ctest entry per binary.
    set(filter)
    if(T_FILTER)
      set(filter --gtest_filter=${T_FILTER})
    endif()
    add_test(NAME ${name} COMMAND ${name} ${filter})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  else()
    set(filter)
    if(T_FILTER)
      set(filter TEST_FILTER ${T_FILTER})
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST ${filter}
      PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1")
  endif()
endfunction()

# How the Windows builds' programs are started by the test scripts: the
# 32-bit build through `wine` with its prefix in WINEPREFIX, the 64-bit
# build through cmake/wine64.sh with its prefix in ZEM_WINE64_PREFIX.
if(ZEM_WINDOWS)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(ZEM_WINE_KIND wine64)
    set(ZEM_WINE_PREFIX_VARIABLE ZEM_WINE64_PREFIX)
    find_program(ZEM_WINE_LOADER wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
  else()
    set(ZEM_WINE_KIND wine)
    set(ZEM_WINE_PREFIX_VARIABLE WINEPREFIX)
    find_program(ZEM_WINE_LOADER wine)
  endif()
  if(ZEM_WINE_LOADER)
    set(ZEM_WINE_FOUND ON)
  else()
    set(ZEM_WINE_FOUND OFF)
  endif()
endif()
