// Ellipses at device resolution: their rows of pixels, an outline ring and
// the inside, computed exactly, and pictures of the few drawn most often,
// kept so that drawing one is copying its rows.
//
//   a 9 x 9 ellipse, stroke 1:   ..ooooo..   row 0: OuterLeft 2
//                                .o#####o.   row 1: OuterLeft 1, InnerLeft 2
//                                o#######o   ...
//
// A pixel is inside an ellipse when its centre is: the ellipse of a box
// w x h has semi-axes w / 2 and h / 2 about the box's centre, and its inside
// (the brush) is the ellipse of the box shrunk by the stroke on every side.
// Both are symmetric, so a row is its left edges; the right edges mirror them.
#pragma once

#include <array>
#include <vector>

#include <QRgb>

struct TEllipseRow {
  // The row's pixels run from OuterLeft to width - OuterLeft (exclusive);
  // none when OuterLeft >= width - OuterLeft. The brush covers InnerLeft to
  // width - InnerLeft, the outline the rest; no brush when InnerLeft >=
  // width - InnerLeft.
  int OuterLeft;
  int InnerLeft;
};

// Row `row` of the ellipse filling a width x height box with an outline
// `stroke` pixels thick. Exact integer arithmetic, no allocation.
TEllipseRow EllipseRow(int width, int height, int stroke, int row);

// An ellipse of one size, stroke and pair of colours, pixel for pixel.
struct TEllipsePicture {
  int Width = 0, Height = 0, Stroke = 0;
  QRgb Pen = 0, Brush = 0;
  const TEllipseRow* Rows = nullptr;
  // Width x Height pixels, row by row; only each row's run is meaningful.
  const QRgb* Pixels = nullptr;
};

// The pictures of a few ellipses; a new picture takes the place of the one
// made longest ago, however recently that was drawn. Their memory is taken
// once, when the keeper is made, so that keeping and drawing them
// never allocates; ellipses taller than MaxRows or larger than MaxPixels are
// not kept.
class TEllipsePictures {
public:
  static constexpr int MaxRows = 128;
  static constexpr int MaxPixels = MaxRows * MaxRows;

  TEllipsePictures();
  // The kept pictures point into the keeper's own storage, so a copy or a
  // move would point into the original's.
  TEllipsePictures(const TEllipsePictures&) = delete;
  TEllipsePictures& operator=(const TEllipsePictures&) = delete;

  // The picture of that ellipse, made now if it is not kept; nullptr when it
  // is too large to keep.
  const TEllipsePicture* Find(int width, int height, int stroke, QRgb pen, QRgb brush);

private:
  static constexpr int Kept = 4;
  std::array<TEllipsePicture, Kept> pictures_{};
  std::array<std::array<TEllipseRow, MaxRows>, Kept> rows_{};
  std::vector<QRgb> pixels_; // Kept x MaxPixels
  int last_ = 0;             // the picture found last, tried first
  int next_ = 0;             // the picture to replace next
};
