// One error handler for the whole process, set at the first trap: it
// counts an error for the trap of the thread whose connection it came on
// (Xlib calls it in the thread that reads the error), and hands any other
// to the handler it replaced.
#include "x_error_trap.h"

#include <X11/Xlib.h>
#include <mutex>

namespace {

XErrorHandler xlibHandler = nullptr;
std::once_flag installed;

struct TTrapState {
  Display* Connection = nullptr;
  int Errors = 0;
};
thread_local TTrapState trap;

int Handle(Display* display, XErrorEvent* error) {
  if (trap.Connection == display) {
    ++trap.Errors;
    return 0;
  }
  return xlibHandler != nullptr ? xlibHandler(display, error) : 0;
}

} // namespace

TXErrorTrap::TXErrorTrap(_XDisplay* display) : display_(display) {
  std::call_once(installed, [] { xlibHandler = XSetErrorHandler(Handle); });
  XSync(display_, False);
  trap = {display_, 0};
}

TXErrorTrap::~TXErrorTrap() {
  XSync(display_, False);
  trap = {};
}

bool TXErrorTrap::Caught() {
  XSync(display_, False);
  return trap.Errors > 0;
}
