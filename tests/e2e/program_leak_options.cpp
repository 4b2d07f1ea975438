// LSAN_OPTIONS naming the harness's suppressions file.
#include "wayland_leak_options.h"

#include <cstdlib>

#ifndef E2E_WAYLAND_LEAKS
#error "E2E_WAYLAND_LEAKS must name the leak suppressions for the program on Wayland"
#endif

std::string WaylandLeakOptions() {
  const char* given = std::getenv("LSAN_OPTIONS");
  return "LSAN_OPTIONS=" + (given ? std::string(given) + ":" : std::string()) +
         "suppressions=" E2E_WAYLAND_LEAKS ":fast_unwind_on_malloc=0:print_suppressions=0";
}
