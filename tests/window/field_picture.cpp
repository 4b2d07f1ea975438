// Reading the field back from pixels.
#include "field_picture.h"

#include <algorithm>
#include <vector>

#include <QColor>

#include "platform/device_scale.h"
#include "window/field_geometry.h"

namespace {

char LetterOfColour(QRgb pixel) {
  if (qAlpha(pixel) != 255) {
    return '?';
  }
  switch (pixel & 0xFFFFFF) {
  case 0x000000:
    return 'B';
  case 0x008000:
    return 'V';
  case 0xFFFFFF:
    return '.';
  default:
    return '?';
  }
}

QString At(const char* what, int x, int y) {
  return QString("%1 at device (%2, %3)").arg(what).arg(x).arg(y);
}

} // namespace

TPicture FieldPictureOnImage(const QImage& image) {
  const TDeviceScale scale(image.devicePixelRatio());
  TPicture picture;
  for (std::int32_t row = 0; row < RowCount; ++row) {
    std::string line;
    for (std::int32_t col = 0; col < ColCount; ++col) {
      const TBox box = DiscBox(col, row);
      line += LetterOfColour(image.pixel(scale.DeviceStart((box.Left + box.Right) / 2),
                                         scale.DeviceStart((box.Top + box.Bottom) / 2)));
    }
    picture.push_back(line);
  }
  return picture;
}

QString GridDefect(const QImage& image) {
  // Read rows directly and only where lines are: this runs after every step
  // of long randomized tests, some of them in unoptimised builds.
  const QImage rgb = image.depth() == 32 ? image : image.convertToFormat(QImage::Format_ARGB32);
  const TDeviceScale scale(image.devicePixelRatio());
  const int stroke = scale.Stroke();
  constexpr QRgb black = 0xFF000000;
  const auto row = [&](int y) { return reinterpret_cast<const QRgb*>(rgb.constScanLine(y)); };
  const int left = scale.DeviceStart(FieldLeft), right = scale.DeviceStart(FieldRight);
  const int top = scale.DeviceStart(FieldTop), bottom = scale.DeviceStart(FieldBottom);
  // Where each line starts in device pixels: the grid lines at the first
  // device pixel of their logical pixel, the right and bottom outline ending
  // on the field's last device pixel. Each is `stroke` pixels thick.
  std::vector<int> columns, rows;
  for (int col = 0; col < ColCount; ++col) {
    columns.push_back(scale.DeviceStart(FieldLeft + CellSize * col));
  }
  columns.push_back(right - stroke);
  for (int r = 0; r < RowCount; ++r) {
    rows.push_back(scale.DeviceStart(FieldTop + CellSize * r));
  }
  rows.push_back(bottom - stroke);
  // The middle of each cell, where the pixels beside a line must not be
  // black (a disc's outline is white): lines are no thicker than a stroke.
  std::vector<int> middleColumns, middleRows;
  for (int col = 0; col < ColCount; ++col) {
    middleColumns.push_back(scale.DeviceStart(FieldLeft + CellSize * col + CellSize / 2));
  }
  for (int r = 0; r < RowCount; ++r) {
    middleRows.push_back(scale.DeviceStart(FieldTop + CellSize * r + CellSize / 2));
  }

  std::size_t nextRow = 0;
  for (int y = top; y < bottom; ++y) {
    const QRgb* line = row(y);
    while (nextRow + 1 < rows.size() && y >= rows[nextRow] + stroke) {
      ++nextRow;
    }
    if (y >= rows[nextRow] && y < rows[nextRow] + stroke) {
      for (int x = left; x < right; ++x) {
        if (line[x] != black) {
          return At("horizontal grid line broken", x, y);
        }
      }
      continue;
    }
    for (const int x : columns) {
      for (int k = 0; k < stroke; ++k) {
        if (line[x + k] != black) {
          return At("vertical grid line broken", x + k, y);
        }
      }
    }
    if (line[right] == black) {
      return At("field drawn past its right edge", right, y);
    }
  }
  for (const int y : middleRows) {
    const QRgb* line = row(y);
    for (const int x : columns) {
      if ((x > left && line[x - 1] == black) || line[x + stroke] == black) {
        return At("vertical grid line too thick", line[x - 1] == black ? x - 1 : x + stroke, y);
      }
    }
  }
  for (const int y : rows) {
    for (const int x : middleColumns) {
      if ((y > top && row(y - 1)[x] == black) || row(y + stroke)[x] == black) {
        return At("horizontal grid line too thick", x, row(y - 1)[x] == black ? y - 1 : y + stroke);
      }
    }
  }
  const QRgb* below = row(bottom);
  for (int x = left; x < right; ++x) {
    if (below[x] == black) {
      return At("field drawn past its bottom edge", x, bottom);
    }
  }
  return {};
}
