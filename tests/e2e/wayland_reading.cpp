// Finding a popup menu by its frame, and the title bar as the line above the
// menu bar.
#include "wayland_reading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace {

constexpr int SmallestPopup = 20;
// How far above the client area a popup may reach (over the menu bar), and
// how far beside it.
constexpr int PopupReachAbove = 40;
constexpr int PopupReachBeside = 8;
// The rows above the menu bar that the title bar is looked for in: as many
// as the menu bar reader looks at above the client area.
constexpr int TitleSearchHeight = 40;
// How much darker than its row's background a grey pixel of the title bar
// is at least, to count as part of a mark: an inactive window's title and
// buttons are a light grey.
constexpr int MarkContrast = 32;
// The faint edges of the captions' letters, too light for ink, reach this
// far above the menu bar's line of ink; the title bar lies well above.
constexpr int CaptionFringe = 4;

// A popup's frame: a mid grey, darker than the menu bar and lighter than
// text.
bool IsFrameGrey(TRgb c) {
  return c.R == c.G && c.G == c.B && c.R >= 110 && c.R <= 220;
}

int RunRight(const TImage& s, int x, int y, TRgb c) {
  int n = 0;
  while (s.Contains(x + n, y) && s.At(x + n, y) == c) {
    ++n;
  }
  return n;
}

int RunDown(const TImage& s, int x, int y, TRgb c) {
  int n = 0;
  while (s.Contains(x, y + n) && s.At(x, y + n) == c) {
    ++n;
  }
  return n;
}

// The framed rectangle whose top-left corner is (x, y), if that is one: its
// frame as thick as its grey runs along the diagonal from there, at most
// `thickest` pixels.
std::optional<TRect> FramedAt(const TImage& s, int x, int y, int thickest) {
  const TRgb c = s.At(x, y);
  if (!IsFrameGrey(c) || s.At(x - 1, y) == c || s.At(x, y - 1) == c) {
    return std::nullopt;
  }
  int thickness = 1;
  while (thickness <= thickest && s.At(x + thickness, y + thickness) == c) {
    ++thickness;
  }
  if (thickness > thickest || s.At(x + thickness, y + thickness) != White) {
    return std::nullopt;
  }
  const int width = RunRight(s, x, y, c);
  const int height = RunDown(s, x, y, c);
  if (width < SmallestPopup || height < SmallestPopup) {
    return std::nullopt;
  }
  const int right = x + width - 1;
  const int bottom = y + height - 1;
  if (RunDown(s, right, y, c) < height || RunRight(s, x, bottom, c) < width) {
    return std::nullopt;
  }
  return TRect{x, y, right + 1, bottom + 1};
}

bool IsGrey(TRgb c) {
  return std::abs(c.R - c.G) <= 12 && std::abs(c.G - c.B) <= 12;
}

// The most common colour of row y from x = left to right - 1.
TRgb RowBackground(const TImage& s, int left, int right, int y) {
  std::map<std::uint32_t, int> counts;
  for (int x = left; x < right; ++x) {
    const TRgb c = s.At(x, y);
    ++counts[(std::uint32_t{c.R} << 16) | (std::uint32_t{c.G} << 8) | c.B];
  }
  std::uint32_t most = 0;
  int seen = 0;
  for (const auto& [colour, n] : counts) {
    if (n > seen) {
      most = colour;
      seen = n;
    }
  }
  return {static_cast<std::uint8_t>(most >> 16), static_cast<std::uint8_t>(most >> 8),
          static_cast<std::uint8_t>(most)};
}

} // namespace

std::optional<TRect> FindPopupMenu(const TImage& screen, TPoint client, TScale scale) {
  const int above = scale.Device(PopupReachAbove), beside = scale.Device(PopupReachBeside);
  // A one-pixel line covers a fractional ratio's device pixels it touches.
  const int thickest = static_cast<int>(std::ceil(scale.Ratio));
  for (int y = client.Y - above; y < client.Y + scale.Device(ClientHeight); ++y) {
    for (int x = client.X - beside; x < client.X + scale.Device(ClientWidth) + beside; ++x) {
      if (auto popup = FramedAt(screen, x, y, thickest)) {
        return popup;
      }
    }
  }
  return std::nullopt;
}

std::vector<TRect> TitleBarMarks(const TImage& screen, TPoint client) {
  const std::vector<TRect> menu = MenuBarCaptions(screen, client);
  if (menu.empty()) {
    return {};
  }
  // The title bar is the line just above the captions, read as they are
  // (as ink, on the line just above a given row) from a picture where
  // every grey pixel that stands out from its row's background is ink and
  // all else is white: the title bar's marks are lighter than ink when the
  // window is not the active one.
  const int menuTop = menu.front().Top - CaptionFringe;
  TImage marks(screen.Width(), screen.Height());
  for (int y = 0; y < marks.Height(); ++y) {
    for (int x = 0; x < marks.Width(); ++x) {
      marks.Set(x, y, White);
    }
  }
  for (int y = std::max(0, menuTop - TitleSearchHeight); y < menuTop; ++y) {
    const TRgb background = RowBackground(screen, client.X, client.X + ClientWidth, y);
    for (int x = client.X; x < client.X + ClientWidth; ++x) {
      const TRgb c = screen.At(x, y);
      if (IsGrey(c) && background.R - c.R >= MarkContrast) {
        marks.Set(x, y, Black);
      }
    }
  }
  return MenuBarCaptions(marks, {client.X, menuTop});
}
