# Runs PROBE with no display to connect to and checks that it says so in
# exactly one line on stderr, prints nothing else, and exits with status 1
# (not an abort).
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
set(ENV{QT_QPA_PLATFORM} xcb)
execute_process(
  COMMAND "${PROBE}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 60
)
get_filename_component(name "${PROBE}" NAME)
set(expected "${name}: cannot connect to a display (is DISPLAY set?)\n")
if(NOT status STREQUAL "1")
  message(FATAL_ERROR "exit status: expected 1, got '${status}'\nstderr:\n${err}")
endif()
if(NOT err STREQUAL expected)
  message(FATAL_ERROR "stderr: expected\n${expected}got\n${err}")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "stdout: expected nothing, got\n${out}")
endif()
