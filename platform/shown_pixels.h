// Which logical pixel each device pixel of a kept picture shows, for telling
// what a click on it hits.
//
//   ratio 1.75:        device column   26 | 27        logical pixel 15 covers
//   a line at x = 15   drawn           ## | ..        device columns 26 and
//                      shows           15 | 16        27; its line fills 26
//
// A device pixel shows the logical pixel it lies in, except where a line or
// an outline is thinner than its logical pixel: the device pixels of that
// logical pixel which the line leaves show what lies beyond the line, and
// count as the logical pixel on that side. Columns and rows are kept apart:
// lines run along the axes.
#pragma once

#include <vector>

#include <QPoint>

#include "platform/device_scale.h"

class TShownPixels {
public:
  // Every device pixel of a picture of that many device columns and rows
  // shows the logical pixel it lies in. Allocates only when the picture
  // grows.
  void Reset(const TDeviceScale& scale, int columns, int rows);

  // A vertical line on logical column `logical` covers device columns
  // `from` to `to` (exclusive) of it; the columns before it show the
  // logical column to the left, those after it the one to the right.
  void ColumnLine(int logical, int from, int to);
  // The same for a horizontal line on logical row `logical`.
  void RowLine(int logical, int from, int to);

  // The logical pixel shown at a device pixel; outside the picture, the
  // logical pixel the device pixel lies in.
  QPoint LogicalPixelAt(int deviceX, int deviceY) const;

private:
  void Line(std::vector<int>& shown, int logical, int from, int to) const;

  TDeviceScale scale_;
  // The logical column shown in each device column, and the row in each row.
  std::vector<int> columns_, rows_;
};
