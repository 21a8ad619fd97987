# Runs one libFuzzer target that the build made. Included by the per-target
# scripts that zem_add_fuzzer writes, which set FUZZ_NAME, FUZZ_BINARY,
# FUZZ_WORK_DIR, FUZZ_SEEDS and FUZZ_DICT.
#
#   cmake -DSECONDS=<s> -P <target>.cmake
#       a bounded run over the seeds; any crash, hang or sanitizer report
#       fails it (the input is left in <work>/artifacts)
#   cmake -DSECONDS=<s> -DCAMPAIGN_DIR=<dir> -P <target>.cmake
#       a long run that starts from <dir>/corpus and the seeds, prints
#       libFuzzer's final statistics, and merges what it found back into
#       <dir>/corpus, minimised; with -DQUIET=1 only the statistics and
#       any fault report are printed
cmake_minimum_required(VERSION 3.25)

set(binary ${FUZZ_BINARY})
if(NOT EXISTS ${binary})
  message(FATAL_ERROR "${FUZZ_NAME} is not built (build the target ${FUZZ_NAME} first)")
endif()
file(MAKE_DIRECTORY ${FUZZ_WORK_DIR}/corpus ${FUZZ_WORK_DIR}/artifacts)

# A generous timeout: an input that hangs never ends, and a busy machine can
# hold a quick one up for seconds.
set(options -timeout=30 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1)
if(FUZZ_DICT)
  list(APPEND options -dict=${FUZZ_DICT})
endif()

if(NOT CAMPAIGN_DIR)
  message(STATUS "fuzzing ${FUZZ_NAME} for ${SECONDS} s")
  execute_process(
    COMMAND ${binary} ${FUZZ_WORK_DIR}/corpus ${FUZZ_SEEDS} -max_total_time=${SECONDS} ${options}
            -artifact_prefix=${FUZZ_WORK_DIR}/artifacts/
    RESULT_VARIABLE fuzzed)
  if(NOT fuzzed EQUAL 0)
    message(FATAL_ERROR "${FUZZ_NAME} found a fault (see ${FUZZ_WORK_DIR}/artifacts)")
  endif()
  return()
endif()

# A campaign: everything it finds lands in a scratch folder first, then the
# merge keeps only the inputs that add coverage.
set(home ${CAMPAIGN_DIR}/${FUZZ_NAME})
file(REMOVE_RECURSE ${home}/found)
file(MAKE_DIRECTORY ${home}/corpus ${home}/found ${home}/artifacts)
# QUIET (set when nobody watches a terminal) keeps only the final
# statistics and any report of a fault.
if(QUIET)
  execute_process(
    COMMAND ${binary} ${home}/found ${home}/corpus ${FUZZ_SEEDS} -max_total_time=${SECONDS} ${options}
            -artifact_prefix=${home}/artifacts/
    RESULT_VARIABLE fuzzed OUTPUT_VARIABLE said ERROR_VARIABLE said)
  string(REGEX MATCHALL "[^\n]*(stat::|ERROR|SUMMARY|DONE|Done )[^\n]*" kept_lines "${said}")
  foreach(line IN LISTS kept_lines)
    message("${line}")
  endforeach()
else()
  execute_process(
    COMMAND ${binary} ${home}/found ${home}/corpus ${FUZZ_SEEDS} -max_total_time=${SECONDS} ${options}
            -artifact_prefix=${home}/artifacts/
    RESULT_VARIABLE fuzzed)
endif()
execute_process(
  COMMAND ${binary} -merge=1 ${home}/corpus ${home}/found ${FUZZ_SEEDS}
  OUTPUT_QUIET ERROR_QUIET)
file(REMOVE_RECURSE ${home}/found)
file(GLOB kept ${home}/corpus/*)
list(LENGTH kept count)
message(STATUS "${FUZZ_NAME}: ${count} inputs in the merged corpus ${home}/corpus")
if(NOT fuzzed EQUAL 0)
  message(FATAL_ERROR "${FUZZ_NAME} found a fault (see ${home}/artifacts)")
endif()
