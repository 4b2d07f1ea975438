// Real pointer and keyboard input, and window look-ups, on one display, all
// on a connection kept for it: a test makes dozens of moves, clicks and
// look-ups, and a tool's run for each would cost more processor time than
// the rest of the test's own work. The pointer is warped, and its buttons
// pressed through the XTEST extension; keys (XTEST too), window searches
// and window management go through libxdo. An operation that fails throws
// std::runtime_error saying what failed; one that waits for its effect
// (Focus, Map, Move and the like) throws when it does not show in time.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process.h"
#include "screen_reading.h"

using TWindowId = unsigned long;

struct _XDisplay;
struct xdo;

class TXdo {
public:
  // `display` is a client environment with DISPLAY set. Nothing waits
  // after a move or a release: the next input follows at once, on X11 as on
  // Wayland. Throws std::runtime_error when that display cannot be opened
  // or has no XTEST.
  explicit TXdo(TEnvironment display);
  ~TXdo();
  TXdo(const TXdo&) = delete;
  TXdo& operator=(const TXdo&) = delete;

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
  // Keys by X keysym name, "+" joining those pressed together ("Down",
  // "alt+F4", "space"; "alt", "ctrl", "shift" and "super" stand for the
  // left-hand key), one after the other, every press and release 20 ms
  // after the one before; all have reached the server on return.
  void Keys(const std::vector<std::string>& keys) const;

  // The mapped windows whose title matches the regular expression
  // (extended, case-blind); waits up to `timeoutMs` for at least one.
  // Empty when none came.
  std::vector<TWindowId> WaitForWindows(const std::string& titleRegex, int timeoutMs) const;
  // The mapped windows of a WM_CLASS (its instance name, as a regular
  // expression too).
  std::vector<TWindowId> VisibleWindowsOfClass(const std::string& className) const;
  // A window's position and size on the screen (its own, not its frame's).
  TRect Geometry(TWindowId window) const;
  // The same, or nothing once the window is gone: a window found a moment
  // ago may have been destroyed since.
  std::optional<TRect> GeometryIfThere(TWindowId window) const;
  // Each asks and waits until it shows: the keyboard focus on the window;
  // the window unmapped, or mapped and viewable; moved to another place
  // (its frame's top-left corner to `x`, `y` under a window manager);
  // iconified by the window manager (unmapped); made the window manager's
  // active window.
  void Focus(TWindowId window) const;
  void Unmap(TWindowId window) const;
  void Map(TWindowId window) const;
  void Move(TWindowId window, int x, int y) const;
  void Minimize(TWindowId window) const;
  void Activate(TWindowId window) const;

private:
  struct TCloseDisplay {
    void operator()(_XDisplay* display) const;
  };
  struct TFreeXdo {
    void operator()(xdo* xdo) const;
  };

  // A button down or up, sent and synced.
  void Button(int button, bool down) const;
  // Asks libxdo for `what` of the window; throws when it fails or the
  // server refuses the request.
  void Ask(TWindowId window, const std::string& what, const std::function<int()>& ask) const;
  // Waits for `shown`; throws saying the window `lacks` it when it does
  // not hold in time.
  void Await(TWindowId window, const std::string& lacks, const std::function<bool()>& shown) const;
  // The mapped windows whose title, or WM_CLASS instance name, matches
  // `pattern`.
  std::vector<TWindowId> Search(const std::string& pattern, bool byClass) const;

  std::unique_ptr<_XDisplay, TCloseDisplay> input_;
  // Works on input_, and is freed before it.
  std::unique_ptr<xdo, TFreeXdo> xdo_;
};
