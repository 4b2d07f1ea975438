// X protocol errors caught around a few requests on one connection, where
// Xlib's own handler would print them and end the whole test process: a
// window looked up a moment ago may be gone by the next request, and a
// server may refuse to share memory.
#pragma once

struct _XDisplay;

// While one lives, errors on `display` in this thread are counted here
// instead of being handled by Xlib's handler; errors elsewhere still are.
// Traps do not nest within a thread.
class TXErrorTrap {
public:
  // Syncs first, so that errors of earlier requests are not counted.
  explicit TXErrorTrap(_XDisplay* display);
  ~TXErrorTrap();
  TXErrorTrap(const TXErrorTrap&) = delete;
  TXErrorTrap& operator=(const TXErrorTrap&) = delete;

  // Syncs with the server; true when a request made since the trap was
  // set failed.
  bool Caught();

private:
  _XDisplay* display_;
};
