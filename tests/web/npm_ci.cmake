# Installs the web tests' packages (npm ci in tests/web) when node_modules is missing or older than
# package-lock.json; the web tests' CTest fixture.
#   cmake -DNPM=/usr/bin/npm -DDIR=tests/web -P npm_ci.cmake
# Without npm, or when the install fails (offline with an empty cache, say), it says so and is
# skipped, and the web tests then skip too, saying what they miss; under CI (CI=true) it fails.

# Says why nothing was installed: a skip here, a failure under CI.
function(give_up why)
  if("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "FAIL: ${why}")
  endif()
  message(NOTICE "SKIP: ${why}")
endfunction()

# npm ci writes node_modules/.package-lock.json last: its age is the install's.
set(installed ${DIR}/node_modules/.package-lock.json)
if(EXISTS ${installed} AND NOT ${DIR}/package-lock.json IS_NEWER_THAN ${installed})
  message(NOTICE "node_modules is up to date with package-lock.json")
  return()
endif()
if(NOT NPM)
  give_up("no npm (Debian package npm) to install puppeteer-core in ${DIR}")
  return()
endif()
# Taken from npm's cache when it is there, so that it works offline after a first install.
execute_process(COMMAND ${NPM} ci --no-audit --no-fund --prefer-offline
  WORKING_DIRECTORY ${DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  give_up("npm ci in ${DIR} failed (${status})")
endif()
