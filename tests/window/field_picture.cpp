// Reading the field back from pixels.
#include "field_picture.h"

#include <QColor>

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

bool Black(const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(0, 0, 0); }

QString At(const char* what, int x, int y) {
  return QString("%1 at (%2, %3)").arg(what).arg(x).arg(y);
}

} // namespace

TPicture FieldPictureOnImage(const QImage& image) {
  TPicture picture;
  for (std::int32_t row = 0; row < RowCount; ++row) {
    std::string line;
    for (std::int32_t col = 0; col < ColCount; ++col) {
      const TBox box = DiscBox(col, row);
      line += LetterOfColour(image.pixel((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2));
    }
    picture.push_back(line);
  }
  return picture;
}

QString GridDefect(const QImage& image) {
  for (int x = FieldLeft; x < FieldRight; x += CellSize) {
    for (int y = FieldTop; y < FieldBottom; ++y) {
      if (!Black(image, x, y)) {
        return At("vertical grid line broken", x, y);
      }
    }
  }
  for (int y = FieldTop; y < FieldBottom; y += CellSize) {
    for (int x = FieldLeft; x < FieldRight; ++x) {
      if (!Black(image, x, y)) {
        return At("horizontal grid line broken", x, y);
      }
    }
  }
  for (int y = FieldTop; y < FieldBottom; ++y) {
    if (!Black(image, FieldRight - 1, y)) {
      return At("right outline broken", FieldRight - 1, y);
    }
    if (Black(image, FieldRight, y)) {
      return At("field drawn past its right edge", FieldRight, y);
    }
  }
  for (int x = FieldLeft; x < FieldRight; ++x) {
    if (!Black(image, x, FieldBottom - 1)) {
      return At("bottom outline broken", x, FieldBottom - 1);
    }
    if (Black(image, x, FieldBottom)) {
      return At("field drawn past its bottom edge", x, FieldBottom);
    }
  }
  return {};
}
