# One MPI run of the map program against the program alone: the same bytes on standard output and
# in the file of --salida; or, with a rank made to fail (FAILING), a Spanish line, exit status 1
# and whole lines only, a beginning of the whole output; or a run that must end at once, whatever
# its limit, with one Spanish line and a status: a SUMPROD_MPI_FALLA that names no helper
# (BAD_FAILING), or a --salida that cannot be opened (SALIDA: missing) or written (/dev/full, or
# "fifo", a FIFO whose reader goes after the first line).
# cmake -DMPIEXEC=... -DPROGRAM=... -DRANKS=N -DARGS="a;b;c" -DNAME=name
#       [-DFAILING=RANK | -DBAD_FAILING=VALUE | -DSALIDA=missing|/dev/full|fifo] -P mpi_run.cmake
# CI runs as root, which OpenMPI refuses unless told through these two.
set(ENV{OMPI_ALLOW_RUN_AS_ROOT} 1)
set(ENV{OMPI_ALLOW_RUN_AS_ROOT_CONFIRM} 1)
set(mpirun ${MPIEXEC} --oversubscribe -np ${RANKS} ${PROGRAM})
# A run that goes on is still running here: far past what these runs take when they stop as they
# should, far short of finishing the largest limit.
set(deadline 120)

# Runs mpirun with the arguments; fails unless it ended with the status and a line on standard
# error that matches the pattern.
function(expect_end status pattern)
  execute_process(COMMAND ${mpirun} ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE errors
                  RESULT_VARIABLE result TIMEOUT ${deadline})
  if(NOT result STREQUAL status)
    message(FATAL_ERROR "mpirun ended with '${result}', not ${status}:\n${errors}")
  endif()
  if(NOT errors MATCHES "(^|\n)sumprod-mapa: ${pattern}\\.\n")
    message(FATAL_ERROR "no line 'sumprod-mapa: ${pattern}.':\n${errors}")
  endif()
  if(NOT output STREQUAL "")
    message(FATAL_ERROR "standard output is not empty:\n${output}")
  endif()
endfunction()

if(DEFINED BAD_FAILING)
  set(ENV{SUMPROD_MPI_FALLA} ${BAD_FAILING})
  expect_end(2 "SUMPROD_MPI_FALLA='${BAD_FAILING}' no es el numero de ninguno de los procesos que ayudan al 0 [^\n]*"
             ${ARGS})
  return()
endif()
if(SALIDA STREQUAL "/dev/full")
  expect_end(1 "no se pudo escribir la salida: no queda espacio en el dispositivo"
             --salida /dev/full ${ARGS})
  return()
endif()
if(SALIDA STREQUAL "missing")
  expect_end(1 "no se puede abrir el archivo de salida '/sumprod-no-such-folder/salida': no existe el archivo o la carpeta"
             --salida /sumprod-no-such-folder/salida ${ARGS})
  return()
endif()
if(SALIDA STREQUAL "fifo")
  # The reader opens the FIFO, takes the first line and goes, as `| head -n 1` would.
  set(fifo ${CMAKE_CURRENT_BINARY_DIR}/${NAME}.fifo)
  file(REMOVE ${fifo})
  execute_process(COMMAND mkfifo ${fifo} RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "no FIFO at ${fifo}")
  endif()
  execute_process(COMMAND ${mpirun} --salida ${fifo} ${ARGS}
                  COMMAND head -n 1 ${fifo}
                  OUTPUT_VARIABLE first ERROR_VARIABLE errors RESULTS_VARIABLE results
                  TIMEOUT ${deadline})
  file(REMOVE ${fifo})
  list(GET results 0 result)
  if(NOT result STREQUAL "1")
    message(FATAL_ERROR "with the reader gone, mpirun ended with '${result}', not 1:\n${errors}")
  endif()
  if(NOT errors MATCHES "(^|\n)sumprod-mapa: no se pudo escribir la salida: quien leia la salida ya no la lee\\.\n")
    message(FATAL_ERROR "no line that says the reader has gone:\n${errors}")
  endif()
  if(NOT first MATCHES "^(Soluciones|Sumas) [^\n]*:\n$")
    message(FATAL_ERROR "the reader did not get the heading:\n${first}")
  endif()
  return()
endif()

execute_process(COMMAND ${PROGRAM} ${ARGS} OUTPUT_VARIABLE alone RESULT_VARIABLE alone_status)
if(NOT alone_status EQUAL 0)
  message(FATAL_ERROR "the program alone ended with ${alone_status}")
endif()
if(DEFINED FAILING)
  set(ENV{SUMPROD_MPI_FALLA} ${FAILING})
endif()
execute_process(COMMAND ${mpirun} ${ARGS}
                OUTPUT_VARIABLE shared ERROR_VARIABLE errors RESULT_VARIABLE status
                TIMEOUT ${deadline})
if(NOT DEFINED FAILING)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "mpirun ended with ${status}:\n${errors}")
  endif()
  if(NOT shared STREQUAL alone)
    string(LENGTH "${alone}" alone_length)
    string(LENGTH "${shared}" shared_length)
    message(FATAL_ERROR "${RANKS} ranks wrote ${shared_length} bytes, not the ${alone_length} "
                        "the program alone writes, or not the same")
  endif()
  # Into a file rank 0 writes itself, which starts out longer than the output: the same bytes.
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${NAME}.salida)
  string(REPEAT "x" 100000 longer)
  file(WRITE ${file} "${longer}")
  execute_process(COMMAND ${mpirun} --salida ${file} ${ARGS}
                  OUTPUT_VARIABLE beside ERROR_VARIABLE errors RESULT_VARIABLE status
                  TIMEOUT ${deadline})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "with --salida, mpirun ended with ${status}:\n${errors}")
  endif()
  file(READ ${file} written)
  file(REMOVE ${file})
  if(NOT written STREQUAL alone OR NOT beside STREQUAL "")
    message(FATAL_ERROR "with --salida, ${RANKS} ranks did not write into the file alone what "
                        "the program alone writes")
  endif()
  return()
endif()
if(NOT status EQUAL 1)
  message(FATAL_ERROR "with rank ${FAILING} failing, mpirun ended with ${status}, not 1:\n${errors}")
endif()
if(NOT errors MATCHES "sumprod-mapa: el proceso ${FAILING} de MPI ha fallado")
  message(FATAL_ERROR "no line that says rank ${FAILING} failed:\n${errors}")
endif()
string(LENGTH "${shared}" length)
string(SUBSTRING "${alone}" 0 ${length} beginning)
if(NOT shared STREQUAL beginning OR NOT shared MATCHES "\n$")
  message(FATAL_ERROR "the output of the failed run is not whole lines of the whole output:\n${shared}")
endif()
