# zem_add_fuzzer(NAME
#                SOURCES <files of the target itself>
#                FROM <libraries whose sources it compiles in>
#                [REPLACE <file name> <stand-in path> ...]
#                SEEDS <seed corpus folders> [DICT <dictionary>] [LINK <flags>]
#                [SECONDS <length of the ctest run>])
#
# A libFuzzer target built with clang under the address and undefined-
# behaviour sanitizers, apart from the main build (which may use g++): the
# build compiles its own sources and those of the libraries it names, one
# object a source through the build's compiler launcher (the compiler cache),
# and links <build>/fuzz/<NAME>/<NAME>. Each target also gets a small script,
# <build>/fuzz/<NAME>.cmake, that runs it: ctest runs it for a bounded time
# over the seeds, and scripts/fuzz.sh runs every such script for a long
# campaign.
function(zem_add_fuzzer name)
  cmake_parse_arguments(F "" "DICT;SECONDS" "SOURCES;FROM;REPLACE;SEEDS;LINK" ${ARGN})
  if(ZEM_WINDOWS)
    return()
  endif()
  find_program(ZEM_FUZZ_CLANGXX NAMES clang++ clang++-14)
  find_program(ZEM_FUZZ_CLANG NAMES clang clang-14)
  if(NOT ZEM_FUZZ_CLANGXX OR NOT ZEM_FUZZ_CLANG)
    if(ZEM_FULL_SUITE)
      message(FATAL_ERROR "the fuzz target ${name} needs clang and clang++ (Debian's clang)")
    endif()
    message(WARNING "no clang or clang++: the fuzz target ${name} is left out")
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  set(dir ${CMAKE_BINARY_DIR}/fuzz)

  # The sources: the target's own (relative to the calling folder), then
  # every library's as its folder lists them, with the stand-ins of REPLACE
  # (pairs of file name and replacement, relative to the source root).
  set(sources)
  foreach(path IN LISTS F_SOURCES)
    get_filename_component(path ${path} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${path})
  endforeach()
  foreach(library IN LISTS F_FROM)
    get_target_property(folder ${library} SOURCE_DIR)
    get_target_property(listed ${library} SOURCES)
    foreach(source IN LISTS listed)
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
      list(APPEND sources ${source})
    endforeach()
  endforeach()
  set(replace ${F_REPLACE})
  while(replace)
    list(POP_FRONT replace file_name stand_in)
    list(FILTER sources EXCLUDE REGEX "/${file_name}$")
    list(APPEND sources ${CMAKE_SOURCE_DIR}/${stand_in})
  endwhile()
  list(FILTER sources INCLUDE REGEX "\\.(c|cc|cpp)$")
  list(REMOVE_DUPLICATES sources)

  # One object a source, each an ordinary build step the compiler cache can
  # serve; the folder names stay out of the objects, as in every build.
  # C sources (the packer's decoder) as C, the rest as C++.
  set(flags -O1 -g -ffp-contract=off
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
            -ffile-prefix-map=${CMAKE_BINARY_DIR}=. -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
            -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
  set(objects)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    set(object ${dir}/${name}/objects/${relative}.o)
    get_filename_component(object_dir ${object} DIRECTORY)
    file(MAKE_DIRECTORY ${object_dir})
    if(source MATCHES "\\.c$")
      set(compiler ${ZEM_FUZZ_CLANG} -std=c11)
    else()
      set(compiler ${ZEM_FUZZ_CLANGXX} -std=c++20)
    endif()
    add_custom_command(OUTPUT ${object}
      COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} ${compiler} ${flags} -I${CMAKE_SOURCE_DIR}
              -MD -MF ${object}.d -c ${source} -o ${object}
      DEPENDS ${source}
      DEPFILE ${object}.d
      COMMENT "Building fuzz object ${name}/${relative}"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  set(binary ${dir}/${name}/${name})
  add_custom_command(OUTPUT ${binary}
    COMMAND ${ZEM_FUZZ_CLANGXX} -fsanitize=fuzzer,address,undefined ${objects} ${F_LINK} -o ${binary}
    DEPENDS ${objects}
    COMMENT "Linking fuzz target ${name}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${binary})

  # The seeds and dictionary, relative to the calling folder.
  foreach(kind SEEDS DICT)
    set(absolute)
    foreach(path IN LISTS F_${kind})
      get_filename_component(path ${path} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND absolute ${path})
    endforeach()
    set(F_${kind} "${absolute}")
  endforeach()
  file(WRITE ${dir}/${name}.cmake
    "set(FUZZ_NAME ${name})\n"
    "set(FUZZ_BINARY \"${binary}\")\n"
    "set(FUZZ_WORK_DIR \"${dir}/${name}\")\n"
    "set(FUZZ_SEEDS \"${F_SEEDS}\")\n"
    "set(FUZZ_DICT \"${F_DICT}\")\n"
    "include(\"${CMAKE_SOURCE_DIR}/cmake/run_fuzzer.cmake\")\n")
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DSECONDS=${F_SECONDS} -P ${dir}/${name}.cmake)
  # Each fuzzer is time-boxed: it takes one of ctest's slots, and ctest runs
  # no more tests at once than the machine has cores, so it has a core of its
  # own for its whole run and tries as many inputs as it would alone. Its
  # cost is its time box, so it starts before the short tests.
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS fuzz PROCESSORS 1 COST ${F_SECONDS})
endfunction()
