# Runs PROBE where Qt cannot start and checks that it exits with status 1
# (not an abort), prints nothing on stdout, and on stderr either the one line
# "<probe>: EXPECTED" or, when EXPECTED is empty, exactly what a bare Qt
# program writes there in the same environment (PROBE plain-qt). With
# ARGUMENTS (separated by commas), PROBE runs with them: a probe that starts
# and then loses its display, checked the same way.
#
# ENVIRONMENT: NAME=value entries separated by commas, set on top of this
# environment less the variables that choose a display or a platform.
foreach(variable DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE QT_MESSAGE_PATTERN)
  unset(ENV{${variable}})
endforeach()
string(REPLACE "," ";" entries "${ENVIRONMENT}")
foreach(entry IN LISTS entries)
  string(FIND "${entry}" "=" eq)
  string(SUBSTRING "${entry}" 0 ${eq} variable)
  math(EXPR start "${eq} + 1")
  string(SUBSTRING "${entry}" ${start} -1 value)
  set(ENV{${variable}} "${value}")
endforeach()

string(REPLACE "," ";" arguments "${ARGUMENTS}")
if(NOT ARGUMENTS STREQUAL "")
  # A probe that starts: Qt wants a runtime directory, one of the test's own
  # home (ctest gives each test its own).
  set(runtime "$ENV{HOME}/runtime")
  file(MAKE_DIRECTORY "${runtime}")
  file(CHMOD "${runtime}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(ENV{XDG_RUNTIME_DIR} "${runtime}")
endif()
execute_process(
  COMMAND "${PROBE}" ${arguments}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 60
)
if(EXPECTED STREQUAL "")
  execute_process(COMMAND "${PROBE}" plain-qt ERROR_VARIABLE expected OUTPUT_QUIET TIMEOUT 60)
  if(expected STREQUAL "")
    message(FATAL_ERROR "a bare Qt program wrote nothing: this environment lets Qt start")
  endif()
else()
  get_filename_component(name "${PROBE}" NAME)
  set(expected "${name}: ${EXPECTED}\n")
endif()

if(NOT status STREQUAL "1")
  message(FATAL_ERROR "exit status: expected 1, got '${status}'\nstderr:\n${err}")
endif()
if(NOT err STREQUAL expected)
  message(FATAL_ERROR "stderr: expected\n${expected}got\n${err}")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "stdout: expected nothing, got\n${out}")
endif()
