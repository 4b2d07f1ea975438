// Qt says the loss of its display in more than one line, and ends with a
// status of its release's choosing: the program says it in one line of its
// own and ends with status 1.
//
// On X11, Qt finds the broken connection at the start of a pass of its
// event loop and writes its line; when Xlib finds it first, in the flush at
// the end of a pass that handled events (a window manager going with the
// server sends some), Qt's I/O error handler writes a line of its own and
// passes the error on to Xlib's default handler, which writes two more
// ("XIO: fatal IO error ..." and "after N requests ..."). Qt's own line
// comes first either way, and the program takes it. Qt's Wayland client
// writes its line from each thread that finds the connection broken, the
// main thread and the frame-callback thread both, and Qt 6.8's ends with
// status 255 (`_exit(-1)`).
//
// Measured on Qt 6.4.2 and 6.8.2; 6.8.2 wrote Xlib's lines and ended with
// status 255, and wrote no second Wayland line in 33 ends of weston.
#pragma once

#include <string>

// From here on, when Qt says that its connection to the display broke, the
// program writes one line on stderr instead, "<program>: the connection to
// X display :5 broke" (or "Wayland display wayland-0"), and ends with
// status 1 at once, destroying nothing: the first thread that says it
// does, and any other one waits for that end. Any other message Qt
// writes as it gives up on the display (a Wayland protocol error) is passed
// on as Qt writes it, once, and the program ends the same way. SIGPIPE is
// ignored from here on, so that a write to a display that has gone fails
// instead of ending the program unsaid. Call it once Qt has started and
// the handler of start-up messages is gone.
void EndOnDisplayLossInOneLine(const std::string& program);
