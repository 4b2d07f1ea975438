// Real pointer and keyboard input, and window look-ups, on one display. The
// pointer is warped, and its buttons pressed through the XTEST extension, on
// a connection kept for it: a test makes dozens of moves and clicks, and an xdotool run
// for each cost more processor time than the rest of the test's own work.
// Keys and window look-ups go through xdotool; every call waits for it to
// finish, and one that fails throws std::runtime_error with xdotool's own
// message. Nothing waits after a move or a release: the next input follows
// at once, on X11 as on Wayland.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process.h"
#include "screen_reading.h"

using TWindowId = unsigned long;

struct _XDisplay;

class TXdo {
public:
  // `display` is a client environment with DISPLAY set. Throws
  // std::runtime_error when that display cannot be opened or has no XTEST.
  explicit TXdo(TEnvironment display);
  ~TXdo();
  TXdo(const TXdo&) = delete;
  TXdo& operator=(const TXdo&) = delete;

  // Any xdotool command line, as separate words.
  std::string Run(const std::vector<std::string>& words) const;

  // Where the pointer is on the screen.
  TPoint Pointer() const;
  // The pointer to a screen point, waiting until the server has it there.
  void MoveTo(TPoint at) const;
  // A button (1 left, 2 middle, 3 right) down and up where the pointer is,
  // a few milliseconds apart as a hand's would be.
  void Click(int button = 1) const;
  // Two clicks `gapMs` apart.
  void DoubleClick(int gapMs) const;
  // The left button down, or up; each has reached the server on return.
  void Press() const;
  void Release() const;
  // Keys by X keysym name ("Down", "alt+F4", "space").
  void Keys(const std::vector<std::string>& keys) const;

  // The windows whose title matches the regular expression; waits up to
  // `timeoutMs` for at least one. Empty when none came.
  std::vector<TWindowId> WaitForWindows(const std::string& titleRegex, int timeoutMs) const;
  // The mapped windows of a WM_CLASS.
  std::vector<TWindowId> VisibleWindowsOfClass(const std::string& className) const;
  // A window's position and size on the screen (its own, not its frame's).
  TRect Geometry(TWindowId window) const;
  // The same, or nothing once the window is gone: a window found a moment
  // ago may have been destroyed since.
  std::optional<TRect> GeometryIfThere(TWindowId window) const;
  void Focus(TWindowId window) const;
  void Unmap(TWindowId window) const;
  void Map(TWindowId window) const;

private:
  struct TCloseDisplay {
    void operator()(_XDisplay* display) const;
  };

  // A button down or up, sent and synced.
  void Button(int button, bool down) const;

  TEnvironment display_;
  std::unique_ptr<_XDisplay, TCloseDisplay> input_;
};
