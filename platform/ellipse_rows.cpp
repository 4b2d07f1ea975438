// Exact rows of pixel-centre ellipses, and the few kept sizes.
#include "platform/ellipse_rows.h"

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

const TEllipseRow* TEllipseRows::Find(int width, int height, int stroke) {
  if (height > MaxRows) {
    return nullptr;
  }
  for (const TEntry& entry : entries_) {
    if (entry.Width == width && entry.Height == height && entry.Stroke == stroke) {
      return entry.Rows.data();
    }
  }
  TEntry& entry = entries_[next_];
  next_ = (next_ + 1) % static_cast<int>(entries_.size());
  entry.Width = width;
  entry.Height = height;
  entry.Stroke = stroke;
  for (int row = 0; row < height; ++row) {
    entry.Rows[row] = EllipseRow(width, height, stroke, row);
  }
  return entry.Rows.data();
}
