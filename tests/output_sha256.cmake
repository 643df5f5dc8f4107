# Runs the program on one bound and checks the SHA-256 of its whole standard output.
#   cmake -DPROGRAM=exe -DBOUND=n -DSHA256=hex -DWORK_DIR=dir -P output_sha256.cmake
# With -DARGS="..." the program gets those arguments instead, and BOUND only
# names the files. The output goes to a file in WORK_DIR (it runs to hundreds
# of megabytes); the exit status must be 0 and standard error empty.
set(input ${WORK_DIR}/bound-${BOUND}.in)
set(output ${WORK_DIR}/bound-${BOUND}.out)
if(DEFINED ARGS)
  separate_arguments(arguments UNIX_COMMAND "${ARGS}")
  file(WRITE ${input} "")
else()
  set(arguments "")
  file(WRITE ${input} "${BOUND}\n")
endif()
execute_process(COMMAND ${PROGRAM} ${arguments}
  INPUT_FILE ${input}
  OUTPUT_FILE ${output}
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
file(SHA256 ${output} actual)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "bound ${BOUND}: exit status ${status}, expected 0")
elseif(NOT errors STREQUAL "")
  message(FATAL_ERROR "bound ${BOUND}: unexpected standard error:\n${errors}")
elseif(NOT actual STREQUAL SHA256)
  message(FATAL_ERROR "bound ${BOUND}: SHA-256 of the output is ${actual}, expected ${SHA256}; "
                      "the output is kept in ${output}")
endif()
file(REMOVE ${input} ${output})
