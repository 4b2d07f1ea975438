// Locating the window's parts by their colours and reading the field.
#include "screen_reading.h"

#include <algorithm>

namespace {

// The field's geometry in client pixels: an independent copy of the
// program's, kept here on purpose (the tests read the screen without its
// headers).
constexpr int FieldLeft = 15, FieldTop = 15, FieldLast = 654, FieldBottomLast = 514;
// In the first cell the grid line is at 15, the disc's box covers 16 to 33, pixel 34 is spare and
// the next line is at 35.
constexpr int CellSize = 20, DiscSize = 18;

// Gaps between words of a caption are one space (a few client pixels);
// captions are several spaces apart. Qt scales text with the screen.
constexpr int CaptionGap = 8;
// Lines of a popup are separated by more blank rows than this.
constexpr int LineGap = 3;
// How far above the client area the menu bar's text may start, in client
// pixels.
constexpr int MenuSearchHeight = 40;

// A stretch that leaves the screen fails too, since At() gives black there.
bool SkyRow(const TImage& s, int x, int y, int length) {
  for (int i = 0; i < length; ++i) {
    if (s.At(x + i, y) != SkyBlue) {
      return false;
    }
  }
  return true;
}

bool SkyColumn(const TImage& s, int x, int y, int length) {
  for (int i = 0; i < length; ++i) {
    if (s.At(x, y + i) != SkyBlue) {
      return false;
    }
  }
  return true;
}

// How many sky-blue pixels follow one another from (x, y) in the direction
// (dx, dy).
int SkyRun(const TImage& s, int x, int y, int dx, int dy) {
  int length = 0;
  while (s.Contains(x + dx * length, y + dy * length) &&
         s.At(x + dx * length, y + dy * length) == SkyBlue) {
    ++length;
  }
  return length;
}

// Only a top left corner goes on to be measured: a sky-blue pixel to the left or above rules the
// point out. The runs along the top and left edges give the size, then the bottom and right edges
// must be sky-blue over that whole size. The inside is not looked at, as the field lies there.
bool IsClientAt(const TImage& s, int x, int y, TScale scale) {
  if ((s.Contains(x - 1, y) && s.At(x - 1, y) == SkyBlue) ||
      (s.Contains(x, y - 1) && s.At(x, y - 1) == SkyBlue)) {
    return false;
  }
  const int width = SkyRun(s, x, y, 1, 0);
  const int height = SkyRun(s, x, y, 0, 1);
  // Scaled sizes may round differently, so any length from Smallest() to Device() passes, both
  // included.
  const auto fits = [&](int length, int logical) {
    return length >= scale.Smallest(logical) && length <= scale.Device(logical);
  };
  return fits(width, ClientWidth) && fits(height, ClientHeight) &&
         SkyRow(s, x, y + height - 1, width) && SkyColumn(s, x + width - 1, y, height);
}

// Colours must match exactly. A blended or foreign colour becomes '?', which shows up as a
// difference from a picture of 'B', 'V' and '.'.
char LetterOf(TRgb c) {
  if (c == Black) {
    return 'B';
  }
  if (c == Green) {
    return 'V';
  }
  if (c == White) {
    return '.';
  }
  return '?';
}

// Gives for instance "outline at client (15,15) is 255,255,255", where the position is in device
// pixels from the client's corner.
std::string Where(const char* what, int cx, int cy, TRgb seen) {
  return std::string(what) + " at client (" + std::to_string(cx) + "," + std::to_string(cy) +
         ") is " + std::to_string(seen.R) + "," + std::to_string(seen.G) + "," +
         std::to_string(seen.B);
}

// Runs of marked positions, split where `gap` or more unmarked ones lie
// between them; each run as [first, last + 1).
std::vector<std::pair<int, int>> Runs(const std::vector<bool>& marked, int gap) {
  std::vector<std::pair<int, int>> runs;
  // Counts the unmarked positions since the last mark. With gap 3 and marks at 0, 1, 4 and 8, the
  // two blanks before 4 join it to the first run and the three before 8 split: [0, 5) and [8, 9).
  int blank = gap;
  for (int i = 0; i < static_cast<int>(marked.size()); ++i) {
    if (!marked[static_cast<std::size_t>(i)]) {
      ++blank;
      continue;
    }
    if (blank >= gap || runs.empty()) {
      runs.push_back({i, i + 1});
    } else {
      runs.back().second = i + 1;
    }
    blank = 0;
  }
  return runs;
}

} // namespace

// Goes row by row from the top and returns the first match. The colour test comes first to spare
// most points the measuring. Anything that covers part of the client's edge, such as a popup,
// makes the search fail.
std::optional<TPoint> FindClientArea(const TImage& screen, TScale scale) {
  for (int y = 0; y + scale.Smallest(ClientHeight) <= screen.Height(); ++y) {
    for (int x = 0; x + scale.Smallest(ClientWidth) <= screen.Width(); ++x) {
      if (screen.At(x, y) == SkyBlue && IsClientAt(screen, x, y, scale)) {
        return TPoint{x, y};
      }
    }
  }
  return std::nullopt;
}

// Judges each cell by the single pixel at its disc's centre; the lines and cell corners are left
// to FieldDefect().
TPicture FieldOnScreen(const TImage& screen, TPoint client, TScale scale) {
  TPicture picture;
  for (int row = 0; row < RowCount; ++row) {
    std::string line;
    for (int col = 0; col < ColCount; ++col) {
      const TPoint centre = Scaled(DiscCentre(col, row), scale);
      line += LetterOf(screen.At(client.X + centre.X, client.Y + centre.Y));
    }
    picture.push_back(line);
  }
  return picture;
}

// Row and Col index the picture directly, so they must lie inside the field. Of two marks on one
// cell the later wins.
TPicture FieldWith(const std::vector<TCellMark>& marks) {
  TPicture picture(RowCount, std::string(ColCount, '.'));
  for (const TCellMark& mark : marks) {
    picture[static_cast<std::size_t>(mark.Row)][static_cast<std::size_t>(mark.Col)] = mark.Letter;
  }
  return picture;
}

// Returns the first defect met, or an empty string. It checks outline, grid lines, the strips just
// right of and below the field, and cell corners, but not what the cells hold.
std::string FieldDefect(const TImage& screen, TPoint client, TScale scale) {
  const auto at = [&](int cx, int cy) { return screen.At(client.X + cx, client.Y + cy); };
  const auto expect = [&](int cx, int cy, TRgb colour, const char* what) -> std::string {
    const TRgb seen = at(cx, cy);
    return seen == colour ? std::string() : Where(what, cx, cy, seen);
  };
  // A line along one axis at client pixel `logical` of the other: its
  // device pixels there, Line() of them.
  const int line = scale.Line();
  // Each position is scaled whole from its logical value; adding up scaled cells would let
  // rounding errors grow along the field.
  const auto across = [&](int logical) { return scale.Device(logical); };
  const int left = across(FieldLeft), top = across(FieldTop);
  const int right = across(FieldLast + 1), bottom = across(FieldBottomLast + 1); // exclusive
  for (int x = left; x < right; ++x) {
    for (int i = 0; i < line; ++i) {
      for (const int y : {top + i, bottom - line + i}) {
        if (auto d = expect(x, y, Black, "outline"); !d.empty()) {
          return d;
        }
      }
      for (int k = 1; k < RowCount; ++k) {
        if (auto d = expect(x, across(FieldTop + CellSize * k) + i, Black, "horizontal grid line");
            !d.empty()) {
          return d;
        }
      }
    }
    // The first row past the outline must be background again, which catches a field drawn too
    // tall.
    if (auto d = expect(x, bottom, SkyBlue, "below the field"); !d.empty()) {
      return d;
    }
  }
  for (int y = top; y < bottom; ++y) {
    for (int i = 0; i < line; ++i) {
      for (const int x : {left + i, right - line + i}) {
        if (auto d = expect(x, y, Black, "outline"); !d.empty()) {
          return d;
        }
      }
      for (int k = 1; k < ColCount; ++k) {
        if (auto d = expect(across(FieldLeft + CellSize * k) + i, y, Black, "vertical grid line");
            !d.empty()) {
          return d;
        }
      }
    }
    if (auto d = expect(right, y, SkyBlue, "right of the field"); !d.empty()) {
      return d;
    }
  }
  // The corners of every disc's box lie outside the disc: always field white.
  const int disc = scale.Device(DiscSize);
  for (int col = 0; col < ColCount; ++col) {
    for (int row = 0; row < RowCount; ++row) {
      const int x0 = across(FieldLeft + 1 + CellSize * col);
      const int y0 = across(FieldTop + 1 + CellSize * row);
      for (const int x : {x0, x0 + disc - 1}) {
        for (const int y : {y0, y0 + disc - 1}) {
          if (auto d = expect(x, y, White, "cell corner"); !d.empty()) {
            return d;
          }
        }
      }
    }
  }
  return {};
}

// Boxes in `except` are logical, may overlap, and exclude their right and bottom edges.
bool SkyBlueOutside(const TImage& screen, TPoint client, const std::vector<TRect>& except,
                    TScale scale) {
  // Stops at the smallest size the client may have, so that a client rounded down is not read past
  // its edge.
  for (int cy = 0; cy < scale.Smallest(ClientHeight); ++cy) {
    for (int cx = 0; cx < scale.Smallest(ClientWidth); ++cx) {
      bool excepted = false;
      for (const TRect& logical : except) {
        const TRect box = ScaledBox(logical, scale);
        excepted =
            excepted || (cx >= box.Left && cx < box.Right && cy >= box.Top && cy < box.Bottom);
      }
      if (!excepted && screen.At(client.X + cx, client.Y + cy) != SkyBlue) {
        return false;
      }
    }
  }
  return true;
}

// One dark pixel is enough, whatever drew it: black discs and grid lines count, green discs do not
// (their G is 128). Points off the screen read as black and count as well.
bool HasInk(const TImage& screen, TPoint client, const TRect& logical, TScale scale) {
  const TRect area = ScaledBox(logical, scale);
  for (int cy = area.Top; cy < area.Bottom; ++cy) {
    for (int cx = area.Left; cx < area.Right; ++cx) {
      if (IsInk(screen.At(client.X + cx, client.Y + cy))) {
        return true;
      }
    }
  }
  return false;
}

// Scans up from the client to the lowest inked row, then on to the first blank one; that band is
// the bar's text, which is then split by columns. The boxes are in screen pixels, not relative to
// the client.
std::vector<TRect> MenuBarCaptions(const TImage& screen, TPoint client, TScale scale) {
  const int width = scale.Smallest(ClientWidth);
  const auto inkedRow = [&](int y) {
    for (int x = client.X; x < client.X + width; ++x) {
      if (IsInk(screen.At(x, y))) {
        return true;
      }
    }
    return false;
  };
  // Rows above the screen would read as black, thus as ink, so the search stops at 0. With the
  // client at the very top, `bottom` starts at -1 and the result is empty.
  const int highest = std::max(0, client.Y - scale.Device(MenuSearchHeight));
  int bottom = client.Y - 1;
  while (bottom >= highest && !inkedRow(bottom)) {
    --bottom;
  }
  if (bottom < highest) {
    return {};
  }
  int top = bottom;
  while (top - 1 >= highest && inkedRow(top - 1)) {
    --top;
  }
  std::vector<bool> inkedColumn(static_cast<std::size_t>(width), false);
  for (int cx = 0; cx < width; ++cx) {
    for (int y = top; y <= bottom; ++y) {
      if (IsInk(screen.At(client.X + cx, y))) {
        inkedColumn[static_cast<std::size_t>(cx)] = true;
      }
    }
  }
  std::vector<TRect> captions;
  // The gap grows with the scale, as the text does, so that the words of one caption stay
  // together.
  for (const auto& [first, end] : Runs(inkedColumn, scale.Device(CaptionGap))) {
    captions.push_back({client.X + first, top, client.X + end, bottom + 1});
  }
  return captions;
}

// Takes and returns screen pixels: first finds the lines by their inked rows, then narrows each to
// its ink from left to right.
std::vector<TRect> PopupCaptions(const TImage& screen, const TRect& popup) {
  // Two pixels in: the popup's frame is not text.
  const TRect inner{popup.Left + 2, popup.Top + 2, popup.Right - 2, popup.Bottom - 2};
  // A popup under four rows high has a negative inner height, which would turn into a huge size
  // without the max().
  std::vector<bool> inkedRow(static_cast<std::size_t>(std::max(0, inner.Bottom - inner.Top)));
  for (int y = inner.Top; y < inner.Bottom; ++y) {
    for (int x = inner.Left; x < inner.Right; ++x) {
      if (IsInk(screen.At(x, y))) {
        inkedRow[static_cast<std::size_t>(y - inner.Top)] = true;
        break;
      }
    }
  }
  std::vector<TRect> lines;
  for (const auto& [first, end] : Runs(inkedRow, LineGap)) {
    // Left and Right start swapped so that the first inked pixel sets both. Ink from x = 120 to
    // 150 ends as Left 120, Right 151. A run begins with an inked row, so no line stays swapped.
    TRect line{inner.Right, inner.Top + first, inner.Left, inner.Top + end};
    for (int y = line.Top; y < line.Bottom; ++y) {
      for (int x = inner.Left; x < inner.Right; ++x) {
        if (IsInk(screen.At(x, y))) {
          line.Left = std::min(line.Left, x);
          line.Right = std::max(line.Right, x + 1);
        }
      }
    }
    lines.push_back(line);
  }
  return lines;
}

// Puts row 0 first and each row on an indented line of its own, so that pictures can be compared
// by eye in a failure message.
std::string Describe(const TPicture& picture) {
  std::string text;
  for (const std::string& line : picture) {
    text += "  " + line + "\n";
  }
  return text;
}
