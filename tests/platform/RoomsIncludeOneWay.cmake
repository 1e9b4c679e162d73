# Fails naming each file of the project that a room of the platform reaches against the order
# of the rooms (ROOMS, lowest first): a room's units reach files of their own room and of
# the rooms before it only. What they reach is read from the compiler's own dependency
# records, as Ninja keeps them (NINJA, in the build folder BUILD), of the room's objects
# (OBJECTS, a script setting OBJECTS_<room>): its sources, and the unit that includes each
# of its headers. So an include counts in whatever spelling it is written, through whatever
# header it comes. SOURCE is the project's src folder; no file lies in its platform folder
# outside the rooms.
cmake_minimum_required(VERSION 3.25)
if(NOT GENERATOR STREQUAL "Ninja")
  message(FATAL_ERROR "This check reads Ninja's dependency records; the build folder ${BUILD} "
                      "was made by the ${GENERATOR} generator. Configure it with -G Ninja.")
endif()
include(${OBJECTS})
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" source "${SOURCE}")

set(faults "")
file(GLOB_RECURSE units LIST_DIRECTORIES false ${SOURCE}/platform/*)
foreach(unit ${units})
  if(NOT unit MATCHES "^${source}/platform/([^/]+)/" OR NOT CMAKE_MATCH_1 IN_LIST ROOMS)
    string(APPEND faults "\n  ${unit}: outside the rooms")
  endif()
endforeach()

foreach(room ${ROOMS})
  list(FIND ROOMS ${room} rank)
  set(objects "")
  foreach(object ${OBJECTS_${room}})
    file(RELATIVE_PATH object ${BUILD} ${object})
    list(APPEND objects ${object})
  endforeach()
  execute_process(COMMAND ${NINJA} -C ${BUILD} -t deps ${objects}
                  OUTPUT_VARIABLE records ERROR_VARIABLE error RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${NINJA} -t deps failed in ${BUILD}: ${error}")
  endif()
  # An object's line, then the files it reached, one a line, indented, as the compiler
  # named them (relative to the build folder or not). Only the project's sources matter:
  # the system's headers, most of the lines, go first.
  string(REGEX REPLACE "\n    /usr/[^\n]*" "" records "${records}")
  string(REGEX MATCHALL "[^\n]+" lines "${records}")
  set(object "")
  foreach(line ${lines})
    if(line MATCHES "^([^ ].*): deps not found")
      string(APPEND faults "\n  ${CMAKE_MATCH_1}: no dependency record (build the whole project first)")
    elseif(line MATCHES "^([^ ].*): #deps .*\\((.*)\\)$")
      set(object ${CMAKE_MATCH_1})
      if(NOT CMAKE_MATCH_2 STREQUAL "VALID")
        string(APPEND faults "\n  ${object}: dependency record ${CMAKE_MATCH_2} (build the whole project first)")
      endif()
    else()
      string(STRIP "${line}" reached)
      cmake_path(ABSOLUTE_PATH reached BASE_DIRECTORY ${BUILD} NORMALIZE)
      if(NOT reached MATCHES "^${source}/")
        continue()
      elseif(NOT reached MATCHES "^${source}/platform/([^/]+)/")
        string(APPEND faults "\n  ${object} (room ${room}) reaches ${reached}, outside the platform")
        continue()
      endif()
      list(FIND ROOMS ${CMAKE_MATCH_1} included)
      if(included GREATER rank)
        string(APPEND faults "\n  ${object} (room ${room}) reaches ${reached} (room ${CMAKE_MATCH_1} after ${room})")
      endif()
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes against the order of the platform's rooms (${ROOMS}):${faults}")
endif()
