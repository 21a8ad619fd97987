# The include check against small trees it must accept or refuse: a leak
# upwards (by root path or by a relative one), a platform header out of its
# place, a file in no room, and plans that name an unknown room or run in a
# circle.
#   cmake -DCHECK=<check_includes.cmake> -DWORK=<scratch dir> -P check_includes_cases.cmake
cmake_minimum_required(VERSION 3.25)

# Two rooms, `low` beneath `high`; SDL headers belong in low/sdl only.
set(plan "```rooms\nlow   -\nlow/sdl low\nhigh  low\n```\n\n```platform-headers\nsdl  low/sdl\n```\n")

# case(<name> <expected: pass or a message fragment> <plan> <file> <text> ...)
# Writes a tree with low/base.h and high/user.h plus the given files, runs the
# check over it and compares the outcome.
function(case name expected page)
  set(tree ${WORK}/${name})
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/docs/ARCHITECTURE.md "${page}")
  file(WRITE ${tree}/low/base.h "#pragma once\n")
  file(WRITE ${tree}/high/user.h "#pragma once\n#include \"low/base.h\"\n")
  set(files ${ARGN})
  while(files)
    list(POP_FRONT files path text)
    file(WRITE ${tree}/${path} "${text}")
  endwhile()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${tree} -P ${CHECK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \t\n]+" " " said "${out}${err}")
  if(expected STREQUAL "pass")
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${name}: refused a tree the plan allows:\n${said}")
    endif()
  elseif(rc EQUAL 0)
    message(FATAL_ERROR "${name}: accepted a tree the plan forbids")
  else()
    string(FIND "${said}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name}: expected '${expected}' in:\n${said}")
    endif()
  endif()
endfunction()

case(allowed pass "${plan}"
  high/user.cpp "#include \"high/user.h\"\n#include \"user.h\"\n#include <cstdio>\n"
  low/sdl/window.cpp "#include <SDL.h>\n#include \"low/base.h\"\n")
case(upward "low may not include high/user.h" "${plan}"
  low/base.cpp "#include \"high/user.h\"\n")
case(upward_relative "low may not include ../high/user.h" "${plan}"
  low/base.cpp "  #  include \"../high/user.h\"\n")
case(sibling_backend "low/sdl may not include high/user.h" "${plan}"
  low/sdl/window.cpp "#include \"high/user.h\"\n")
case(platform_header "includes the platform header SDL_opengl.h, which belongs only in low/sdl" "${plan}"
  high/draw.cpp "#include <SDL_opengl.h>\n")
case(no_room "stray/thing.cpp: lies in no room" "${plan}"
  stray/thing.cpp "int x;\n")
case(unknown_room "lets high include middle, which is not one of its rooms"
  "```rooms\nlow -\nhigh low middle\n```\n```platform-headers\n```\n")
case(circle "depend on each other in a circle: low, high"
  "```rooms\nlow high\nhigh low\n```\n```platform-headers\n```\n")
case(no_plan_block "has no ```platform-headers block" "```rooms\nlow -\nhigh low\n```\n")
