// The keyboard's mark: where a keyboard user's cursor is on a client area's
// picture, drawn over the picture on the screen and never into it, in the
// screen's own device pixels.
//
//   a box whose outermost      # # # # # # # # # # #    # the box's outline,
//   pixels are an outline      # Y Y Y Y Y Y Y Y Y #      the picture's own
//   the picture draws (the     # Y k k k k k k k Y #    Y yellow, 2 logical
//   grid round a cell); the    # Y k           k Y #      pixels wide
//   mark lies just inside it   # Y k   what    k Y #    k black, 1 logical
//                              # Y k   the     k Y #      pixel wide
//   ratio 1, a 10 by 10 box,   # Y k   picture k Y #
//   one letter a pixel         # Y k   shows   k Y #
//                              # Y k k k k k k k Y #
//                              # Y Y Y Y Y Y Y Y Y #
//                              # # # # # # # # # # #
//
// Two tones, so that one of them stands out against whatever the picture
// shows beside it by a contrast of at least 3:1: yellow against black
// (19.6:1) and against green #008000 (4.8:1), black against white (21:1)
// and against that green (4.1:1), and the two against each other (19.6:1).
// A ring is as wide as its logical pixels at the screen's ratio, rounded,
// at least one device pixel.
#pragma once

#include <QRect>

class QPainter;
class QTransform;
class TDeviceScale;

// The device pixels inside `box`'s outline (logical pixels, the outline
// Stroke() device pixels wide as a line of the picture) on a picture kept at
// `scale`, in the picture's device pixels.
QRect KeyboardMarkPixels(QRect box, const TDeviceScale& scale);
// The same where the picture is shrunk onto the device (a ratio below 1) by
// `device`, from logical pixels to whole device pixels, halves going up.
QRect KeyboardMarkPixels(QRect box, const QTransform& device);

// Draws the mark's two rings from the outside of `pixels` in, with `painter`
// drawing in device pixels, at `ratio` device pixels per logical pixel. Fills
// solid rectangles only: nothing is allocated.
void DrawKeyboardMark(QPainter& painter, QRect pixels, double ratio);
