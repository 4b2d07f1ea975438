// The close binding's shell loaded into weston by its module map, pressed
// with TXdo's keys and counted in weston's log.
#include "compositor_close.h"

#include <fstream>
#include <stdexcept>

#include "x_input.h"

namespace {

bool closeBindingLoaded = false;

} // namespace

void LoadWestonCloseBinding() {
#ifdef E2E_WESTON_CLOSE_SHELL
  closeBindingLoaded = true;
#else
  throw std::runtime_error("the harness was built without weston's close binding: its shell "
                           "needs weston's headers (libweston-10-dev on Debian 12, weston-dev "
                           "and libweston-14-dev on Debian 13)");
#endif
}

std::optional<std::string> WestonCloseBindingVariable() {
#ifdef E2E_WESTON_CLOSE_SHELL
  // weston then loads it by the desktop shell's name; it brings the real
  // desktop shell in itself.
  if (closeBindingLoaded) {
    return "WESTON_MODULE_MAP=desktop-shell.so=" E2E_WESTON_CLOSE_SHELL;
  }
#endif
  return std::nullopt;
}

std::string RequestCompositorClose(const TXdo& xdo) {
  try {
    xdo.Keys({"alt+F4"});
  } catch (const std::exception& error) {
    return error.what();
  }
  return {};
}

int CompositorClosesSent(const std::string& westonLog) {
  std::ifstream log(westonLog);
  int sent = 0;
  for (std::string line; std::getline(log, line);) {
    sent += line.find(CloseSentLog) != std::string::npos ? 1 : 0;
  }
  return sent;
}
