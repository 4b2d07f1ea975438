// The leak checker's options for the program on Wayland, for whatever runs
// it there under the harness.
#pragma once

#include <string>

// "LSAN_OPTIONS=...": the options this process was given, if any, then Qt's
// own leaks on Wayland suppressed (see wayland_leaks.supp), which takes full
// stacks, and the suppressions used not listed on stderr. A program built
// without the sanitizer ignores it.
std::string WaylandLeakOptions();
