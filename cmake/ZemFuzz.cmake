# zem_add_fuzzer(NAME
#                SOURCES <files of the target itself>
#                FROM <libraries whose sources it compiles in>
#                [REPLACE <file name> <stand-in path> ...]
#                SEEDS <seed corpus folders> [DICT <dictionary>] [LINK <flags>]
#                [SECONDS <length of the ctest run>])
#
# A libFuzzer target built with clang under the address and undefined-
# behaviour sanitizers, apart from the main build (which may use g++): it
# compiles its own sources and those of the libraries it names. Each target
# gets a small script, <build>/fuzz/<NAME>.cmake, that builds it and runs it:
# ctest runs it for a bounded time over the seeds, and scripts/fuzz.sh runs
# every such script for a long campaign.
function(zem_add_fuzzer name)
  cmake_parse_arguments(F "" "DICT;SECONDS" "SOURCES;FROM;REPLACE;SEEDS;LINK" ${ARGN})
  if(ZEM_WINDOWS)
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  set(dir ${CMAKE_BINARY_DIR}/fuzz)
  # Each library's folder, then its sources as the build lists them.
  set(lists)
  foreach(library IN LISTS F_FROM)
    set(list ${dir}/${name}.${library}.sources)
    file(GENERATE OUTPUT ${list}
      CONTENT "$<TARGET_PROPERTY:${library},SOURCE_DIR>\n$<JOIN:$<TARGET_PROPERTY:${library},SOURCES>,\n>\n")
    list(APPEND lists ${list})
  endforeach()
  # Paths are relative to the calling folder.
  foreach(kind SOURCES SEEDS DICT)
    set(absolute)
    foreach(path IN LISTS F_${kind})
      get_filename_component(path ${path} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND absolute ${path})
    endforeach()
    set(F_${kind} "${absolute}")
  endforeach()
  set(dict "${F_DICT}")
  file(WRITE ${dir}/${name}.cmake
    "set(FUZZ_NAME ${name})\n"
    "set(FUZZ_ROOT \"${CMAKE_SOURCE_DIR}\")\n"
    "set(FUZZ_WORK_DIR \"${dir}/${name}\")\n"
    "set(FUZZ_LISTS \"${lists}\")\n"
    "set(FUZZ_SOURCES \"${F_SOURCES}\")\n"
    "set(FUZZ_REPLACE \"${F_REPLACE}\")\n"
    "set(FUZZ_SEEDS \"${F_SEEDS}\")\n"
    "set(FUZZ_DICT \"${dict}\")\n"
    "set(FUZZ_LINK \"${F_LINK}\")\n"
    "include(\"${CMAKE_SOURCE_DIR}/cmake/run_fuzzer.cmake\")\n")
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DSECONDS=${F_SECONDS} -P ${dir}/${name}.cmake)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS fuzz)
endfunction()
