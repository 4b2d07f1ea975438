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
  // Read rows directly: this runs after every step of long randomized tests.
  const QImage rgb = image.depth() == 32 ? image : image.convertToFormat(QImage::Format_ARGB32);
  constexpr QRgb black = 0xFF000000;
  const auto row = [&](int y) { return reinterpret_cast<const QRgb*>(rgb.constScanLine(y)); };
  for (int y = FieldTop; y < FieldBottom; ++y) {
    const QRgb* line = row(y);
    const bool gridRow = (y - FieldTop) % CellSize == 0 || y == FieldBottom - 1;
    for (int x = FieldLeft; x < FieldRight; x += gridRow ? 1 : CellSize) {
      if (line[x] != black) {
        return At(gridRow ? "horizontal grid line broken" : "vertical grid line broken", x, y);
      }
    }
    if (line[FieldRight - 1] != black) {
      return At("right outline broken", FieldRight - 1, y);
    }
    if (line[FieldRight] == black) {
      return At("field drawn past its right edge", FieldRight, y);
    }
  }
  const QRgb* below = row(FieldBottom);
  for (int x = FieldLeft; x < FieldRight; ++x) {
    if (below[x] == black) {
      return At("field drawn past its bottom edge", x, FieldBottom);
    }
  }
  return {};
}
