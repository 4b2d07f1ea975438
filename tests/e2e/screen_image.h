// Pictures of the whole X screen as the tests read them, pixel by pixel: a
// thin view of a QImage in 32-bit RGB, the X server's own layout; and a
// picture kept as a PNG artifact of a failed step.
#pragma once

#include <cstdint>
#include <string>

#include <QImage>

struct TRgb {
  std::uint8_t R = 0, G = 0, B = 0;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};

inline constexpr TRgb SkyBlue{166, 202, 240};
inline constexpr TRgb White{255, 255, 255};
inline constexpr TRgb Black{0, 0, 0};
inline constexpr TRgb Green{0, 128, 0};

// Text, as drawn on light backgrounds: every channel dark.
inline bool IsInk(TRgb c) {
  return c.R < 110 && c.G < 110 && c.B < 110;
}

class TImage {
public:
  TImage() = default;
  // Black all over.
  TImage(int width, int height);
  // Shares `picture`'s pixels, converted to 32-bit RGB if they are not.
  explicit TImage(QImage picture);

  int Width() const { return picture_.width(); }
  int Height() const { return picture_.height(); }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }
  // Outside the picture: black, like the bare root window.
  TRgb At(int x, int y) const {
    if (!Contains(x, y)) {
      return Black;
    }
    const QRgb pixel = reinterpret_cast<const QRgb*>(picture_.constScanLine(y))[x];
    return {static_cast<std::uint8_t>(qRed(pixel)), static_cast<std::uint8_t>(qGreen(pixel)),
            static_cast<std::uint8_t>(qBlue(pixel))};
  }
  void Set(int x, int y, TRgb c);
  const QImage& Picture() const { return picture_; }
  // Same size and pixels.
  friend bool operator==(const TImage& a, const TImage& b) { return a.picture_ == b.picture_; }

private:
  QImage picture_;
};

// Writes `image` as <dir>/<step>.png and returns the path written, or why
// nothing was.
std::string SaveArtifact(const TImage& image, const std::string& dir, const std::string& step);
