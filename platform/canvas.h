// A kept drawing surface at the screen's resolution: shapes are drawn into
// an image that outlives any repaint, and the area they changed is gathered
// until the owner takes it.
#pragma once

#include <functional>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QRect>

#include "platform/color.h"
#include "platform/device_scale.h"
#include "platform/ellipse_pictures.h"

// Outlines and lines: always one logical pixel wide, never antialiased.
struct TPen {
  TColor Color = clBlack;
};

// Fills of rectangles and ellipses.
struct TBrush {
  TColor Color = clWhite;
};

class TCanvas {
public:
  // A surface of that size in logical pixels, kept at `devicePixelRatio`
  // device pixels per logical pixel; transparent everywhere until something
  // is drawn.
  TCanvas(int width, int height, double devicePixelRatio = 1);

  TPen Pen;
  TBrush Brush;

  // Coordinates are logical pixels. Boxes are end-exclusive: (left, top) is
  // inside, (right, bottom) is outside. A box with right <= left or bottom <=
  // top draws nothing. Every shape lands on whole device pixels with exact
  // colours (see TDeviceScale); outlines and lines are Scale().Stroke()
  // device pixels thick.

  // The box's outermost pixels in the pen colour, everything inside them in
  // the brush colour.
  void Rectangle(int left, int top, int right, int bottom);
  // The ellipse inscribed in the box, touching each of its sides: outline in
  // the pen colour, inside in the brush colour. Drawn at device resolution
  // from its size alone, so every ellipse of one size has one shape; it
  // starts at the box's first device pixel and is the box's size scaled.
  void Ellipse(int left, int top, int right, int bottom);

  // Sets the pen position without drawing.
  void MoveTo(int x, int y);
  // A line from the pen position to (x, y) in the pen colour. The start point
  // is drawn, the end point is not, so lines joined end to start never paint
  // a pixel twice. The pen position becomes (x, y).
  void LineTo(int x, int y);
  QPoint PenPos() const { return penPos_; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  const TDeviceScale& Scale() const { return scale_; }
  // Drops the picture and keeps the surface at a new ratio from now on:
  // transparent again; pen, brush and pen position stay.
  void SetDevicePixelRatio(double ratio);
  // Every pixel in `colour`, opaque: a ground to draw on. Pen, brush and pen
  // position stay.
  void Clear(TColor colour);

  // The logical pixel shown at a device pixel, for telling what a click
  // hits: the logical pixel the device pixel lies in, except where a line or
  // an outline is thinner than its logical pixel: the device pixels of that
  // logical pixel which the line leaves show what lies beyond it, and count
  // as the logical pixel on that side. Outside the surface, the logical
  // pixel the device pixel lies in.
  QPoint LogicalAt(int deviceX, int deviceY) const;

  // Everything drawn so far in device pixels, ARGB32_Premultiplied,
  // transparent elsewhere; its devicePixelRatio() is the ratio.
  const QImage& Image() const { return image_; }

  // The logical area that holds every pixel changed since the last call
  // (empty when nothing changed), and starts gathering anew.
  QRect TakeChanges();
  // Called by the first change after TakeChanges() (or since the surface
  // was made), so that the owner can take them all at once later.
  std::function<void()> OnChange;

private:
  void Changed(int left, int top, int right, int bottom);
  // A line at logical pixel `logical` that covers device pixels `from` to
  // `to` (exclusive) of it: the rest of that logical pixel shows its
  // neighbour on the side it lies.
  static void LineLeaves(std::vector<int>& shows, const TDeviceScale& scale, int logical, int from,
                         int to);

  int width_;
  int height_;
  TDeviceScale scale_;
  QImage image_;
  QPoint penPos_;
  QRect changes_; // device pixels
  // The logical column shown in each device column, and the row in each row.
  std::vector<int> columnShows_, rowShows_;
  TEllipsePictures ellipses_;
};
