// A kept drawing surface: shapes are drawn into an image that outlives any
// repaint, and every operation reports the area it changed.
#pragma once

#include <functional>

#include <QImage>
#include <QPoint>
#include <QRect>

#include "platform/color.h"

// Outlines and lines: always one pixel wide, never antialiased.
struct TPen {
  TColor Color = clBlack;
};

// Fills of rectangles and ellipses.
struct TBrush {
  TColor Color = clWhite;
};

class TCanvas {
public:
  // A surface of that size, transparent everywhere until something is drawn.
  TCanvas(int width, int height);

  TPen Pen;
  TBrush Brush;

  // Boxes are end-exclusive: (left, top) is inside, (right, bottom) is
  // outside. A box with right <= left or bottom <= top draws nothing.

  // The box's outermost pixels in the pen colour, everything inside them in
  // the brush colour.
  void Rectangle(int left, int top, int right, int bottom);
  // The ellipse inscribed in the box, touching each of its sides: outline in
  // the pen colour, inside in the brush colour.
  void Ellipse(int left, int top, int right, int bottom);

  // Sets the pen position without drawing.
  void MoveTo(int x, int y);
  // A line from the pen position to (x, y) in the pen colour. The start point
  // is drawn, the end point is not, so lines joined end to start never paint
  // a pixel twice. The pen position becomes (x, y).
  void LineTo(int x, int y);
  QPoint PenPos() const { return penPos_; }

  // Everything drawn so far, ARGB32_Premultiplied, transparent elsewhere.
  const QImage& Image() const { return image_; }

  // Called after each operation that touched the surface, with an area that
  // covers every pixel it changed (the form repaints just that area).
  std::function<void(const QRect&)> OnChange;

private:
  void Changed(const QRect& area);

  QImage image_;
  QPoint penPos_;
};
