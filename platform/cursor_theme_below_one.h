// Qt's Wayland client loads its cursor theme at the cursor size times the
// window's device pixel ratio cut to a whole number: size 0 below a ratio
// of 1.
//
// QWaylandCursor::changeCursor hands the pointer int(devicePixelRatio) as
// the scale to use while the pointer's own surface is on no output yet,
// and that surface is made only once a theme has loaded. Below 1 every
// load so asks wl_cursor_theme_load for size 0, which fails: Qt writes
// `qt.qpa.wayland: Could not load cursor theme "default" size 0` and sets
// no image on the pointer over the program's window, which keeps the one
// it came with (weston's arrow, from its background). Nothing Qt offers
// reaches that scale, which is the window's drawing ratio cut down, nor
// the pointer's surface: the line, which asks nothing of the user, is
// dropped, and the pointer is left as Qt leaves it.
//
// Measured on Qt 6.4.2 and 6.8.2.
#pragma once

// From here on, Qt's line about a cursor theme it could not load at size 0
// is dropped; the same line at any other size, a theme that is missing, is
// passed on.
void DropCursorThemeLineAtSizeZero();
