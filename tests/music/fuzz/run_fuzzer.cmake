# Builds the module fuzzer with clang (address and undefined-behaviour
# sanitizers) and runs it for a bounded time over the seed corpus. Any crash,
# hang or sanitizer report fails the test.
#   -DSOURCE_DIR=<source root> -DWORK_DIR=<scratch dir> -DSOURCES_FILE=<list>
#   -DSECONDS=<run time>
cmake_minimum_required(VERSION 3.25)

find_program(CLANGXX NAMES clang++ clang++-14 REQUIRED)
file(MAKE_DIRECTORY ${WORK_DIR}/corpus ${WORK_DIR}/artifacts)

# The player's own sources, as the build lists them; the fuzzer never needs
# the intro's embedded module.
file(STRINGS ${SOURCES_FILE} listed)
set(sources)
foreach(source IN LISTS listed)
  if(source STREQUAL "")
    continue()
  endif()
  if(NOT IS_ABSOLUTE ${source})
    set(source ${SOURCE_DIR}/music/${source})
  endif()
  string(REPLACE "/embedded_module.cpp" "/no_embedded_module.cpp" source ${source})
  list(APPEND sources ${source})
endforeach()
list(REMOVE_DUPLICATES sources)
list(APPEND sources
  ${SOURCE_DIR}/platform/offscreen/sound_virtual.cpp
  ${SOURCE_DIR}/tests/music/fuzz/module_fuzzer.cpp)

message(STATUS "building the module fuzzer with ${CLANGXX}")
execute_process(
  COMMAND ${CLANGXX} -std=c++20 -O1 -g -ffp-contract=off
          -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
          -I${SOURCE_DIR} ${sources} -o ${WORK_DIR}/module_fuzzer
  RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the module fuzzer did not build")
endif()

message(STATUS "fuzzing for ${SECONDS} s")
execute_process(
  COMMAND ${WORK_DIR}/module_fuzzer ${WORK_DIR}/corpus ${SOURCE_DIR}/tests/music/fuzz/corpus
          -max_total_time=${SECONDS} -timeout=20 -rss_limit_mb=2048 -max_len=65536
          -print_final_stats=1 -artifact_prefix=${WORK_DIR}/artifacts/
  RESULT_VARIABLE fuzzed)
if(NOT fuzzed EQUAL 0)
  message(FATAL_ERROR "the module fuzzer found a fault (see ${WORK_DIR}/artifacts)")
endif()
