# Runs zem-assets over the committed sources and compares its output with the
# committed files, byte for byte; then feeds it broken sources and checks that
# it fails cleanly without changing its output folder.
# Arguments: TOOL (the zem-assets binary), SOURCE (source root), WORK (scratch),
# FULL_SUITE (ON: a check that cannot run fails).

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/out)

function(run_tool)
  execute_process(COMMAND ${TOOL} ${ARGN} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "zem-assets ${ARGN} failed: ${err}")
  endif()
endfunction()

function(expect_same made committed)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${made} ${committed} RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "${committed} is not what zem-assets makes of its source (see ${made})")
  endif()
endfunction()

# The generated data.
run_tool(build --assets ${SOURCE}/assets --out ${WORK}/out)
foreach(name logo_data.cpp font_data.cpp pages_data.cpp pieces_data.cpp tile_order.cpp)
  expect_same(${WORK}/out/${name} ${SOURCE}/assets/generated/${name})
endforeach()

# The layout, from the seed named in its first line.
file(STRINGS ${SOURCE}/assets/pieces/layout.csv first LIMIT_COUNT 1)
string(REGEX MATCH "--seed ([0-9]+)" seed_match "${first}")
if(NOT seed_match)
  message(FATAL_ERROR "layout.csv does not name its seed")
endif()
execute_process(COMMAND ${TOOL} tile --seed ${CMAKE_MATCH_1} --shapes ${SOURCE}/assets/pieces/shapes.txt
  OUTPUT_FILE ${WORK}/layout.csv RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zem-assets tile failed")
endif()
expect_same(${WORK}/layout.csv ${SOURCE}/assets/pieces/layout.csv)

# The logo picture, painted by the tool.
run_tool(draw-logo ${WORK}/logo.png)
expect_same(${WORK}/logo.png ${SOURCE}/assets/logo/logo.png)

# The application icon: every size as PNG and the multi-size .ico.
run_tool(draw-icon ${WORK}/icon)
file(GLOB made RELATIVE ${WORK}/icon ${WORK}/icon/*)
file(GLOB committed RELATIVE ${SOURCE}/assets/icon ${SOURCE}/assets/icon/*)
if(NOT made STREQUAL committed)
  message(FATAL_ERROR "zem-assets draw-icon makes ${made}, but assets/icon holds ${committed}")
endif()
foreach(name ${made})
  expect_same(${WORK}/icon/${name} ${SOURCE}/assets/icon/${name})
endforeach()

# The font picture, when the font it was rasterised from is installed; the
# full suite insists on it.
if(EXISTS /usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf)
  run_tool(draw-font ${WORK}/font.png --glyphs ${SOURCE}/assets/font/glyphs.txt)
  expect_same(${WORK}/font.png ${SOURCE}/assets/font/font.png)
elseif(FULL_SUITE)
  message(FATAL_ERROR "the font picture cannot be checked: DejaVu Sans Condensed Bold is not installed (fonts-dejavu-core)")
else()
  message(STATUS "font picture not checked: DejaVu Sans Condensed Bold is not installed")
endif()

# Broken sources: each must fail with a message and leave the output alone.
file(WRITE ${WORK}/out/marker.txt "untouched")
function(expect_refused label file content pattern)
  file(REMOVE_RECURSE ${WORK}/bad)
  file(COPY ${SOURCE}/assets/ DESTINATION ${WORK}/bad PATTERN generated EXCLUDE)
  file(WRITE ${WORK}/bad/${file} "${content}")
  file(COPY ${SOURCE}/assets/generated/ DESTINATION ${WORK}/badout)
  execute_process(COMMAND ${TOOL} build --assets ${WORK}/bad --out ${WORK}/badout
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${label}: zem-assets build accepted a broken source")
  endif()
  if(NOT err MATCHES "${pattern}")
    message(FATAL_ERROR "${label}: unexpected message: ${err}")
  endif()
  foreach(name logo_data.cpp font_data.cpp pages_data.cpp pieces_data.cpp tile_order.cpp)
    expect_same(${WORK}/badout/${name} ${SOURCE}/assets/generated/${name})
  endforeach()
endfunction()

expect_refused("comma in a page" pages/credits.txt "Credits, all:\n" "no glyph for ','")
expect_refused("leading space" pages/credits.txt "Credits:\n  Code: X\n" "must not start with a space")
expect_refused("backslash" pages/credits.txt "\\1Credits:\n" "backslashes")
expect_refused("line too wide" pages/credits.txt "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\n" "more than 800")
expect_refused("glyph widths" font/glyphs.txt "A 14\nspace 6\n" "add up to 20")
expect_refused("layout short" pieces/layout.csv "shape,x,y,angle\n0,0,0,0\n" "not 450")
# The committed layout with its fifth piece laid over its fourth.
file(STRINGS ${SOURCE}/assets/pieces/layout.csv rows)
list(GET rows 5 fourth)
list(REMOVE_AT rows 6)
list(INSERT rows 6 "${fourth}")
list(JOIN rows "\n" overlapping)
expect_refused("layout overlap" pieces/layout.csv "${overlapping}\n" "overlaps piece 3")
expect_refused("layout garbage" pieces/layout.csv "shape,x,y,angle\n0,zero,0,0\n" "layout.csv:2:")
expect_refused("not a picture" logo/logo.png "hello" "not a PNG file")
expect_refused("shape outline" pieces/shapes.txt "square -0.5,0.5 0.5,0.5 0.5,-0.5\n" "at least four corners")

# The export writes every preview.
run_tool(export ${WORK}/export)
foreach(name logo.png font.png page0.png page1.png page2.png tiling.png layout.csv)
  if(NOT EXISTS ${WORK}/export/${name})
    message(FATAL_ERROR "zem-assets export did not write ${name}")
  endif()
endforeach()
file(READ ${WORK}/export/layout.csv exported)
file(READ ${SOURCE}/assets/pieces/layout.csv committed)
string(REGEX REPLACE "^#[^\n]*\n" "" committed "${committed}")
if(NOT exported STREQUAL committed)
  message(FATAL_ERROR "the exported layout differs from the committed one")
endif()
