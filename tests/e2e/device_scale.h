// The screen's scale: how client (logical) pixels land on device pixels when
// the program runs with QT_SCALE_FACTOR. The rules are independent copies of
// the program's canvas rules, kept here on purpose: the end-to-end tests read
// the screen without the program's headers.
#pragma once

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

struct TScale {
  double Ratio = 1;

  // The device pixel, counted from the client area's own device origin, that
  // a logical coordinate lands on: floor(x * ratio + 0.5).
  int Device(int logical) const { return static_cast<int>(std::floor(logical * Ratio + 0.5)); }
  // The thickness of a line or an outline in device pixels: as many whole
  // device pixels as one logical pixel covers, at least one.
  int Line() const { return std::max(1, static_cast<int>(std::floor(Ratio))); }
  // The device size of a window part `logical` pixels long ranges from
  // Smallest() to Device(): Qt rounds the window and its menu bar apart, so
  // the client area between them may come out one pixel short.
  int Smallest(int logical) const { return static_cast<int>(std::floor(logical * Ratio)); }
  bool Integral() const { return Ratio == std::floor(Ratio); }

  // The value for QT_SCALE_FACTOR, and a name for test rows ("1_5").
  std::string Text() const;
  std::string Name() const;
};

inline std::string TScale::Text() const {
  std::string text = std::to_string(Ratio);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') {
    text.pop_back();
  }
  return text;
}

inline std::string TScale::Name() const {
  std::string name = Text();
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

// Failures name the scale.
inline void PrintTo(const TScale& scale, std::ostream* out) {
  *out << "scale " << scale.Text();
}
