// Asking a window to close the way a window manager does: a
// WM_DELETE_WINDOW client message. (libxdo's window close destroys the
// window instead, which no user can do.)
#pragma once

#include <string>

// Sends the message to `window` on `display` (":N"). Empty on success;
// otherwise why not, e.g. the window does not take part in WM_DELETE_WINDOW.
std::string RequestClose(const std::string& display, unsigned long window);
