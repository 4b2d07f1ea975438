// A home of the running test's own: every process the harness starts runs
// in it, so that nothing a test sees comes from the home, the settings or
// the runtime directory of whoever runs the tests, and nothing a test does
// lands there. A user's settings change what the tools do (a shell's
// startup file retitles an xterm, dconf's database holds whether
// accessibility is on, fontconfig's files pick other fonts), and two users
// or two runs share no fixed path.
//
//   /tmp/bv-test-XXXXXX/                 mkdtemp, one for this process
//     1/ 2/ ...                          one for each test, made on first use
//       test                             the test's name
//       home/                            HOME
//         .config/ .local/share/ .cache/ XDG_CONFIG_HOME, _DATA_HOME, _CACHE_HOME
//       runtime/                         XDG_RUNTIME_DIR, mode 0700
//
// The paths are short: fontconfig 2.14 loses two blocks of memory as it
// reads its configuration when the path of the user's configuration
// directory (XDG_CONFIG_HOME) is 93 bytes or longer, which the sanitizer
// build reports as a leak at the program's end. The whole directory goes
// when the process ends.
#pragma once

#include <string>

#include "process.h"

// "<suite>.<test>" of the running test, its slashes (of parameters) made
// underscores; "outside-tests" while no test runs.
std::string RunningTestName();

// The running test's directory, made on first use.
std::string TestHomeDir();

// HOME, the XDG base directories and XDG_RUNTIME_DIR of the running test,
// one "NAME=value" per entry.
TEnvironment TestHomeEnvironment();
