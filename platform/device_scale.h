// Where logical pixels land on a screen with a given device pixel ratio.
//
//   ratio 1.5:  logical  | 0 | 1 | 2 | 3 |        logical pixel p covers
//               device   |0 1|2|3 4|5|6 ...      device pixels DeviceStart(p)
//                                                to DeviceStart(p + 1) - 1
//
// Logical pixel p starts at device pixel DeviceStart(p) = floor(p * ratio +
// 0.5). The ratio is at least 1, so every logical pixel covers one device
// pixel or more; a screen of a smaller ratio gets a picture at ratio 1,
// which the client area shrinks onto it (see TClientArea::paintEvent). A one-pixel line is Stroke()
// device pixels thick: the fewest device pixels any logical pixel covers, so a line never reaches
// into the pixels beside it and every line has the same width.
#pragma once

#include <cmath>

class TDeviceScale {
public:
  // The screen's ratio; below 1 (or not a number) it is taken as 1.
  explicit TDeviceScale(double ratio = 1);

  double Ratio() const { return ratio_; }

  // The first device pixel of logical pixel `logical`.
  int DeviceStart(int logical) const {
    return whole_ != 0 ? logical * whole_ : static_cast<int>(std::floor(logical * ratio_ + 0.5));
  }
  // The thickness of a one-pixel line in device pixels.
  int Stroke() const { return stroke_; }
  // The logical pixel that device pixel `device` belongs to.
  int LogicalPixelOf(int device) const;
  // The device pixel under a pointer whose position the window system gives
  // in fractional logical pixels from a window's origin: the one whose span
  // holds the position times the ratio. A widget at logical offset p in its
  // window starts at device pixel DeviceStart(p) of it, the nearest whole
  // one, halves going up.
  int DevicePixelUnder(double logical) const;

  friend bool operator==(const TDeviceScale&, const TDeviceScale&) = default;

private:
  double ratio_;
  int stroke_;
  int whole_; // the ratio when it is a whole number, else 0
};
