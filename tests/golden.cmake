# Runs a program on golden cases and compares, or with UPDATE rewrites, what it prints.
#   cmake -DPROGRAM=exe -DGOLDEN_DIR=dir [-DCASE=name] [-DUPDATE=ON] [-DLAUNCHER=wine]
#         [-DCRLF=ON] [-DTRAILER=text] -P golden.cmake
# A case NAME is dir/NAME.in, fed to the program as standard input, or
# dir/NAME.args, its arguments one a line (standard input then stays empty).
# NAME.out is the expected standard output; NAME.err, when present, the
# expected standard error (else it must be empty); NAME.status, when present,
# the exit status (else 0). Without CASE every case of dir is run. CRLF asks for
# Windows line ends: every line of both streams must end in CR LF, and what is
# left once each CR LF is read as LF must equal the expected files. TRAILER is
# text the host prints after the program's own output (its pause), checked as
# the output's last line.
if(CASE)
  set(cases ${CASE})
else()
  file(GLOB inputs ${GOLDEN_DIR}/*.in ${GOLDEN_DIR}/*.args)
  set(cases)
  foreach(input IN LISTS inputs)
    get_filename_component(name ${input} NAME_WE)
    list(APPEND cases ${name})
  endforeach()
endif()

# The bytes of a file as "|hh" each, so that a pattern of whole bytes never matches across two of
# them; file(READ) without HEX would drop the CR of every CR LF.
function(read_bytes path variable)
  file(READ ${path} hex HEX)
  string(REGEX REPLACE "(..)" "|\\1" bytes "${hex}")
  set(${variable} "${bytes}" PARENT_SCOPE)
endfunction()

set(failures 0)
foreach(case IN LISTS cases)
  set(arguments)
  set(input /dev/null)
  if(EXISTS ${GOLDEN_DIR}/${case}.args)
    file(STRINGS ${GOLDEN_DIR}/${case}.args arguments)
  else()
    set(input ${GOLDEN_DIR}/${case}.in)
  endif()
  # Through files, byte for byte: OUTPUT_VARIABLE and ERROR_VARIABLE would drop the CR of every
  # CR LF too. The names tell apart the runs of each program that CTest may start side by side.
  get_filename_component(program_name ${PROGRAM} NAME)
  set(captured ${CMAKE_CURRENT_BINARY_DIR}/${program_name}.${case})
  execute_process(COMMAND ${LAUNCHER} ${PROGRAM} ${arguments}
    INPUT_FILE ${input}
    OUTPUT_FILE ${captured}.stdout
    ERROR_FILE ${captured}.stderr
    RESULT_VARIABLE status)
  if(UPDATE)
    file(RENAME ${captured}.stdout ${GOLDEN_DIR}/${case}.out)
    file(SIZE ${captured}.stderr errors_size)
    if(errors_size EQUAL 0)
      file(REMOVE ${GOLDEN_DIR}/${case}.err ${captured}.stderr)
    else()
      file(RENAME ${captured}.stderr ${GOLDEN_DIR}/${case}.err)
    endif()
    if(status EQUAL 0)
      file(REMOVE ${GOLDEN_DIR}/${case}.status)
    else()
      file(WRITE ${GOLDEN_DIR}/${case}.status "${status}\n")
    endif()
    message(STATUS "wrote ${case}")
    continue()
  endif()
  read_bytes(${captured}.stdout output)
  read_bytes(${captured}.stderr errors)
  # As text, for the messages.
  file(READ ${captured}.stderr errors_text)
  file(REMOVE ${captured}.stderr)
  if(CRLF)
    # Every line break is CR LF, on standard output and standard error alike; the rest is
    # compared as it is.
    set(bare_line_feed FALSE)
    foreach(stream output errors)
      string(REPLACE "|0d|0a" "" without_crlf "${${stream}}")
      string(FIND "${without_crlf}" "|0a" at)
      if(at GREATER -1)
        message(SEND_ERROR "${case}: a line of its ${stream} ends in LF alone, not CR LF; "
                           "standard error was\n${errors_text}")
        set(bare_line_feed TRUE)
      endif()
      string(REPLACE "|0d|0a" "|0a" ${stream} "${${stream}}")
    endforeach()
    if(bare_line_feed)
      file(REMOVE ${captured}.stdout)
      math(EXPR failures "${failures} + 1")
      continue()
    endif()
  endif()
  if(DEFINED TRAILER)
    # The host's text must close the output, white space aside.
    string(HEX "${TRAILER}" trailer)
    string(REGEX REPLACE "(..)" "|\\1" trailer "${trailer}")
    string(FIND "${output}" "${trailer}" at REVERSE)
    if(at GREATER -1)
      string(LENGTH "${trailer}" trailer_length)
      math(EXPR after "${at} + ${trailer_length}")
      string(SUBSTRING "${output}" ${after} -1 rest)
    endif()
    if(at EQUAL -1 OR NOT rest MATCHES "^(\\|(20|09|0d|0a))*$")
      message(SEND_ERROR "${case}: the output does not end with the host's '${TRAILER}'")
      file(REMOVE ${captured}.stdout)
      math(EXPR failures "${failures} + 1")
      continue()
    endif()
    string(SUBSTRING "${output}" 0 ${at} output)
  endif()
  read_bytes(${GOLDEN_DIR}/${case}.out expected)
  set(expected_errors "")
  set(expected_errors_text "")
  if(EXISTS ${GOLDEN_DIR}/${case}.err)
    read_bytes(${GOLDEN_DIR}/${case}.err expected_errors)
    file(READ ${GOLDEN_DIR}/${case}.err expected_errors_text)
  endif()
  set(expected_status 0)
  if(EXISTS ${GOLDEN_DIR}/${case}.status)
    file(STRINGS ${GOLDEN_DIR}/${case}.status expected_status)
  endif()
  if(NOT status STREQUAL expected_status)
    message(SEND_ERROR "${case}: exit status ${status}, expected ${expected_status}; standard "
                       "error was\n${errors_text}")
    math(EXPR failures "${failures} + 1")
  elseif(NOT errors STREQUAL expected_errors)
    message(SEND_ERROR
            "${case}: standard error is\n${errors_text}\nexpected\n${expected_errors_text}")
    math(EXPR failures "${failures} + 1")
  elseif(NOT output STREQUAL expected)
    set(actual ${CMAKE_CURRENT_BINARY_DIR}/${program_name}.${case}.actual)
    file(RENAME ${captured}.stdout ${actual})
    message(SEND_ERROR "${case}: output differs from ${case}.out; the whole output is in ${actual}")
    math(EXPR failures "${failures} + 1")
  endif()
  file(REMOVE ${captured}.stdout)
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} golden case(s) failed")
endif()
