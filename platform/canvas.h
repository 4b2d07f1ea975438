// A kept drawing surface at the screen's resolution: shapes are drawn into
// an image that outlives any repaint, and the area they changed is gathered
// until the owner takes it.
#pragma once

#include <functional>

#include <QImage>
#include <QPoint>
#include <QRect>

#include "platform/color.h"
#include "platform/device_scale.h"
#include "platform/ellipse_pictures.h"
#include "platform/shown_pixels.h"

// Outlines and lines: one logical pixel wide, as thick as the thinnest
// logical pixel at the device pixel ratio (TDeviceScale::Stroke()), never
// antialiased.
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
  // The kept ellipse pictures and the pen's surroundings are the canvas's
  // own; a form keeps one canvas for good and remakes it in place.
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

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
  // Drops the picture and keeps the surface at a new size from now on:
  // transparent again, no changes gathered; pen, brush, pen position and
  // OnChange stay.
  void SetSize(int width, int height);
  // The same at a new ratio (see TDeviceScale for ratios below 1).
  void SetDevicePixelRatio(double ratio);
  // Every pixel in `colour`, opaque: a ground to draw on. Pen, brush and pen
  // position stay.
  void Clear(TColor colour);

  // Which logical pixel each device pixel shows, after every line and
  // outline drawn so far: what a click there hits.
  const TShownPixels& Shown() const { return shown_; }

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
  // Makes the image anew at the current size and ratio.
  void Remake();
  void Changed(int left, int top, int right, int bottom);

  int width_;
  int height_;
  TDeviceScale scale_;
  QImage image_;
  QPoint penPos_;
  QRect changes_; // device pixels
  TShownPixels shown_;
  TEllipsePictures ellipses_;
};
