// Qt's Wayland client loads its cursor theme at the cursor size times the
// window's device pixel ratio cut to a whole number: size 0 below a ratio
// of 1.
//
// QWaylandCursor::changeCursor hands the pointer int(devicePixelRatio) as
// the scale to use while the pointer's own surface is on no output yet,
// and that surface is made only once a theme has loaded. Below 1 the load
// as the pointer enters the window so asks wl_cursor_theme_load for size
// 0, which fails, and Qt writes `qt.qpa.wayland: Could not load cursor
// theme "default" size 0`. The window's handling of the same enter, once
// the pointer's frame event comes, sets the cursor again at the output's
// scale (QWaylandWindow::restoreMouseCursor), which loads the theme at its
// size and shows its arrow; from then on the pointer's surface is on the
// output and its scale is used. Nothing Qt offers reaches the first scale,
// which is the program's drawing ratio cut down: the line, about an
// attempt Qt makes good at once, is dropped.
//
// Measured on Qt 6.4.2 and 6.8.2.
#pragma once

// From here on, Qt's line about a cursor theme it could not load at size 0
// is dropped; the same line at any other size, a theme that is missing, is
// passed on.
void DropCursorThemeLineAtSizeZero();
