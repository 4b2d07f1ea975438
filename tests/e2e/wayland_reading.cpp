// Finding a popup menu by its frame, and the title bar as the line above the
// menu bar.
#include "wayland_reading.h"

namespace {

constexpr int SmallestPopup = 20;
// How far above the client area a popup may reach (over the menu bar), and
// how far beside it.
constexpr int PopupReachAbove = 40;
constexpr int PopupReachBeside = 8;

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

// The framed rectangle whose top-left corner is (x, y), if that is one.
std::optional<TRect> FramedAt(const TImage& s, int x, int y) {
  const TRgb c = s.At(x, y);
  if (!IsFrameGrey(c) || s.At(x - 1, y) == c || s.At(x, y - 1) == c ||
      s.At(x + 1, y + 1) != White) {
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

} // namespace

std::optional<TRect> FindPopupMenu(const TImage& screen, TPoint client) {
  for (int y = client.Y - PopupReachAbove; y < client.Y + ClientHeight; ++y) {
    for (int x = client.X - PopupReachBeside; x < client.X + ClientWidth + PopupReachBeside; ++x) {
      if (auto popup = FramedAt(screen, x, y)) {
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
  // The menu bar's captions are read as the line just above the client
  // area; the title bar is the line just above them.
  return MenuBarCaptions(screen, {client.X, menu.front().Top});
}
