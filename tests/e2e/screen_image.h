// Pictures of the whole X screen: taking them with ImageMagick's `import`,
// reading 8-bit binary PPM, and keeping them as artifacts of a failed step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "process.h"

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
  TImage(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // Outside the picture: black, like the bare root window.
  TRgb At(int x, int y) const;
  void Set(int x, int y, TRgb c);
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  friend bool operator==(const TImage&, const TImage&) = default;

private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> bytes_; // RGB, row by row
};

// Parses "P6 <w> <h> 255" binary PPM (comments allowed in the header).
// Throws std::runtime_error on anything else, 16-bit PPM included.
TImage ParsePpm(const std::string& bytes);
std::string ToPpm(const TImage& image);

// The root window of the client environment's display, 8 bits per channel.
// Throws std::runtime_error when `import` fails.
TImage TakeScreenshot(const TEnvironment& display);

// Writes `image` as <dir>/<step>.png (converted by ImageMagick; the PPM is
// kept when that fails) and returns the path written.
std::string SaveArtifact(const TImage& image, const std::string& dir, const std::string& step);
