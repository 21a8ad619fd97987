# Reads every #include of every C and C++ file in the tree and fails on one
# that the house plan does not allow. The plan is docs/ARCHITECTURE.md: its
# `rooms` block says which folders each folder may include headers of, its
# `platform-headers` block where the platform's own headers may appear. The
# page is the only copy of those rules; this script only reads it.
#   cmake -DSOURCE=<source root> [-DPAGE=<plan>] -P check_includes.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE)
  message(FATAL_ERROR "usage: cmake -DSOURCE=<source root> [-DPAGE=<plan>] -P check_includes.cmake")
endif()
if(NOT PAGE)
  set(PAGE ${SOURCE}/docs/ARCHITECTURE.md)
endif()
if(NOT EXISTS ${PAGE})
  message(FATAL_ERROR "no house plan at ${PAGE}")
endif()

# ---------------------------------------------------------------------------
# The plan's two blocks
# ---------------------------------------------------------------------------

# The lines of the fenced block opened by ```<name>, comments and blank lines
# left out, into the variable <out>.
function(read_block name out)
  file(READ ${PAGE} page)
  # Keep list separators and brackets in the prose from splitting lines.
  string(REPLACE ";" "," page "${page}")
  string(REPLACE "[" "(" page "${page}")
  string(REPLACE "]" ")" page "${page}")
  string(REPLACE "\n" ";" lines "${page}")
  set(inside OFF)
  set(found OFF)
  set(rows)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "```${name}")
      set(inside ON)
      set(found ON)
    elseif(inside AND line MATCHES "^```")
      set(inside OFF)
    elseif(inside AND NOT line STREQUAL "" AND NOT line MATCHES "^#")
      list(APPEND rows "${line}")
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "${PAGE} has no ```${name} block")
  endif()
  set(${out} "${rows}" PARENT_SCOPE)
endfunction()

# The first word of a row, and the rest as a list ("-" for none).
macro(split_row row head rest)
  string(REGEX REPLACE "[ \t]+" ";" words "${row}")
  list(POP_FRONT words ${head})
  list(REMOVE_ITEM words "-")
  set(${rest} "${words}")
endmacro()

read_block(rooms room_rows)
set(units)
foreach(row IN LISTS room_rows)
  split_row("${row}" unit allowed)
  list(APPEND units ${unit})
  set("ALLOW_${unit}" "${allowed}")
endforeach()

# Every folder a row names is a row itself.
foreach(unit IN LISTS units)
  foreach(other IN LISTS "ALLOW_${unit}")
    if(NOT other IN_LIST units)
      message(FATAL_ERROR "the plan lets ${unit} include ${other}, which is not one of its rooms")
    endif()
  endforeach()
endforeach()

# Rooms depend one way: peel off the rooms whose every dependency is already
# peeled; whatever remains sits on a cycle.
set(left ${units})
set(peeled)
while(left)
  set(progress OFF)
  foreach(unit IN LISTS left)
    set(ready ON)
    foreach(other IN LISTS "ALLOW_${unit}")
      if(NOT other IN_LIST peeled AND NOT other STREQUAL unit)
        set(ready OFF)
      endif()
    endforeach()
    if(ready)
      list(APPEND peeled ${unit})
      list(REMOVE_ITEM left ${unit})
      set(progress ON)
    endif()
  endforeach()
  if(NOT progress)
    string(REPLACE ";" ", " left "${left}")
    message(FATAL_ERROR "the plan's rooms depend on each other in a circle: ${left}")
  endif()
endwhile()

read_block(platform-headers header_rows)
set(header_prefixes)
foreach(row IN LISTS header_rows)
  split_row("${row}" prefix places)
  string(TOLOWER "${prefix}" prefix)
  list(APPEND header_prefixes ${prefix})
  set("PLACES_${prefix}" "${places}")
endforeach()

# The room of a path from the source root: the longest row that is a folder
# (or file) prefix of it, or "" for none.
function(unit_of path out)
  set(best "")
  string(LENGTH "${best}" best_length)
  foreach(unit IN LISTS units)
    if(path STREQUAL unit OR path MATCHES "^${unit}/")
      string(LENGTH "${unit}" length)
      if(length GREATER best_length)
        set(best ${unit})
        set(best_length ${length})
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# ---------------------------------------------------------------------------
# The tree
# ---------------------------------------------------------------------------

# The whole tree on purpose (this is a check, not a build list): a new file
# is checked the moment it exists.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SOURCE}
  ${SOURCE}/*.cpp ${SOURCE}/*.h ${SOURCE}/*.c ${SOURCE}/*.hpp ${SOURCE}/*.cc ${SOURCE}/*.inl)
list(FILTER files EXCLUDE REGEX "(^|/)\\.")
list(SORT files)

set(faults)
set(checked 0)
foreach(file IN LISTS files)
  unit_of(${file} unit)
  if(unit STREQUAL "")
    list(APPEND faults "${file}: lies in no room of the plan")
    continue()
  endif()
  get_filename_component(dir ${file} DIRECTORY)
  file(STRINGS ${SOURCE}/${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(quoted ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    math(EXPR checked "${checked} + 1")

    # One of ours: named from the source root, or (quoted) from the
    # including file's folder.
    set(target "")
    if(EXISTS ${SOURCE}/${name})
      set(target ${name})
    elseif(quoted STREQUAL "\"" AND EXISTS ${SOURCE}/${dir}/${name})
      get_filename_component(resolved ${SOURCE}/${dir}/${name} ABSOLUTE)
      file(RELATIVE_PATH target ${SOURCE} ${resolved})
    endif()
    if(NOT target STREQUAL "")
      unit_of(${target} to)
      if(to STREQUAL "")
        list(APPEND faults "${file}: includes ${name}, which lies in no room of the plan")
      elseif(NOT to STREQUAL unit AND NOT to IN_LIST "ALLOW_${unit}")
        list(APPEND faults "${file}: ${unit} may not include ${name} (${to})")
      endif()
      continue()
    endif()

    # Someone else's: the platform's headers only where the plan puts them.
    string(TOLOWER "${name}" lower)
    foreach(prefix IN LISTS header_prefixes)
      string(FIND "${lower}" "${prefix}" at)
      if(NOT at EQUAL 0)
        continue()
      endif()
      set(placed OFF)
      foreach(place IN LISTS "PLACES_${prefix}")
        if(file STREQUAL place OR file MATCHES "^${place}/")
          set(placed ON)
        endif()
      endforeach()
      if(NOT placed)
        list(APPEND faults "${file}: includes the platform header ${name}, which belongs only in ${PLACES_${prefix}}")
      endif()
    endforeach()
  endforeach()
endforeach()

list(LENGTH files file_count)
if(faults)
  list(LENGTH faults fault_count)
  string(REPLACE ";" "\n  " faults "${faults}")
  message(FATAL_ERROR "${fault_count} include(s) break the house plan (${PAGE}):\n  ${faults}")
endif()
message(STATUS "${file_count} files, ${checked} includes: all as the house plan allows")
