// Mapping logical pixels to device pixels and back.
#include "platform/device_scale.h"

#include <algorithm>
#include <cmath>

TDeviceScale::TDeviceScale(double ratio)
    : ratio_(ratio >= 1.0 / 64 ? ratio : 1),
      stroke_(std::max(1, static_cast<int>(std::floor(ratio_)))),
      whole_(ratio_ == std::floor(ratio_) ? static_cast<int>(ratio_) : 0) {}

int TDeviceScale::Logical(int device) const {
  int logical = static_cast<int>(std::floor(device / ratio_));
  // The estimate is off by one at most; the exact test decides.
  while (Device(logical) > device) {
    --logical;
  }
  while (Device(logical + 1) <= device) {
    ++logical;
  }
  return logical;
}

int TDeviceScale::DeviceAt(double logical) const {
  // A whole or half device pixel computed from a fractional position carries
  // rounding error; a small tolerance keeps it on its exact value.
  constexpr double Tolerance = 1.0 / 4096;
  return static_cast<int>(std::ceil(logical * ratio_ - 0.5 - Tolerance));
}
