# Run with -DBUILD_DIR=<build tree> -DPROBES=<target>=<header>,...: builds
# each probe target, a source placed in one folder of src/ that includes one
# header of a folder above it or beside it. Each must fail to compile, and on
# that header; one that compiles, or fails for another cause, fails the check.
cmake_minimum_required(VERSION 3.16)
string(REPLACE "," ";" probes "${PROBES}")
set(wrong "")
list(LENGTH probes count)
foreach(probe IN LISTS probes)
  string(REPLACE "=" ";" parts "${probe}")
  list(GET parts 0 target)
  list(GET parts 1 header)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
  string(REPLACE "." "\\." pattern "${header}")
  if(status EQUAL 0)
    list(APPEND wrong "${target}: compiled, so ${header} is on its include path")
  elseif(NOT output MATCHES "${pattern}'? *:? *(file not found|No such file)")
    list(APPEND wrong "${target}: failed for another cause than ${header}:\n${output}")
  else()
    message(STATUS "${target}: ${header} not found, as it must be")
  endif()
endforeach()
if(wrong)
  list(JOIN wrong "\n  " text)
  message(FATAL_ERROR "layer check:\n  ${text}")
endif()
message(STATUS "${count} includes up or across refused")
