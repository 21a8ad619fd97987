# The zem-modc command line: help, one-line errors with exit status 1, and an
# output file that a failed compile leaves as it was.
# Run with -DMODC=<zem-modc> -DSONG=<zem.song> -DWORK=<scratch dir> and, in the
# cross build, -DEMULATOR=wine.

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run_modc expect_code expect_text)
  execute_process(COMMAND ${EMULATOR} ${MODC} ${ARGN}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code STREQUAL expect_code)
    message(FATAL_ERROR "zem-modc ${ARGN}: exit ${code}, expected ${expect_code}\n${out}${err}")
  endif()
  string(FIND "${out}${err}" "${expect_text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "zem-modc ${ARGN}: expected '${expect_text}' in\n${out}${err}")
  endif()
endfunction()

run_modc(0 "usage: zem-modc" --help)
run_modc(1 "zem-modc: no source given" )
run_modc(1 "unknown option '--frobnicate'" --frobnicate ${SONG})
run_modc(1 "nothing to write" ${SONG})
run_modc(1 "cannot open" ${WORK}/missing.song -o ${WORK}/x.fc)

# A bad source: the error names file and line, and the old output stays.
file(WRITE ${WORK}/bad.song "pattern 0 p\n  00 H-2 00\n")
file(WRITE ${WORK}/keep.fc "old contents")
run_modc(1 "bad.song:2: a pattern row starts with a note" ${WORK}/bad.song -o ${WORK}/keep.fc)
file(READ ${WORK}/keep.fc kept)
if(NOT kept STREQUAL "old contents" OR EXISTS ${WORK}/keep.fc.tmp)
  message(FATAL_ERROR "a failed compile changed the output file")
endif()

# The intro's song compiles to a 19290-byte module, replacing the old file.
run_modc(0 "" ${SONG} -q -o ${WORK}/keep.fc)
file(SIZE ${WORK}/keep.fc size)
if(NOT size EQUAL 19290)
  message(FATAL_ERROR "module of ${size} bytes, expected 19290")
endif()
