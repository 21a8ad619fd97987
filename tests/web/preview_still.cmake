# The still that a shared link to the web build shows
# (platform/web/page/zem-preview.png): the frame where the logo stands
# whole, the show's second phase beginning, as zem-capture draws it.
# Checks that the committed still is exactly that frame; with -DUPDATE=ON
# writes it instead (after a change that moves the show's pictures).
# Arguments: TOOL (the zem-capture binary), SOURCE (source root), WORK
# (scratch), UPDATE (ON: write the still).
set(frame 1053)
set(still ${SOURCE}/platform/web/page/zem-preview.png)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
math(EXPR frames "${frame} + 1")
execute_process(COMMAND ${TOOL} --frames ${frames} --png ${WORK} --at ${frame}
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zem-capture failed: ${err}")
endif()
string(LENGTH "${frame}" digits)
math(EXPR zeros "6 - ${digits}")
string(REPEAT "0" ${zeros} pad)
set(made ${WORK}/frame_${pad}${frame}.png)
if(UPDATE)
  file(COPY_FILE ${made} ${still})
  message(STATUS "wrote ${still}")
  return()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${made} ${still} RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  message(FATAL_ERROR "${still} is not the frame zem-capture draws (see ${made}; -DUPDATE=ON rewrites it)")
endif()
