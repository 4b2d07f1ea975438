// Reading the parts of the program's window that on Wayland exist only as
// pixels: its popup menus, which have no X window to look up, and the title
// bar that Qt draws itself there, with the window's close button.
#pragma once

#include <optional>
#include <vector>

#include "screen_image.h"
#include "screen_reading.h"

// A popup menu over the client area or its menu bar, in screen pixels with
// its frame: a rectangle of at least 20 x 20 pixels framed by one grey line
// (a device pixel thick at scale 1, up to the ratio rounded up at a scale),
// white just inside it. Nothing when none is shown.
std::optional<TRect> FindPopupMenu(const TImage& screen, TPoint client, TScale scale = {});

// The marks of the title bar, left to right, in screen pixels: the line of
// grey marks just above the menu bar, darker than the bar, cut as the menu
// bar's captions are; the window active or not. The close button is the
// last.
std::vector<TRect> TitleBarMarks(const TImage& screen, TPoint client);
