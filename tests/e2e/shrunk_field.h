// Reading the field off the screen below a device pixel ratio of 1, where
// the picture is shrunk smoothly: its lines are blends of black with what
// lies beside them, one device pixel wide or two, not black, so the field is
// found from what is neither the field's white nor the sky blue.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "device_scale.h"
#include "screen_image.h"
#include "screen_reading.h"

// A run of screen pixels along one axis: First to First + Width - 1.
struct TRun {
  int First = 0, Width = 0;
  int Last() const { return First + Width - 1; }
  int End() const { return First + Width; }
};

// The field's lines as found on the screen: the vertical ones left to
// right from the left outline to the right one, as runs of screen x; the
// horizontal ones top to bottom, as runs of screen y.
struct TShrunkField {
  std::vector<TRun> Verticals, Horizontals;

  // The field, outline included, in screen pixels.
  TRect Box() const;
  // The pixels between the lines before and after cell `cell` of an axis.
  static TRun Inside(const std::vector<TRun>& lines, int cell);
  // The middle pixel of cell (col, row)'s inside.
  TPoint Middle(int col, int row) const;
};

// The empty field in the client area at `client`: its outline's rows are
// the first and last rows there marked (neither white nor sky blue) over
// more than half the client area's width, its columns likewise; every
// column between them marked from the top outline to the bottom one is
// part of a vertical line, every such row part of a horizontal one. Nothing
// when the outline is not found; `why` says what was found.
std::optional<TShrunkField> FindShrunkField(const TImage& screen, TPoint client, TScale scale,
                                            std::string& why);

// What is wrong with the lines of one axis: line k of `cells` + 1 (the last
// one the right or bottom outline, at client pixel `last`, the others at
// `first` + 20 k) is one device pixel wide or two and holds the device pixel
// under the middle of its client pixel, counted from the client area's
// first device pixel `origin`.
std::string LineDefects(const char* axis, const std::vector<TRun>& lines, int origin, int first,
                        int cells, int last, TScale scale);

// The kind each cell shows in its middle: 'B' black, 'V' green, '.' white,
// '?' anything else.
TPicture CellsShown(const TImage& screen, const TShrunkField& field);

// The first pixel of the client area outside the field's box (screen
// pixels) and the labels' areas (each a device pixel larger, for the blends
// at their edges) that is not sky blue; empty when there is none.
std::string NotSkyBlueAround(const TImage& screen, TPoint client, TScale scale, const TRect& box);
