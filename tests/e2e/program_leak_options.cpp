// LSAN_OPTIONS naming the harness's suppressions file.
#include "program_leak_options.h"

#include <cstdlib>

#include <QtGlobal>

#ifndef E2E_PROGRAM_LEAKS
#error "E2E_PROGRAM_LEAKS must name the leak suppressions for the program"
#endif

std::optional<std::string> ProgramLeakOptions(bool onWayland) {
  // On X11 the leak of Qt 6.8's services object (program_leaks.supp);
  // Qt 6.4 was measured without it.
  if (!onWayland && QT_VERSION < QT_VERSION_CHECK(6, 8, 0)) {
    return std::nullopt;
  }
  const char* given = std::getenv("LSAN_OPTIONS");
  return "LSAN_OPTIONS=" + (given ? std::string(given) + ":" : std::string()) +
         "suppressions=" E2E_PROGRAM_LEAKS ":fast_unwind_on_malloc=0:print_suppressions=0";
}
