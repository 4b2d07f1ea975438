// The window's one size, and any size while it is maximized or full screen.
//
// An X11 window manager offers to maximize only a window it may resize:
// openbox, xfwm4, kwin_x11 and mutter each take equal minimum and maximum
// sizes (WM_NORMAL_HINTS) for a window that can be neither, and draw a
// maximize button that does nothing. So on X11 the window's one size is its
// base size, and its other sizes lie in steps of the whole desktop's size
// from there, up to one step: no drag of the border, which the desktop's
// size bounds, reaches another size, and openbox, xfwm4 and mutter maximize
// it all the same, for they let a maximized window fill the screen whatever
// its steps. kwin_x11 keeps to the steps when it maximizes: there the window
// keeps its size, maximized. Elsewhere (Wayland, where the compositor
// maximizes a window of fixed size, and Qt's offscreen platform) the window
// has a fixed size.
#pragma once

class QWidget;

// Keeps the top-level `window`, whose layout sizes it, at its layout's size
// hint, for a window neither maximized nor full screen.
void KeepOneSize(QWidget& window);
// Lets `window` take any size from its layout's minimum up, for a maximized
// or full-screen window.
void LetAnySize(QWidget& window);

// Qt 6.8's Wayland decoration starts the compositor's resize on the border
// of a window of fixed size, and the window takes the sizes weston 14 then
// gives it beyond its maximum.
//
// Makes `window` take its one size back whenever it has another while it
// is neither maximized nor full screen, on Wayland; nothing elsewhere.
// Qt 6.4 starts no such resize, and the window never has another size there.
void TakeBackOneSize(QWidget& window);
