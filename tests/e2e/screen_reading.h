// Reading the program's window back from a screenshot: where its client
// area lies, which disc each cell shows, whether the grid is whole, whether a
// label area holds text, and where the menu captions are.
//
// Client geometry, in client pixels: the client area is 677 x 545; the field
// covers x 15..654 and y 15..514 with its outline as its outermost pixels;
// cell (col, row) starts at (15 + 20 col, 15 + 20 row) and its disc fills
// (16 + 20 col, 16 + 20 row) to (33 + 20 col, 33 + 20 row).
//
// At another scale a client pixel lands where TScale says, counted from the
// client area's top-left device pixel; every reader below takes the scale
// (1 unless said) and reads device pixels there.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "device_scale.h"
#include "screen_image.h"
#include "world_picture.h"

// The client size: an independent copy of the program's, kept here on purpose
// (the tests read the screen without its headers).
inline constexpr int ClientWidth = 677;
inline constexpr int ClientHeight = 545;

struct TPoint {
  int X = 0, Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A box, end-exclusive: Left..Right-1 by Top..Bottom-1.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  TPoint Centre() const { return {(Left + Right) / 2, (Top + Bottom) / 2}; }
};

// The device pixels of a client point or box at a scale, from the client
// area's own device origin.
inline TPoint Scaled(TPoint client, TScale scale) {
  return {scale.Device(client.X), scale.Device(client.Y)};
}
inline TRect ScaledBox(const TRect& client, TScale scale) {
  return {scale.Device(client.Left), scale.Device(client.Top), scale.Device(client.Right),
          scale.Device(client.Bottom)};
}

// The screen position of the client area's top-left pixel: the only
// 677 x 545 rectangle (at a scale, as many device pixels as TScale allows)
// whose four edges are sky blue and whose surroundings are not. Nothing when
// there is none.
std::optional<TPoint> FindClientArea(const TImage& screen, TScale scale = {});

// The screen point of a client point.
inline TPoint OnScreen(TPoint client, int cx, int cy) {
  return {client.X + cx, client.Y + cy};
}

// The centre pixel of a cell's disc, in client pixels.
inline TPoint DiscCentre(int col, int row) {
  return {25 + 20 * col, 25 + 20 * row};
}

// One letter per cell from the colour at its disc centre: 'B' black,
// 'V' green, '.' white, '?' anything else (sky blue where no field is).
TPicture FieldOnScreen(const TImage& screen, TPoint client, TScale scale = {});

// An empty 32 x 25 picture, and the same with some cells set.
struct TCellMark {
  int Col, Row;
  char Letter;
};
TPicture FieldWith(const std::vector<TCellMark>& marks);

// Empty when the field is there with its outline and every grid line black
// from end to end, white around every disc, and sky blue just outside its
// right and bottom edges; otherwise the first thing that is wrong. At a
// scale, lines and the outline are TScale::Line() device pixels thick and lie
// where the scale puts their client pixels.
std::string FieldDefect(const TImage& screen, TPoint client, TScale scale = {});

// True when every pixel of the client area outside the `except` boxes
// (client pixels) is sky blue.
bool SkyBlueOutside(const TImage& screen, TPoint client, const std::vector<TRect>& except,
                    TScale scale = {});

// True when the client rectangle holds text-dark pixels.
bool HasInk(const TImage& screen, TPoint client, const TRect& area, TScale scale = {});

// Where the generation label and its number are drawn, in client pixels.
inline constexpr TRect CaptionArea{224, 520, 320, 543};
inline constexpr TRect NumberArea{320, 520, 420, 543};
// The field, outline included.
inline constexpr TRect FieldArea{15, 15, 655, 515};

// The captions of the menu bar, left to right, in screen pixels: the first
// line of text above the client area, cut where the gaps between dark
// pixels are wider than the spaces between words.
std::vector<TRect> MenuBarCaptions(const TImage& screen, TPoint client, TScale scale = {});

// The text lines inside a popup menu, top to bottom, in screen pixels.
std::vector<TRect> PopupCaptions(const TImage& screen, const TRect& popup);

// The picture as text for failure messages, one line per row.
std::string Describe(const TPicture& picture);
