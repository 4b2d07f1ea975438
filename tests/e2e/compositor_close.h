// Asking the program's window to close the way a Wayland compositor does:
// an xdg_toplevel.close from weston, sent by the close binding of the
// harness's weston shell (weston_close_shell.cpp) to the window that has
// the keyboard focus.
#pragma once

#include <optional>
#include <string>

class TXdo;

// What the shell writes to weston's log for each request it sends, the
// window's app id after it.
inline constexpr char CloseSentLog[] = "close binding: xdg_toplevel.close sent to ";

// Has every weston started from now on load the shell with the close
// binding, through libweston's WESTON_MODULE_MAP in its environment. Call
// it before any other thread runs. Throws std::runtime_error when the
// harness was built without the shell (it needs weston's headers).
void LoadWestonCloseBinding();

// What a weston started now takes into its environment for that:
// "WESTON_MODULE_MAP=..." once LoadWestonCloseBinding was called, nothing
// before.
std::optional<std::string> WestonCloseBindingVariable();

// Presses the binding, Alt+F4 (the shell's KEY_F4 with MODIFIER_ALT), on
// weston's screen. Empty once it is pressed; otherwise why it could not be.
std::string RequestCompositorClose(const TXdo& xdo);

// How many close requests weston's log at `westonLog` says were sent; a
// press that found no window with the focus sends none.
int CompositorClosesSent(const std::string& westonLog);
