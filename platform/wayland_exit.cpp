// Qt 6.4 cannot tear its Wayland connection down safely: ending the
// process on Wayland without destroying anything.
#include "platform/wayland_exit.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

void ExitKeepingEverything(int status) {
  std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();
#endif
  std::_Exit(status);
}

void KeepUntilExit(std::shared_ptr<void> kept) {
  // Never freed, and reachable from a static to the end.
  static auto* const keptObjects = new std::vector<std::shared_ptr<void>>;
  keptObjects->push_back(std::move(kept));
}
