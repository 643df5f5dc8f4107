# One MPI run of the map program against the program alone: the same bytes on standard output,
# or, with a rank made to fail (FAILING), a Spanish line, exit status 1 and whole lines only, a
# beginning of the whole output.
# cmake -DMPIEXEC=... -DPROGRAM=... -DRANKS=N -DARGS="a;b;c" [-DFAILING=RANK] -P mpi_run.cmake
# CI runs as root, which OpenMPI refuses unless told through these two.
set(ENV{OMPI_ALLOW_RUN_AS_ROOT} 1)
set(ENV{OMPI_ALLOW_RUN_AS_ROOT_CONFIRM} 1)
execute_process(COMMAND ${PROGRAM} ${ARGS} OUTPUT_VARIABLE alone RESULT_VARIABLE alone_status)
if(NOT alone_status EQUAL 0)
  message(FATAL_ERROR "the program alone ended with ${alone_status}")
endif()
if(DEFINED FAILING)
  set(ENV{SUMPROD_MPI_FALLA} ${FAILING})
endif()
execute_process(COMMAND ${MPIEXEC} --oversubscribe -np ${RANKS} ${PROGRAM} ${ARGS}
                OUTPUT_VARIABLE shared ERROR_VARIABLE errors RESULT_VARIABLE status)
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
