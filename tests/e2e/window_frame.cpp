// Reading the window manager's frame.
#include "window_frame.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace {

// How far a mark's pixel lies from its row's colour, summed over the
// channels, at least.
constexpr int MarkContrast = 96;
// Rows left out at the frame's top and bottom edges, which are lines of
// their own colour.
constexpr int TitleInset = 3;

int Distance(TRgb a, TRgb b) {
  return std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B);
}

// The commonest colour of a row between two columns.
TRgb RowColour(const TImage& screen, int left, int right, int y) {
  std::map<std::uint32_t, int> counts;
  std::uint32_t commonest = 0;
  int most = 0;
  for (int x = left; x < right; ++x) {
    const TRgb c = screen.At(x, y);
    const std::uint32_t key = (std::uint32_t{c.R} << 16) | (std::uint32_t{c.G} << 8) | c.B;
    if (++counts[key] > most) {
      most = counts[key];
      commonest = key;
    }
  }
  return {static_cast<std::uint8_t>(commonest >> 16), static_cast<std::uint8_t>(commonest >> 8),
          static_cast<std::uint8_t>(commonest)};
}

} // namespace

std::vector<int> FrameExtents(TProgramSession& session) {
  const TCommandResult property =
      RunCommand({"xprop", "-id", std::to_string(session.Window()), "_NET_FRAME_EXTENTS"},
                 session.Server().ClientEnvironment(), 10s);
  std::vector<int> extents;
  const auto eq = property.Out.find('=');
  if (!property.Succeeded() || eq == std::string::npos) {
    return extents;
  }
  std::istringstream numbers(property.Out.substr(eq + 1));
  std::string number;
  while (std::getline(numbers, number, ',')) {
    extents.push_back(std::stoi(number));
  }
  return extents;
}

std::vector<TRect> FrameTitleMarks(const TImage& screen, const TRect& window, int title) {
  const int top = window.Top - title + TitleInset;
  const int bottom = window.Top - TitleInset;
  std::vector<bool> marked(static_cast<std::size_t>(window.Right - window.Left), false);
  for (int y = top; y < bottom; ++y) {
    const TRgb background = RowColour(screen, window.Left, window.Right, y);
    for (int x = window.Left; x < window.Right; ++x) {
      if (Distance(screen.At(x, y), background) >= MarkContrast) {
        marked[static_cast<std::size_t>(x - window.Left)] = true;
      }
    }
  }
  std::vector<TRect> marks;
  for (int x = window.Left; x < window.Right; ++x) {
    if (!marked[static_cast<std::size_t>(x - window.Left)]) {
      continue;
    }
    if (!marks.empty() && marks.back().Right >= x - 1) {
      marks.back().Right = x + 1;
    } else {
      marks.push_back({x, top, x + 1, bottom});
    }
  }
  return marks;
}
