// Exact rows of pixel-centre ellipses, and the pictures of a few.
#include "platform/ellipse_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The first column of a row whose pixel centre lies inside the ellipse with
// doubled axes (w, h) centred in a w x h box (axes in pixels), or `width / 2`
// rounded up when none does. Doubled coordinates keep every centre whole: the
// centre of column x is 2x + 1 - w from the middle, of row y 2y + 1 - h.
int FirstInside(std::int64_t w, std::int64_t h, int width, std::int64_t dy) {
  const int none = (width + 1) / 2;
  if (w <= 0 || h <= 0) {
    return none;
  }
  const auto inside = [&](int x) {
    const std::int64_t dx = 2 * x + 1 - width;
    return dx * dx * h * h + dy * dy * w * w <= w * w * h * h;
  };
  if (dy * dy > h * h) {
    return none;
  }
  // A floating estimate, then exact steps to the boundary.
  const double reach = static_cast<double>(w) *
                       std::sqrt(1.0 - static_cast<double>(dy * dy) / static_cast<double>(h * h));
  int x = static_cast<int>(std::ceil((width - 1 - reach) / 2.0));
  x = x < 0 ? 0 : (x > none ? none : x);
  while (x > 0 && inside(x - 1)) {
    --x;
  }
  while (x < none && !inside(x)) {
    ++x;
  }
  return x;
}

} // namespace

TEllipseRow EllipseRow(int width, int height, int stroke, int row) {
  const std::int64_t dy = 2 * static_cast<std::int64_t>(row) + 1 - height;
  const int outer = FirstInside(width, height, width, dy);
  const int inner = FirstInside(width - 2 * stroke, height - 2 * stroke, width, dy);
  return {outer, inner < outer ? outer : inner};
}

TEllipsePictures::TEllipsePictures() : pixels_(static_cast<std::size_t>(Kept) * MaxPixels) {}

const TEllipsePicture* TEllipsePictures::Find(int width, int height, int stroke, QRgb pen,
                                              QRgb brush) {
  if (width <= 0 || height <= 0 || height > MaxRows || width * height > MaxPixels) {
    return nullptr;
  }
  const auto matches = [&](const TEllipsePicture& picture) {
    return picture.Width == width && picture.Height == height && picture.Stroke == stroke &&
           picture.Pen == pen && picture.Brush == brush;
  };
  if (matches(pictures_[last_])) {
    return &pictures_[last_];
  }
  for (int i = 0; i < Kept; ++i) {
    if (matches(pictures_[i])) {
      last_ = i;
      return &pictures_[i];
    }
  }
  const int slot = next_;
  next_ = (next_ + 1) % Kept;
  last_ = slot;
  TEllipseRow* rows = rows_[slot].data();
  QRgb* pixels = pixels_.data() + static_cast<std::size_t>(slot) * MaxPixels;
  for (int row = 0; row < height; ++row) {
    const TEllipseRow r = EllipseRow(width, height, stroke, row);
    rows[row] = r;
    QRgb* line = pixels + static_cast<std::size_t>(row) * width;
    std::fill(line, line + width, pen);
    if (r.InnerLeft < width - r.InnerLeft) {
      std::fill(line + r.InnerLeft, line + width - r.InnerLeft, brush);
    }
  }
  pictures_[slot] = {width, height, stroke, pen, brush, rows, pixels};
  return &pictures_[slot];
}
