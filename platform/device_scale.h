// Where logical pixels land on a screen with a given device pixel ratio.
//
//   ratio 1.5:  logical  | 0 | 1 | 2 | 3 |        logical pixel p covers
//               device   |0 1|2|3 4|5|6 ...      device pixels Device(p) to
//                                                Device(p + 1) - 1
//
// Logical pixel p starts at device pixel Device(p) = floor(p * ratio + 0.5),
// so it covers one or more device pixels. A one-pixel line is Stroke() device
// pixels thick: the fewest device pixels any logical pixel covers, so a line
// never reaches into the pixels beside it and every line has the same width.
#pragma once

#include <cmath>

class TDeviceScale {
public:
  // A ratio of at least 1/64; smaller ones are taken as 1.
  explicit TDeviceScale(double ratio = 1);

  double Ratio() const { return ratio_; }

  // The first device pixel of logical pixel `logical`.
  int Device(int logical) const {
    return whole_ != 0 ? logical * whole_ : static_cast<int>(std::floor(logical * ratio_ + 0.5));
  }
  // The thickness of a one-pixel line in device pixels.
  int Stroke() const { return stroke_; }
  // The logical pixel that device pixel `device` belongs to.
  int Logical(int device) const;
  // The device pixel shown under a pointer position given in fractional
  // logical pixels: the position times the ratio, rounded to the nearest
  // whole pixel with halves going down. The window system places the
  // picture at the whole device pixel nearest the client area's origin,
  // halves going up, while it reports the pointer from the exact origin.
  int DeviceAt(double logical) const;

  friend bool operator==(const TDeviceScale&, const TDeviceScale&) = default;

private:
  double ratio_;
  int stroke_;
  int whole_; // the ratio when it is a whole number, else 0
};
