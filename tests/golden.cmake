# Runs the program on golden inputs and compares, or with UPDATE rewrites, the expected output.
#   cmake -DPROGRAM=exe -DGOLDEN_DIR=dir [-DCASE=name] [-DUPDATE=ON] [-DLAUNCHER=wine]
#         [-DCRLF=ON] [-DTRAILER=text] -P golden.cmake
# Without CASE every dir/*.in is run. CRLF accepts Windows line ends; TRAILER is
# text the host prints after the program's own output (its pause), checked as
# the output's last line.
if(CASE)
  set(cases ${CASE})
else()
  file(GLOB inputs ${GOLDEN_DIR}/*.in)
  set(cases)
  foreach(input IN LISTS inputs)
    get_filename_component(name ${input} NAME_WE)
    list(APPEND cases ${name})
  endforeach()
endif()

set(failures 0)
foreach(case IN LISTS cases)
  execute_process(COMMAND ${LAUNCHER} ${PROGRAM}
    INPUT_FILE ${GOLDEN_DIR}/${case}.in
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
  if(UPDATE)
    file(WRITE ${GOLDEN_DIR}/${case}.out "${output}")
    message(STATUS "wrote ${case}.out")
    continue()
  endif()
  if(CRLF)
    string(REPLACE "\r\n" "\n" output "${output}")
  endif()
  if(DEFINED TRAILER)
    # The host's text must close the output, white space aside.
    string(FIND "${output}" "${TRAILER}" at REVERSE)
    if(at GREATER -1)
      string(LENGTH "${TRAILER}" trailer_length)
      math(EXPR after "${at} + ${trailer_length}")
      string(SUBSTRING "${output}" ${after} -1 rest)
      string(STRIP "${rest}" rest)
    endif()
    if(at EQUAL -1 OR NOT rest STREQUAL "")
      message(SEND_ERROR "${case}: the output does not end with the host's '${TRAILER}'")
      math(EXPR failures "${failures} + 1")
      continue()
    endif()
    string(SUBSTRING "${output}" 0 ${at} output)
  endif()
  file(READ ${GOLDEN_DIR}/${case}.out expected)
  if(NOT status EQUAL 0)
    message(SEND_ERROR "${case}: exit status ${status}, expected 0")
    math(EXPR failures "${failures} + 1")
  elseif(NOT errors STREQUAL "")
    message(SEND_ERROR "${case}: unexpected standard error:\n${errors}")
    math(EXPR failures "${failures} + 1")
  elseif(NOT output STREQUAL expected)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${case}.actual "${output}")
    message(SEND_ERROR "${case}: output differs from ${case}.out; actual output in "
                       "${CMAKE_CURRENT_BINARY_DIR}/${case}.actual")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} golden case(s) failed")
endif()
