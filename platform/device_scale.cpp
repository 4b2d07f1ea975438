// Mapping logical pixels to device pixels and back.
#include "platform/device_scale.h"

#include <cmath>

TDeviceScale::TDeviceScale(double ratio)
    : ratio_(ratio >= 1 ? ratio : 1), stroke_(static_cast<int>(std::floor(ratio_))),
      whole_(ratio_ == std::floor(ratio_) ? static_cast<int>(ratio_) : 0) {}

int TDeviceScale::LogicalPixelOf(int device) const {
  int logical = static_cast<int>(std::floor(device / ratio_));
  // The estimate is off by one at most; the exact test decides.
  while (DeviceStart(logical) > device) {
    --logical;
  }
  while (DeviceStart(logical + 1) <= device) {
    ++logical;
  }
  return logical;
}

int TDeviceScale::DevicePixelUnder(double logical) const {
  // A whole device pixel computed from a fractional position carries
  // rounding error; a small tolerance keeps it on its exact value.
  constexpr double Tolerance = 1.0 / 4096;
  return static_cast<int>(std::floor(logical * ratio_ + Tolerance));
}
