// Colours as the program names them: plain 8-bit RGB triples, opaque.
#pragma once

#include <cstdint>

#include <QColor>

struct TColor {
  std::uint8_t R, G, B;
  friend bool operator==(const TColor&, const TColor&) = default;
};

// The same colour for Qt drawing, fully opaque.
inline QColor ToQColor(TColor color) {
  return QColor(color.R, color.G, color.B);
}

// The same colour as an opaque pixel value.
inline QRgb ToQRgb(TColor color) {
  return qRgb(color.R, color.G, color.B);
}

inline constexpr TColor clSkyBlue{166, 202, 240};
inline constexpr TColor clWhite{255, 255, 255};
inline constexpr TColor clBlack{0, 0, 0};
inline constexpr TColor clGreen{0, 128, 0};
