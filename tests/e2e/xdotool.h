// Real pointer and keyboard input, and window look-ups, through xdotool on
// one display. Every call waits for xdotool to finish; one that fails throws
// std::runtime_error with xdotool's own message.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "process.h"
#include "screen_reading.h"

using TWindowId = unsigned long;

class TXdo {
public:
  explicit TXdo(TEnvironment display) : display_(std::move(display)) {}

  // Any xdotool command line, as separate words.
  std::string Run(const std::vector<std::string>& words) const;

  // Where the pointer is on the screen.
  TPoint Pointer() const;
  // The pointer to a screen point, waiting until it is there.
  void MoveTo(TPoint at) const;
  // A button (1 left, 2 middle, 3 right) down and up where the pointer is.
  void Click(int button = 1) const;
  // Two clicks `gapMs` apart.
  void DoubleClick(int gapMs) const;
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
  TEnvironment display_;
  // Where MoveTo() left the pointer; nothing before the first move. Only
  // this object moves the pointer on its display.
  mutable std::optional<TPoint> pointer_;
};
