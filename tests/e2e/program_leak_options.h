// The leak checker's options for the program, for whatever runs it under
// the harness: Qt's own leaks suppressed where they are known.
#pragma once

#include <optional>
#include <string>

// "LSAN_OPTIONS=...": the options this process was given, if any, then
// Qt's own leaks suppressed (see program_leaks.supp), which takes full
// stacks, and the suppressions used not listed on stderr; nothing on X11
// before Qt 6.8, where none is known and stacks stay cheap. A program
// built without the sanitizer ignores it.
std::optional<std::string> ProgramLeakOptions(bool onWayland);
