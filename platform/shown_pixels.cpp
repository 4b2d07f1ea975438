// The logical pixels that device columns and rows show around thin lines.
#include "platform/shown_pixels.h"

#include <algorithm>

// Keeps, for each device column and row, the logical pixel it shows. Reset sizes and fills both
// tables from the scale, dropping earlier lines, so it comes before ColumnLine and RowLine, which
// change entries that LogicalPixelAt then reads. A negative size counts as 0.
void TShownPixels::Reset(const TDeviceScale& scale, int columns, int rows) {
  scale_ = scale;
  columns_.resize(static_cast<std::size_t>(std::max(columns, 0)));
  rows_.resize(static_cast<std::size_t>(std::max(rows, 0)));
  for (std::size_t x = 0; x < columns_.size(); ++x) {
    columns_[x] = scale_.LogicalPixelOf(static_cast<int>(x));
  }
  for (std::size_t y = 0; y < rows_.size(); ++y) {
    rows_[y] = scale_.LogicalPixelOf(static_cast<int>(y));
  }
}

void TShownPixels::ColumnLine(int logical, int from, int to) {
  Line(columns_, logical, from, to);
}

void TShownPixels::RowLine(int logical, int from, int to) {
  Line(rows_, logical, from, to);
}

QPoint TShownPixels::LogicalPixelAt(int deviceX, int deviceY) const {
  const auto shown = [this](const std::vector<int>& along, int device) {
    // Positions outside the table, such as a pointer beyond the canvas, follow the plain scale.
    return device >= 0 && static_cast<std::size_t>(device) < along.size()
               ? along[static_cast<std::size_t>(device)]
               : scale_.LogicalPixelOf(device);
  };
  return {shown(columns_, deviceX), shown(rows_, deviceY)};
}

// Splits the device pixels of one logical pixel around the line, `to` excluded. If pixel 5 covers
// device pixels 10 to 12 and the line runs from 11 to 12, then 10 shows pixel 4, 11 shows 5 and 12
// shows 6.
void TShownPixels::Line(std::vector<int>& shown, int logical, int from, int to) const {
  // Clamped to the table, so a line wholly outside it changes nothing.
  const int first = std::max(scale_.DeviceStart(logical), 0);
  const int end = std::min(scale_.DeviceStart(logical + 1), static_cast<int>(shown.size()));
  for (int device = first; device < end; ++device) {
    shown[static_cast<std::size_t>(device)] =
        device < from ? logical - 1 : (device >= to ? logical + 1 : logical);
  }
}
