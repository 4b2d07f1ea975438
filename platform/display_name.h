// The display the program reaches, by the name a user can look up, and the
// one line the program ends with when it cannot go on with it.
#pragma once

#include <string>

enum class TDisplayKind { X11, Wayland };

// True when Qt runs on its X11 (xcb) platform, and on its Wayland one.
bool OnX11();
bool OnWayland();

// The display of that kind that the environment names: "X display :5" (or
// "an X display (DISPLAY is not set)"), "Wayland display wayland-1" (without
// WAYLAND_DISPLAY, libwayland's wayland-0).
std::string DisplayName(TDisplayKind kind);

// Writes "<program>: <line>" on stderr and ends the process with status 1
// at once, destroying nothing and leaving no core: for a display that
// cannot be used, which is no crash.
[[noreturn]] void EndWithLine(const std::string& program, const std::string& line);
