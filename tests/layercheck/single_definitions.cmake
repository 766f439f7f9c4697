# Run with -DNM=<nm> -DARCHIVE=<static library>: fails when one symbol is
# defined by two members of the archive. Which of the two a program links
# depends on the order the linker meets them, so such a program may link
# today and fail with "multiple definition" once another file names the
# class. Weak and inline definitions (types W, V, u) may repeat.
cmake_minimum_required(VERSION 3.16)
execute_process(COMMAND ${NM} -A --defined-only ${ARCHIVE}
  OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not list ${ARCHIVE}")
endif()
string(REGEX MATCHALL "[^\n]*:[0-9a-fA-F]* [TDBRC] [^\n]*" strong "${listing}")
set(symbols "")
foreach(line IN LISTS strong)
  string(REGEX REPLACE "^.* [TDBRC] " "" symbol "${line}")
  list(APPEND symbols "${symbol}")
endforeach()
list(SORT symbols)
list(LENGTH symbols count)
set(previous "")
set(twice "")
foreach(symbol IN LISTS symbols)
  if(symbol STREQUAL previous)
    list(APPEND twice "${symbol}")
  endif()
  set(previous "${symbol}")
endforeach()
if(twice)
  list(REMOVE_DUPLICATES twice)
  list(JOIN twice "\n  " names)
  message(FATAL_ERROR "defined by more than one member of ${ARCHIVE}:\n  ${names}")
endif()
message(STATUS "${count} symbols, each defined once")
