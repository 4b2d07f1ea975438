# Homes for the tests: each test that ctest starts itself runs in a home of
# its own, emptied as a run starts, so that nothing is read from the home,
# the settings or the session of whoever runs the tests (a user's fontconfig
# files pick other fonts; a session bus would carry the accessibility tests
# to the user's own screen reader) and nothing lands there. Included by
# tests/ before its directories; each directory of such tests calls
# bv_tests_in_homes_of_their_own() once it has added them. The end-to-end
# harness gives what it starts a home of the running test's own
# (tests/e2e/test_home.h). The homes are numbered, to keep their paths short
# (see there).
set(bv_test_homes ${PROJECT_BINARY_DIR}/tests/homes)
string(LENGTH "${bv_test_homes}/999/.config" bv_test_config_length)
if(BV_SANITIZE AND bv_test_config_length GREATER 92)
  message(WARNING "The tests' homes lie deep (${bv_test_homes}): fontconfig's configuration "
    "directory there is ${bv_test_config_length} bytes long, and from 93 fontconfig leaks memory "
    "that the sanitizer reports. A build tree with a shorter path avoids that.")
endif()
add_test(NAME test_homes_emptied COMMAND ${CMAKE_COMMAND} -E rm -rf ${bv_test_homes})
set_tests_properties(test_homes_emptied PROPERTIES FIXTURES_SETUP test_homes)
set_property(GLOBAL PROPERTY bv_test_home_count 0)
function(bv_tests_in_homes_of_their_own)
  get_directory_property(tests TESTS)
  get_property(count GLOBAL PROPERTY bv_test_home_count)
  foreach(test IN LISTS tests)
    math(EXPR count "${count} + 1")
    set(home ${bv_test_homes}/${count})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
      HOME=${home} XDG_CONFIG_HOME=${home}/.config XDG_DATA_HOME=${home}/.local/share
      XDG_CACHE_HOME=${home}/.cache GSETTINGS_BACKEND=memory)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
      XDG_RUNTIME_DIR=unset: DBUS_SESSION_BUS_ADDRESS=unset: AT_SPI_BUS_ADDRESS=unset:)
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED test_homes)
  endforeach()
  set_property(GLOBAL PROPERTY bv_test_home_count ${count})
endfunction()
