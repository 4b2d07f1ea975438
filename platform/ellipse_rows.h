// Ellipses at device resolution as rows of pixels: an outline ring and the
// inside, computed exactly once per size and kept.
//
//   row i of a 9 x 9 ellipse, stroke 1:   ..ooooo..   OuterLeft 2
//                                         .o#####o.   OuterLeft 1, InnerLeft 2
//                                         o#######o   ...
//
// A pixel is inside an ellipse when its centre is: the ellipse of a box
// w x h has semi-axes w / 2 and h / 2 about the box's centre, and its inside
// (the brush) is the ellipse of the box shrunk by the stroke on every side.
// Both are symmetric, so a row is its left edges; the right edges mirror them.
#pragma once

#include <array>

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

// The rows of the few ellipse sizes drawn most recently, held inline so
// that neither keeping nor drawing them allocates. Sizes taller than
// MaxRows are not kept.
class TEllipseRows {
public:
  static constexpr int MaxRows = 160;

  // The rows of that ellipse, made now if they are not kept; nullptr when it
  // is taller than MaxRows.
  const TEllipseRow* Find(int width, int height, int stroke);

private:
  struct TEntry {
    int Width = 0, Height = 0, Stroke = 0;
    std::array<TEllipseRow, MaxRows> Rows;
  };
  std::array<TEntry, 4> entries_{};
  int next_ = 0; // the entry to replace next
};
