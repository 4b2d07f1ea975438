// Finding the field on the screen from its own pixels, at any scale: its
// outline, its grid lines, the cells between them and the disc in a cell.
// Nothing here knows where the program puts them or how thick it draws.
#pragma once

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "device_scale.h"
#include "screen_image.h"
#include "screen_reading.h"

// A run of screen pixels along one axis: First to First + Width - 1.
struct TSpan {
  int First = 0, Width = 0;
  int Last() const { return First + Width - 1; }
  int End() const { return First + Width; }
};

struct TFieldLayout {
  // The vertical lines left to right, from the left outline to the right
  // outline, as spans of screen x; the horizontal ones top to bottom, as
  // spans of screen y.
  std::vector<TSpan> Verticals;
  std::vector<TSpan> Horizontals;

  // The field, outline included, in screen pixels.
  TRect Box() const;
  // The white inside of cell (col, row): from just after the line before it
  // to just before the line after it, in screen pixels. Cells count from 0
  // up to two fewer than the lines.
  TSpan InsideX(int col) const;
  TSpan InsideY(int row) const;
  TRect Inside(int col, int row) const;
};

// The field in the client area at `client` (its size as the scale allows):
// its outline's rows are the first and last rows there with a black run
// longer than half the area's width, its outline's columns likewise; every
// screen column between them that is black from the top outline to the
// bottom one is part of a vertical line, every such row part of a horizontal
// one. Nothing when there is no such field, and then `why` says what is
// missing.
std::optional<TFieldLayout> FindFieldLayout(const TImage& screen, TPoint client, TScale scale,
                                            std::string* why = nullptr);

// The pixels of one colour inside a box, cut to the smallest box that holds
// them all: rows of '#' (that colour) and '.' (anything else). Empty when
// the box holds none.
struct TShape {
  TPoint Origin; // screen pixel of the first row's first character
  std::vector<std::string> Rows;

  int Width() const { return Rows.empty() ? 0 : static_cast<int>(Rows.front().size()); }
  int Height() const { return static_cast<int>(Rows.size()); }
  bool Empty() const { return Rows.empty(); }
  // One line per row, for failure messages.
  std::string Text() const;
};
TShape ShapeIn(const TImage& screen, const TRect& box, TRgb colour);

class TProgramSession;
struct TSessionOptions;
enum class TDisplay;

// A session's options for a scaled screen, on X11 or on `display`,
// everything else as by default.
TSessionOptions ScaledOptions(TScale scale);
TSessionOptions ScaledOptions(TScale scale, TDisplay display);
// "Wayland_Scale1_5": the name of a test row for a display at a scale.
std::string ScaledName(TDisplay display, TScale scale);

// Waits until the session's screen shows the field with one vertical line
// more than it has columns and one horizontal line more than rows, and
// keeps it in `layout`; says what is missing otherwise.
::testing::AssertionResult ShowsFieldLayout(TProgramSession& session, TFieldLayout& layout,
                                            const std::string& step);
