// Reading the field's lines and discs off the screen by their colours.
#include "field_layout.h"

#include <algorithm>

#include "program_session.h"

namespace {

// The longest run of black pixels from (x, y) on, `length` pixels along
// (dx, dy).
int LongestBlackRun(const TImage& s, int x, int y, int dx, int dy, int length) {
  int longest = 0;
  int run = 0;
  for (int i = 0; i < length; ++i) {
    // Any other colour sets the run back to 0, so black, black, white, black gives 2, not 3.
    run = s.At(x + dx * i, y + dy * i) == Black ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// The positions from `first` to `last` for which `black` holds, as runs.
template <typename F>
std::vector<TSpan> BlackSpans(int first, int last, F black) {
  std::vector<TSpan> spans;
  for (int i = first; i <= last; ++i) {
    if (!black(i)) {
      continue;
    }
    // End() is one past the span's last pixel, so a black position equal to it touches the span
    // and widens it. Black at 15, 16 and 35 gives {15, 2} and {35, 1}.
    if (!spans.empty() && spans.back().End() == i) {
      ++spans.back().Width;
    } else {
      spans.push_back({i, 1});
    }
  }
  return spans;
}

// The first and last positions from 0 to `count` - 1 for which `edge` holds.
template <typename F>
std::optional<std::pair<int, int>> Outermost(int count, F edge) {
  std::optional<std::pair<int, int>> found;
  for (int i = 0; i < count; ++i) {
    if (edge(i)) {
      // The first hit fills both ends and later ones move only the second, so gaps between hits do
      // not matter.
      found = found ? std::pair{found->first, i} : std::pair{i, i};
    }
  }
  return found;
}

} // namespace

TRect TFieldLayout::Box() const {
  return {Verticals.front().First, Horizontals.front().First, Verticals.back().End(),
          Horizontals.back().End()};
}

TSpan TFieldLayout::InsideX(int col) const {
  const auto c = static_cast<std::size_t>(col);
  // With one-pixel lines at 15 and 35 this is {16, 19}, pixels 16 to 34. Line col + 1 must exist,
  // and the index is not checked.
  return {Verticals[c].End(), Verticals[c + 1].First - Verticals[c].End()};
}

TSpan TFieldLayout::InsideY(int row) const {
  const auto r = static_cast<std::size_t>(row);
  return {Horizontals[r].End(), Horizontals[r + 1].First - Horizontals[r].End()};
}

TRect TFieldLayout::Inside(int col, int row) const {
  const TSpan x = InsideX(col);
  const TSpan y = InsideY(row);
  return {x.First, y.First, x.End(), y.End()};
}

std::optional<TFieldLayout> FindFieldLayout(const TImage& screen, TPoint client, TScale scale,
                                            std::string* why) {
  const auto fail = [&](const char* reason) -> std::optional<TFieldLayout> {
    if (why != nullptr) {
      *why = reason;
    }
    return std::nullopt;
  };
  // The smallest size the client area may have at this scale, so the scan does not run past its
  // right or bottom edge when rounding made it one pixel short.
  const int width = scale.Smallest(ClientWidth);
  const int height = scale.Smallest(ClientHeight);
  const auto rows = Outermost(height, [&](int cy) {
    // Half the width is enough here because the field's own extent, needed for an exact test, is
    // not known yet.
    return LongestBlackRun(screen, client.X, client.Y + cy, 1, 0, width) > width / 2;
  });
  const auto columns = Outermost(width, [&](int cx) {
    return LongestBlackRun(screen, client.X + cx, client.Y, 0, 1, height) > height / 2;
  });
  if (!rows || !columns) {
    return fail("no black outline in the client area");
  }
  const int top = client.Y + rows->first, bottom = client.Y + rows->second;
  const int left = client.X + columns->first, right = client.X + columns->second;
  TFieldLayout layout;
  // Now that the outline's extent is known, a line must be black over all of it. One pixel of
  // another colour drops that column, so shorter black runs inside the cells do not count as
  // lines.
  layout.Verticals = BlackSpans(left, right, [&](int x) {
    return LongestBlackRun(screen, x, top, 0, 1, bottom - top + 1) == bottom - top + 1;
  });
  layout.Horizontals = BlackSpans(top, bottom, [&](int y) {
    return LongestBlackRun(screen, left, y, 1, 0, right - left + 1) == right - left + 1;
  });
  if (layout.Verticals.size() < 2 || layout.Horizontals.size() < 2) {
    return fail("the outline is not whole");
  }
  // An outline side with a gap can pass the half-length search and still fail the full-length one.
  // The outermost spans then no longer reach the box found first.
  if (layout.Verticals.front().First != left || layout.Verticals.back().Last() != right ||
      layout.Horizontals.front().First != top || layout.Horizontals.back().Last() != bottom) {
    return fail("the outline is not whole");
  }
  return layout;
}

std::string TShape::Text() const {
  std::string text;
  for (const std::string& row : Rows) {
    text += "  " + row + "\n";
  }
  return text;
}

TShape ShapeIn(const TImage& screen, const TRect& box, TRgb colour) {
  // Starts inside out, so the first match sets all four sides: a lone pixel at (5, 7) gives 5, 7,
  // 6, 8, with right and bottom exclusive.
  TRect bounds{box.Right, box.Bottom, box.Left, box.Top};
  for (int y = box.Top; y < box.Bottom; ++y) {
    for (int x = box.Left; x < box.Right; ++x) {
      if (screen.At(x, y) == colour) {
        bounds = {std::min(bounds.Left, x), std::min(bounds.Top, y), std::max(bounds.Right, x + 1),
                  std::max(bounds.Bottom, y + 1)};
      }
    }
  }
  TShape shape;
  // Still inside out when nothing matched. Checking one axis is enough, as each match sets both.
  if (bounds.Right <= bounds.Left) {
    return shape;
  }
  shape.Origin = {bounds.Left, bounds.Top};
  for (int y = bounds.Top; y < bounds.Bottom; ++y) {
    std::string row;
    for (int x = bounds.Left; x < bounds.Right; ++x) {
      row += screen.At(x, y) == colour ? '#' : '.';
    }
    shape.Rows.push_back(row);
  }
  return shape;
}

TSessionOptions ScaledOptions(TScale scale) {
  return ScaledOptions(scale, TDisplay::X11);
}

TSessionOptions ScaledOptions(TScale scale, TDisplay display) {
  TSessionOptions options;
  options.Scale = scale;
  options.Display = display;
  return options;
}

std::string ScaledName(TDisplay display, TScale scale) {
  return DisplayName(display) + "_Scale" + scale.Name();
}

::testing::AssertionResult ShowsFieldLayout(TProgramSession& session, TFieldLayout& layout,
                                            const std::string& step) {
  // Rewritten at each look at the screen, so a failure tells what the last look found.
  std::string why;
  const auto whole = [&](const TImage& screen) {
    const auto found = FindFieldLayout(screen, session.Client(), session.Scale(), &why);
    if (!found) {
      return false;
    }
    // Stored before the lines are counted, so after a failure the caller's layout may hold a field
    // with the wrong number of lines.
    layout = *found;
    why = "found " + std::to_string(layout.Verticals.size()) + " vertical and " +
          std::to_string(layout.Horizontals.size()) + " horizontal lines";
    // Neighbouring cells share a line, so n cells in a row have n + 1 lines around them.
    return layout.Verticals.size() == ColCount + 1 && layout.Horizontals.size() == RowCount + 1;
  };
  if (session.WaitUntil(whole)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << step << ": " << why << "; screenshot: " << session.Keep(step);
}
