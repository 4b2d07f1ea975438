// WM_DELETE_WINDOW through Xlib, checked against the window's WM_PROTOCOLS
// as a window manager would.
#include "x_close.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <memory>

namespace {

// Lets the unique_ptr close the connection on every return path of RequestClose, early failures
// included.
struct TCloseDisplay {
  void operator()(Display* d) const { XCloseDisplay(d); }
};

} // namespace

std::string RequestClose(const std::string& display, unsigned long window) {
  const std::unique_ptr<Display, TCloseDisplay> x(XOpenDisplay(display.c_str()));
  if (!x) {
    return "cannot open display " + display;
  }
  const Atom protocols = XInternAtom(x.get(), "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(x.get(), "WM_DELETE_WINDOW", False);

  Atom* listed = nullptr;
  int count = 0;
  bool takesPart = false;
  // A zero status, as when the window has no WM_PROTOCOLS, leaves `listed` unset, so only the
  // success branch reads and frees it.
  if (XGetWMProtocols(x.get(), window, &listed, &count) != 0) {
    for (int i = 0; i < count; ++i) {
      takesPart = takesPart || listed[i] == deleteWindow;
    }
    XFree(listed);
  }
  if (!takesPart) {
    return "the window does not list WM_DELETE_WINDOW in WM_PROTOCOLS";
  }

  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(deleteWindow);
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server sends the event to the client that created the window,
  // whatever events it selected. Zero means the event could not be encoded.
  if (XSendEvent(x.get(), window, False, NoEventMask, &event) == 0) {
    return "XSendEvent failed";
  }
  // XSendEvent only queues the request; the sync has the server process it before returning,
  // without waiting for the window to close.
  XSync(x.get(), False);
  return {};
}
