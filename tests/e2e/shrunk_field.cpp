// Lines and cells of the shrunk field, read by their colours.
#include "shrunk_field.h"

#include <algorithm>
#include <cmath>

namespace {

// A line, the outline, a disc, or a blend of one of them with what lies
// beside it.
bool Marked(TRgb c) {
  return c != White && c != SkyBlue;
}

// Gaps reset the count, so only an unbroken stretch scores: marked, marked, white, marked gives 2,
// not 3. Scattered marks therefore never add up to a line. The step (dx, dy) picks the axis, (1,
// 0) along a row and (0, 1) down a column.
int LongestMarkedRun(const TImage& s, int x, int y, int dx, int dy, int length) {
  int longest = 0, run = 0;
  for (int i = 0; i < length; ++i) {
    run = Marked(s.At(x + dx * i, y + dy * i)) ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// The positions from `first` to `last` for which `marked` holds, as runs.
template <typename F>
std::vector<TRun> Runs(int first, int last, F marked) {
  std::vector<TRun> runs;
  for (int i = first; i <= last; ++i) {
    if (!marked(i)) {
      continue;
    }
    // End() is one past the run's last position, so equality means `i` touches it: 40, 41 and 60
    // become {40, 2} and {60, 1}.
    if (!runs.empty() && runs.back().End() == i) {
      ++runs.back().Width;
    } else {
      runs.push_back({i, 1});
    }
  }
  return runs;
}

char LetterOf(TRgb c) {
  return c == Black ? 'B' : c == Green ? 'V' : c == White ? '.' : '?';
}

} // namespace

// Needs at least one run in each list, since front() and back() are undefined on an empty vector.
// End() keeps the box end-exclusive, as TRect is.
TRect TShrunkField::Box() const {
  return {Verticals.front().First, Horizontals.front().First, Verticals.back().End(),
          Horizontals.back().End()};
}

// A cell needs the line after it too, so n lines bound n - 1 cells, and at() throws beyond them.
// With lines {40, 2} and {55, 1} the inside is {42, 13}, pixels 42 to 54.
TRun TShrunkField::Inside(const std::vector<TRun>& lines, int cell) {
  const TRun& before = lines.at(static_cast<std::size_t>(cell));
  return {before.End(), lines.at(static_cast<std::size_t>(cell) + 1).First - before.End()};
}

// For an even width this takes the earlier of the two central pixels; {42, 13} gives 48.
TPoint TShrunkField::Middle(int col, int row) const {
  const TRun x = Inside(Verticals, col), y = Inside(Horizontals, row);
  return {x.First + (x.Width - 1) / 2, y.First + (y.Width - 1) / 2};
}

std::optional<TShrunkField> FindShrunkField(const TImage& screen, TPoint client, TScale scale,
                                            std::string& why) {
  const int width = scale.Smallest(ClientWidth), height = scale.Smallest(ClientHeight);
  std::vector<int> rows, columns;
  for (int cy = 0; cy < height; ++cy) {
    // Between horizontal lines an empty field marks a row only where vertical lines cross it, in
    // short runs parted by white, so half the width tells the outline and grid lines from the
    // rest.
    if (LongestMarkedRun(screen, client.X, client.Y + cy, 1, 0, width) > width / 2) {
      rows.push_back(client.Y + cy);
    }
  }
  for (int cx = 0; cx < width; ++cx) {
    if (LongestMarkedRun(screen, client.X + cx, client.Y, 0, 1, height) > height / 2) {
      columns.push_back(client.X + cx);
    }
  }
  if (rows.empty() || columns.empty()) {
    why = "no outline in the client area";
    return std::nullopt;
  }
  const int top = rows.front(), bottom = rows.back();
  const int left = columns.front(), right = columns.back();
  TShrunkField field;
  // Stricter than the search above: a column counts only if marked at every pixel from top to
  // bottom, both ends included.
  field.Verticals = Runs(left, right, [&](int x) {
    return LongestMarkedRun(screen, x, top, 0, 1, bottom - top + 1) == bottom - top + 1;
  });
  field.Horizontals = Runs(top, bottom, [&](int y) {
    return LongestMarkedRun(screen, left, y, 1, 0, right - left + 1) == right - left + 1;
  });
  // Set on success as well, because the line counts are not checked here; a caller must compare
  // them before relying on a full grid.
  why = "found " + std::to_string(field.Verticals.size()) + " vertical and " +
        std::to_string(field.Horizontals.size()) + " horizontal lines";
  return field;
}

std::string LineDefects(const char* axis, const std::vector<TRun>& lines, int origin, int first,
                        int cells, int last, TScale scale) {
  constexpr int CellSize = 20; // client pixels from one line to the next
  std::string defects;
  // Reads `cells` + 1 entries through an unchecked index, so `lines` must hold at least that many.
  for (int k = 0; k <= cells; ++k) {
    // The closing outline lies inside the last cell's 20 pixels: 15 + 20 * 32 is 655, but the
    // field ends at 654.
    const int logical = k == cells ? last : first + CellSize * k;
    // At ratio 0.75, client pixel 35 has its middle at 35.5 * 0.75 = 26.625, hence device pixel 26
    // after `origin`.
    const int device = origin + static_cast<int>(std::floor((logical + 0.5) * scale.Ratio));
    const TRun& line = lines[static_cast<std::size_t>(k)];
    if (line.Width > 2 || line.First > device || line.Last() < device) {
      defects += std::string(axis) + " line " + std::to_string(k) + " covers " +
                 std::to_string(line.First) + ".." + std::to_string(line.Last()) +
                 " instead of device pixel " + std::to_string(device) + "; ";
    }
  }
  return defects;
}

TPicture CellsShown(const TImage& screen, const TShrunkField& field) {
  TPicture picture;
  for (int row = 0; row < RowCount; ++row) {
    std::string line;
    for (int col = 0; col < ColCount; ++col) {
      const TPoint middle = field.Middle(col, row);
      line += LetterOf(screen.At(middle.X, middle.Y));
    }
    picture.push_back(line);
  }
  return picture;
}

std::string NotSkyBlueAround(const TImage& screen, TPoint client, TScale scale, const TRect& box) {
  // Everything here is compared in device pixels counted from the client area's corner, so the
  // screen-based box is shifted by `client`, while the label areas need only scaling.
  std::vector<TRect> except{
      {box.Left - client.X, box.Top - client.Y, box.Right - client.X, box.Bottom - client.Y}};
  for (const TRect& label : {CaptionArea, NumberArea}) {
    const TRect area = ScaledBox(label, scale);
    except.push_back({area.Left - 1, area.Top - 1, area.Right + 1, area.Bottom + 1});
  }
  for (int cy = 0; cy < scale.Smallest(ClientHeight); ++cy) {
    for (int cx = 0; cx < scale.Smallest(ClientWidth); ++cx) {
      bool excepted = false;
      for (const TRect& r : except) {
        excepted = excepted || (cx >= r.Left && cx < r.Right && cy >= r.Top && cy < r.Bottom);
      }
      const TRgb c = screen.At(client.X + cx, client.Y + cy);
      if (!excepted && c != SkyBlue) {
        return "client pixel (" + std::to_string(cx) + "," + std::to_string(cy) + ") is " +
               std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B);
      }
    }
  }
  return {};
}
